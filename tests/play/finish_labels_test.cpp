// The shipped courses played by the built-in player to the win, looked at on the screen: the other
// runners' name labels must stay readable through the finish.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/rect.h"
#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_draw_list_builder_text.h"
#include "game/flow/game_controller.h"
#include "game/ui/settle.h"
#include "tests/play/play_session.h"

namespace {

namespace fs = std::filesystem;

constexpr int kMaxFrames = 90 * 60;

struct Screen {
    int width;
    int height;
};
/// A phone's screen, and the game's window at half its size.
constexpr Screen kScreens[] = {{1080, 1920}, {540, 960}};

/// Screen pixels covered by the glyphs of a canvas text, as the renderer places them; empty for a
/// text that shows nothing.
engine::Rect screenRectOf(const engine::Text& text, engine::FontLibrary& fonts) {
    const engine::RectTransform* rect = text.rectTransform();
    engine::UiTextMesh mesh;
    if (!rect || !engine::buildTextMesh(text, *rect, fonts, mesh))
        return {};
    const engine::Mat4& toScreen = text.node().localToWorld();
    engine::Vec2 lo(1e9f), hi(-1e9f);
    for (const engine::Vec2& p : mesh.mesh.positions) {
        const engine::Vec2 at =
            engine::Vec2(toScreen * engine::Vec4(p, 0.0f, 1.0f)) + mesh.screenShift;
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
    }
    return engine::Rect::fromMinMax(lo, hi);
}

bool overlap(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

bool inside(const engine::Rect& r, const Screen& screen) {
    return r.x >= 0.0f && r.y >= 0.0f && r.x + r.width <= static_cast<float>(screen.width) &&
           r.y + r.height <= static_cast<float>(screen.height);
}

/// A play of one shipped layout by the built-in player on a screen of the given size.
struct ShippedRun {
    ShippedRun(int layout, const Screen& screen)
        : session(makeSession(dir.path(), layout)),
          fonts(engine::FontLibrary::defaultSearchDirs(fs::path(HR_SOURCE_DIR) / "content")) {
        session.engine.setScreenSize(screen.width, screen.height);
        session.addSource(
            std::make_unique<app::Autoplay>(session.engine, app::AutoplayPolicy::Better));
        session.load();
    }
    static play::PlaySession::Options makeSession(const fs::path& data, int layout) {
        std::ofstream(data / "settings.json")
            << R"({"levelId1": )" << layout - 1 << R"(, "randomLevelId0": )" << layout << "}";
        return {.seed = 1,
                .dataDir = data,
                .eventsFile = {},
                .contentDir = fs::path(HR_SOURCE_DIR) / "content"};
    }
    engine::Scene& scene() { return session.engine.scene(); }

    play::ScratchDir dir;
    play::PlaySession session;
    engine::FontLibrary fonts;
};

/// The other runners' name labels that show now (they sit on the level's "Runner Labels"
/// canvas).
std::vector<engine::Text*> runnerLabels(ShippedRun& run) {
    std::vector<engine::Text*> out;
    for (engine::Text* text : run.scene().findObjectsOfType<engine::Text>()) {
        const engine::Node* parent = text->node().parent();
        if (parent && parent->sceneObject().name() == "Runner Labels" && !text->text().empty())
            out.push_back(text);
    }
    return out;
}

/// The widest of the names a runner can draw: the shown labels' and every one still left.
std::string widestRunnerName(ShippedRun& run, const std::vector<engine::Text*>& labels) {
    std::vector<std::string> names;
    for (const engine::Text* label : labels)
        names.push_back(label->text());
    for (std::string name = GameController::ins->GetRandomName(); !name.empty();
         name = GameController::ins->GetRandomName())
        names.push_back(name);
    engine::Font* font = run.fonts.font(labels.front()->font());
    const int size = labels.front()->fontSize();
    return *std::max_element(names.begin(), names.end(), [&](const auto& a, const auto& b) {
        return engine::measureText(*font, a, size).x < engine::measureText(*font, b, size).x;
    });
}

TEST(FinishLabels, OtherRunnersNamesNeitherRunTogetherNorLeaveTheScreen) {
    for (const Screen& screen : kScreens) {
        SCOPED_TRACE(testing::Message() << screen.width << " x " << screen.height);
        ShippedRun run(2, screen);
        ASSERT_TRUE(
            run.session.runUntil([&] { return runnerLabels(run).size() == 4; }, kMaxFrames));
        // Whatever the draw, four of the widest name must fit.
        const std::vector<engine::Text*> labels = runnerLabels(run);
        const std::string widest = widestRunnerName(run, labels);
        for (engine::Text* label : labels)
            label->setText(widest);

        // From the stand to the settlement panel, which covers them.
        int frame = 0, faults = 0;
        const bool settled = run.session.runUntil(
            [&] {
                ++frame;
                std::vector<engine::Rect> rects;
                for (const engine::Text* label : labels)
                    rects.push_back(screenRectOf(*label, run.fonts));
                for (std::size_t i = 0; i < rects.size(); ++i) {
                    for (std::size_t j = i + 1; j < rects.size(); ++j)
                        if (overlap(rects[i], rects[j]) && faults++ < 3)
                            ADD_FAILURE() << "labels " << i << " and " << j << " (\"" << widest
                                          << "\") run together, frame " << frame;
                    if (!inside(rects[i], screen) && faults++ < 3)
                        ADD_FAILURE() << "label " << i << " (\"" << widest
                                      << "\") is cut at the screen's edge, frame " << frame;
                }
                return run.scene().findObjectOfType<Settle>() != nullptr;
            },
            kMaxFrames);
        EXPECT_TRUE(settled);
    }
}

}  // namespace
