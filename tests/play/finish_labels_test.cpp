// The shipped courses played by the built-in player to the win, looked at on the screen: the other
// runners' name labels, the buyers' bid labels and the count-down must not cover one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/camera.h"
#include "engine/render/rect.h"
#include "engine/render/text_mesh.h"
#include "engine/ui/font.h"
#include "engine/ui/font_library.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_draw_list_builder_text.h"
#include "engine/ui/world_text_layout.h"
#include "game/course/buyyer.h"
#include "game/flow/game_controller.h"
#include "game/ui/game_ui.h"
#include "game/ui/settle.h"
#include "tests/play/play_session.h"

using namespace game;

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

/// Screen pixels covered by the glyphs of a world text seen through `camera`.
engine::Rect screenRectOf(const engine::TextMesh& text, const engine::Camera& camera,
                          engine::FontLibrary& fonts) {
    const engine::WorldTextQuads quads = engine::layoutWorldText(fonts, text);
    if (quads.vertices.empty())
        return {};
    const engine::Mat4& toWorld = text.node().localToWorld();
    engine::Vec2 lo(1e9f), hi(-1e9f);
    for (const engine::UiVertex& v : quads.vertices) {
        const engine::Vec3 world(toWorld * engine::Vec4(v.position, 0.0f, 1.0f));
        const engine::Vec2 at(camera.worldToScreenPoint(world));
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
        : session(play::shippedLayoutSession(dir.path(), layout, 1)),
          fonts(engine::FontLibrary::defaultSearchDirs(fs::path(HR_SOURCE_DIR) / "content")) {
        session.engine.setScreenSize(screen.width, screen.height);
        session.addSource(
            std::make_unique<app::Autoplay>(session.engine, app::AutoplayPolicy::Better));
        session.load();
    }
    engine::Scene& scene() { return session.engine.scene(); }
    bool won() const {
        return GameController::ins && GameController::ins->player &&
               GameController::ins->player->m_state == Actor::State::Win;
    }

    play::ScratchDir dir;
    play::PlaySession session;
    engine::FontLibrary fonts;
};

/// The buyers' price labels.
std::vector<engine::TextMesh*> bidLabels(ShippedRun& run) {
    std::vector<engine::TextMesh*> out;
    for (const Buyyer* buyer : run.scene().findObjectsOfType<Buyyer>())
        if (auto* price = buyer->sceneObject().getComponentInChildren<engine::TextMesh>())
            out.push_back(price);
    return out;
}

std::string longestText(const std::vector<engine::TextMesh*>& labels) {
    std::string longest;
    for (const engine::TextMesh* label : labels)
        if (label->text.size() > longest.size())
            longest = label->text;
    return longest;
}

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

TEST(FinishLabels, OtherRunnersNamesKeepClearOfEachOtherTheBidsAndTheEdges) {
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
                if (const engine::Camera* camera = engine::Camera::main(run.scene()))
                    for (const engine::TextMesh* price : bidLabels(run)) {
                        if (price->text.empty())
                            continue;
                        const engine::Rect bid = screenRectOf(*price, *camera, run.fonts);
                        for (std::size_t i = 0; i < rects.size(); ++i)
                            if (overlap(bid, rects[i]) && faults++ < 3)
                                ADD_FAILURE() << "the bid " << price->text << " runs into label "
                                              << i << ", frame " << frame;
                    }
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

/// A count-down or "Done!" tip of the finish: its text, and where it pops in and holds before
/// it rises away and fades.
struct CountDownTip {
    /// Null once the tip is gone.
    engine::Ref<engine::Text> text;
    engine::Vec3 heldAt;
};

/// The count-down and "Done!" tips that show now; `seen` remembers where each was first placed.
std::vector<CountDownTip> countDownTips(ShippedRun& run, std::vector<CountDownTip>& seen) {
    std::vector<CountDownTip> out;
    const GameUI* hud = GameController::ins ? GameController::ins->gameUI.get() : nullptr;
    if (!hud)
        return out;
    for (engine::Text* text : run.scene().findObjectsOfType<engine::Text>()) {
        const std::string& s = text->text();
        if (text->node().parent() != &hud->node() ||
            (s != "3..." && s != "2..." && s != "1..." && s != "Done!"))
            continue;
        auto known = std::find_if(seen.begin(), seen.end(),
                                  [&](const CountDownTip& tip) { return tip.text.get() == text; });
        if (known == seen.end())
            known =
                seen.insert(seen.end(), {engine::Ref<engine::Text>(text), text->node().position()});
        out.push_back(*known);
    }
    return out;
}

// Each tip pops in and holds at its place for 0.7 s; its rise away over the screen and fade are
// its own choreography.
TEST(FinishLabels, TheCountDownTipsHoldClearOfTheBids) {
    // Layout 4 ends at its saw before the stand.
    for (const int layout : {1, 2, 3}) {
        for (const Screen& screen : kScreens) {
            SCOPED_TRACE(testing::Message()
                         << "layout " << layout << ", " << screen.width << " x " << screen.height);
            ShippedRun run(layout, screen);
            std::vector<CountDownTip> seen;
            int frame = 0, covered = 0;
            const bool won = run.session.runUntil(
                [&] {
                    ++frame;
                    const engine::Camera* camera = engine::Camera::main(run.scene());
                    const bool first = seen.empty();
                    const std::vector<CountDownTip> tips = countDownTips(run, seen);
                    if (!camera || tips.empty())
                        return run.won();
                    // The bidding is over: whichever buyer called the last price, it must read.
                    const std::vector<engine::TextMesh*> prices = bidLabels(run);
                    if (first)
                        for (engine::TextMesh* price : prices)
                            price->text = longestText(prices);
                    for (const CountDownTip& tip : tips) {
                        if (tip.text->node().position() != tip.heldAt)
                            continue;
                        const engine::Rect rect = screenRectOf(*tip.text, run.fonts);
                        for (const engine::TextMesh* price : prices)
                            if (overlap(screenRectOf(*price, *camera, run.fonts), rect) &&
                                covered++ < 3)
                                ADD_FAILURE() << "\"" << tip.text->text() << "\" covers the bid "
                                              << price->text << ", frame " << frame;
                    }
                    return run.won();
                },
                kMaxFrames);
            EXPECT_TRUE(won);
            EXPECT_EQ(seen.size(), 4u) << "the count-down and \"Done!\" showed";
        }
    }
}

}  // namespace
