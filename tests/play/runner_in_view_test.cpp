// The shipped courses played by the built-in player on a portrait phone screen: through every
// bend and every swerve to a doorway at the road's edge, the camera keeps the whole runner and
// its price bar on the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/autoplay.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/flow/game_controller.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

namespace fs = std::filesystem;
using State = Actor::State;

constexpr int kScreenWidth = 540;
constexpr int kScreenHeight = 960;
constexpr int kFramesBetweenLooks = 30;
constexpr int kMaxFrames = 90 * 60;

/// How far a box of viewport points sticks out of the screen, in shares of its size; 0 inside.
struct Overhang {
    float worst = 0.0f;
    void add(const engine::Vec3& viewport) {
        worst = std::max({worst, -viewport.x, viewport.x - 1.0f, -viewport.y, viewport.y - 1.0f,
                          viewport.z <= 0.0f ? 1.0f : 0.0f});
    }
};

/// The corners of every mesh of the runner's model (goods in hand included), on the screen.
float runnerOverhang(const engine::Camera& camera, const Player& player) {
    Overhang overhang;
    for (const auto* mesh :
         player.ModelTf()->sceneObject().getComponentsInChildren<engine::MeshRenderer>()) {
        const engine::Bounds box = mesh->worldBounds();
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 sign(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1);
            overhang.add(camera.worldToViewportPoint(box.center + box.extents * sign));
        }
    }
    return overhang.worst;
}

/// The price bar's rectangle, in shares of the screen; 0 while the bar is hidden.
float barOverhang(const Player& player) {
    if (!player.bar || !player.bar->sceneObject().activeInHierarchy())
        return 0.0f;
    Overhang overhang;
    const auto* rect = player.bar->sceneObject().getComponent<engine::RectTransform>();
    for (const engine::Vec3& corner : rect->worldCorners())
        overhang.add({corner.x / kScreenWidth, corner.y / kScreenHeight, 1.0f});
    return overhang.worst;
}

TEST(RunnerInView, TheCameraKeepsTheRunnerAndItsBarOnAPortraitScreen) {
    // Each layout with its bends; seed 2 swerves to the road's edge in all of them.
    for (const int layout : {2, 3, 4}) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        play::ScratchDir dir;
        play::PlaySession session(
            play::shippedLayoutSession(dir.path(), layout, 2, dir.path() / "events.jsonl"));
        session.engine.setScreenSize(kScreenWidth, kScreenHeight);
        session.addSource(
            std::make_unique<app::Autoplay>(session.engine, app::AutoplayPolicy::Better));
        session.load();
        session.frames(1);
        ASSERT_EQ(GameController::ins->LoadedLayout(), layout);

        int looks = 0;
        float widestSwerve = 0.0f;
        for (int frame = 2; frame <= kMaxFrames; ++frame) {
            session.frames(1);
            const Player& player = session.player();
            // The run ends at the finish wall or with the saw; the finish has its own cameras.
            if (player.m_state != State::Running && player.m_state != State::Behit &&
                player.m_state != State::Idle)
                break;
            if (frame % kFramesBetweenLooks != 0)
                continue;
            ++looks;
            widestSwerve = std::max(widestSwerve, std::abs(player.ModelTf()->localPosition().x));
            const engine::Camera* camera = engine::Camera::main(session.engine.scene());
            ASSERT_NE(camera, nullptr);
            const float seconds = static_cast<float>(frame) * play::kFrame;
            EXPECT_EQ(runnerOverhang(*camera, player), 0.0f)
                << "the runner is cut at " << seconds << " s, "
                << player.ModelTf()->localPosition().x << " m off the road's middle";
            EXPECT_EQ(barOverhang(player), 0.0f) << "the price bar is cut at " << seconds << " s";
        }
        EXPECT_GE(looks, 30) << "the run lasted at least 15 s";
        EXPECT_GE(widestSwerve, 2.9f) << "the runner went to the road's edge";
    }
}

}  // namespace
