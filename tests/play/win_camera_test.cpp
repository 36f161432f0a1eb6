// The shipped courses won at the stand on a portrait phone screen: when the settlement panel
// opens, the win camera has come round to the winner with the whole finish banner in view.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/game_controller.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

namespace fs = std::filesystem;
using State = Actor::State;

constexpr int kScreenWidth = 540;
constexpr int kScreenHeight = 960;
constexpr int kMaxFrames = 90 * 60;
/// The controller opens the settlement panel this long after the win; the camera has settled.
constexpr int kFramesAfterWin = 3 * 60 - 1;

const engine::MeshRenderer* findBanner(const engine::Scene& scene) {
    for (const auto* mesh : scene.findObjectsOfType<engine::MeshRenderer>())
        if (mesh->sceneObject().name() == "Banner")
            return mesh;
    return nullptr;
}

TEST(WinCamera, FramesTheWholeFinishBannerOnAPortraitScreen) {
    for (const int layout : {1, 2, 3}) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        play::ScratchDir dir;
        play::PlaySession session(
            play::shippedLayoutSession(dir.path(), layout, 2, dir.path() / "events.jsonl"));
        session.engine.setScreenSize(kScreenWidth, kScreenHeight);
        session.addSource(
            std::make_unique<app::Autoplay>(session.engine, app::AutoplayPolicy::Better));
        session.load();
        ASSERT_TRUE(
            session.runUntil([&] { return session.player().m_state == State::Win; }, kMaxFrames));
        ASSERT_EQ(GameController::ins->LoadedLayout(), layout);
        ASSERT_TRUE(session.player().soldFor) << "won at the stand";
        session.frames(kFramesAfterWin);

        const engine::MeshRenderer* banner = findBanner(session.engine.scene());
        ASSERT_NE(banner, nullptr);
        const engine::Camera* camera = engine::Camera::main(session.engine.scene());
        ASSERT_NE(camera, nullptr);
        const engine::Bounds box = banner->worldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            const engine::Vec3 v = camera->worldToViewportPoint(box.center + box.extents * sign);
            EXPECT_GT(v.z, 0.0f) << "corner " << corner << " is in front of the camera";
            EXPECT_TRUE(v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f)
                << "corner " << corner << " at (" << v.x << ", " << v.y << ")";
        }
        // The winner stays in the picture too.
        const engine::Vec3 winner =
            camera->worldToViewportPoint(session.player().ModelTf()->position());
        EXPECT_TRUE(winner.x > 0.0f && winner.x < 1.0f && winner.y > 0.0f && winner.y < 1.0f);
    }
}

}  // namespace
