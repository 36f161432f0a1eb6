// The shipped blade layout (layout 4) played by the built-in player: where the runner crosses the
// pad decides which saw flies, and the saw's landing decides the level.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "engine/core/scene.h"
#include "engine/ui/image.h"
#include "engine/ui/sprite.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/ui/settle.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

namespace fs = std::filesystem;
using State = Actor::State;

// The cap is 5400 frames, after which a wait gives up and its assertion fails.
constexpr int kMaxFrames = 90 * 60;

/// A play of layout 4 (the profile says three levels are won) from the game's own content.
struct BladeRun {
    explicit BladeRun(std::uint64_t seed)
        : events(dir.path() / "events.jsonl"), session(makeSession(dir.path(), events, seed)) {
        session.addSource(
            std::make_unique<app::Autoplay>(session.engine, app::AutoplayPolicy::Better));
        session.load();
    }
    // It is static because it runs in the initialiser list, before `session` exists, and so it
    // works from its arguments alone.
    static play::PlaySession::Options makeSession(const fs::path& data, const fs::path& events,
                                                  std::uint64_t seed) {
        return play::shippedLayoutSession(data, 4, seed, events);
    }
    bool runUntil(const std::function<bool()>& done) { return session.runUntil(done, kMaxFrames); }
    std::vector<nlohmann::json> eventsOf(const std::string& type) const {
        return play::eventsOfType(events, type);
    }

    // The session's options are built from `dir` and `events`, so both must stay declared above
    // it.
    play::ScratchDir dir;
    fs::path events;
    play::PlaySession session;
};

TEST(BladeRun, ASawLandingOnAScorePlaneWinsWithItsMultiplier) {
    BladeRun run(1);
    // The event file is polled after each frame, so the checks below see the game on the frame
    // when the settlement was first reported.
    ASSERT_TRUE(run.runUntil([&] { return !run.eventsOf("settle").empty(); }));
    EXPECT_EQ(GameController::ins->LoadedLayout(), 4);
    EXPECT_TRUE(run.eventsOf("bid").empty()) << "the saw ended the level before the stand";
    const auto settle = run.eventsOf("settle");
    const int mult = settle[0]["mult"];
    EXPECT_GT(mult, 1) << "a score plane set the multiplier";
    EXPECT_EQ(DataManager::goldMult, mult);
    const int gain = settle[0]["gain"];
    EXPECT_GE(gain, 1) << "the saw cut something on its way";
    // The gain is already in the profile's gold, so the total holds only the remaining shares of
    // it, plus the waiting gold multiplied in full. With gain 5, multiplier 3 and wait 2 that is 5
    // * 2 + 3 * 2 = 16.
    EXPECT_EQ(settle[0]["total"].get<int>(),
              gain * (mult - 1) + mult * settle[0]["wait"].get<int>());

    const Settle* panel = run.session.engine.scene().findObjectOfType<Settle>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(panel->multImage);
    ASSERT_NE(panel->multImage->sprite(), nullptr);
    // The sprite name ends in the multiplier, so a multiplier of 3 needs "ui_mult3".
    EXPECT_EQ(panel->multImage->sprite()->name(), "ui_mult" + std::to_string(mult))
        << "the panel shows the multiplier";
    // Each cut paid the saved gold at once.
    EXPECT_EQ(UserModel::Instance().Gold(), gain);
}

TEST(BladeRun, ASawLandingOnTheGroundLosesTheLevel) {
    // Only the seed differs from the winning test; layout and policy are the same. If a change
    // alters how the game uses its random numbers, both seeds may need choosing again.
    BladeRun run(2);
    ASSERT_TRUE(run.runUntil([&] { return !run.eventsOf("fail").empty(); }));
    EXPECT_EQ(run.session.player().m_state, State::Dead);
    EXPECT_TRUE(run.eventsOf("win").empty());
    EXPECT_EQ(UserModel::Instance().LevelId(), 3) << "the same level again";
}

}  // namespace
