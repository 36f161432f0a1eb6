// The light impacts of a whole level of the shipped first layout, played headless: one for every
// dollar, thorn and goods picked up, and none at all with vibration off in the profile.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>

#include "app/autoplay.h"
#include "engine/assets/settings_store.h"
#include "engine/kits/haptics/haptics.h"
#include "game/flow/game_controller.h"
#include "game/ui/comfort_settings.h"
#include "tests/play/play_session.h"

using namespace game;

namespace {

// Plays one level twice, with vibration on and then off, and compares the impacts the engine
// counted with the pick-up and thorn rows of the events file. Both plays use the same layout and
// seed arguments, so their counts can be compared directly.
constexpr int kMaxFrames = 150 * 60;

struct LevelImpacts {
    int felt;
    std::size_t dollars;
    std::size_t thorns;
    std::size_t pickUps;
};

LevelImpacts playOneLevel(bool vibrationOn) {
    play::ScratchDir dir;
    const auto events = dir.path() / "events.jsonl";
    play::PlaySession::Options options = play::shippedLayoutSession(dir.path(), 1, 1, events);
    {
        // The inner scope destroys this store before the session is built on the same directory,
        // so the setting is in place when the game starts.
        engine::SettingsStore profile(dir.path());
        profile.setInt(ComfortSettings::kVibrationKey, vibrationOn ? 1 : 0);
    }
    LevelImpacts impacts{};
    {
        play::PlaySession session(options);
        session.addSource(
            std::make_unique<app::Autoplay>(session.engine, app::AutoplayPolicy::Better));
        session.load();
        // The controller pointer is tested first because it may be null before the scene has one.
        const bool ended = session.runUntil(
            [] { return GameController::ins && GameController::ins->GetState() == GameState::End; },
            kMaxFrames);
        EXPECT_TRUE(ended);
        // The counter belongs to the session's engine, so it is read before the session goes out
        // of scope.
        impacts.felt = engine::Haptics::of(session.engine).lightImpacts();
    }
    // The rows are counted only after the session has been destroyed.
    impacts.dollars = play::eventsOfType(events, "dollar").size();
    impacts.thorns = play::eventsOfType(events, "thorn").size();
    impacts.pickUps = play::eventsOfType(events, "goods_picked").size();
    return impacts;
}

TEST(HapticsRun, EveryDollarThornAndPickUpIsFeltUnlessVibrationIsOff) {
    const LevelImpacts on = playOneLevel(true);
    EXPECT_GT(on.dollars + on.pickUps, 0u) << "a level with nothing to feel proves nothing";
    EXPECT_EQ(static_cast<std::size_t>(on.felt), on.dollars + on.thorns + on.pickUps);

    const LevelImpacts off = playOneLevel(false);
    // Thorns are left out of the comparison between the two plays below.
    EXPECT_EQ(off.felt, 0);
    EXPECT_EQ(off.dollars, on.dollars) << "vibration changes nothing else in the run";
    EXPECT_EQ(off.pickUps, on.pickUps);
}

}  // namespace
