#pragma once

#include <array>
#include <string_view>

namespace engine {
class Engine;
}

namespace game {

/// Every sound the game makes, each a file content/Audio/<name>.wav (names in soundName).
enum class Sound {
    FirstTouch,    // the touch that starts the run
    DoorBetter,    // through a doorway whose goods beat those in hand
    DoorWorse,     // through a doorway whose goods do not
    DoorYellow,    // through a yellow door, which hid which was better
    Dollar,        // a banknote collected
    ThornHit,      // running into thorns
    GoodsKnocked,  // the thorns knock the goods out of the hand
    GoodsPickup,   // goods taken into the hand
    BoxChop,       // a box cut in two
    Swing,         // the runner's swing at a shield box
    SawFlight,     // the blade sets off
    Cut,           // the blade cuts something
    PlaneLand,     // the blade lands on a score plane
    GroundBreak,   // the blade breaks on the ground
    TvSparks,      // a TV's plug sparks
    Bid,           // a buyer's bid
    Count3,        // the finish count-down: "3..."
    Count2,        // "2..."
    Count1,        // "1..."
    CountDone,     // "Done!"
    Hammer,        // the auction hammer falls
    WinCheer,      // the level won
    Fail,          // the level lost
    CoinLand,      // one coin of a gold fly reaches the gold counter
    Button,        // a panel button pressed
};

inline constexpr std::array kAllSounds = {
    Sound::FirstTouch, Sound::DoorBetter,  Sound::DoorWorse,    Sound::DoorYellow,
    Sound::Dollar,     Sound::ThornHit,    Sound::GoodsKnocked, Sound::GoodsPickup,
    Sound::BoxChop,    Sound::Swing,       Sound::SawFlight,    Sound::Cut,
    Sound::PlaneLand,  Sound::GroundBreak, Sound::TvSparks,     Sound::Bid,
    Sound::Count3,     Sound::Count2,      Sound::Count1,       Sound::CountDone,
    Sound::Hammer,     Sound::WinCheer,    Sound::Fail,         Sound::CoinLand,
    Sound::Button,
};

/// The one looping music track.
inline constexpr std::string_view kMusicName = "music_loop";

/// The file name of `sound`, without ".wav": "first_touch", "door_better", ...
std::string_view soundName(Sound sound);

/// Where the game's sounds start, so each one also writes its "sound" row to the events file.
namespace GameSounds {

/// Plays `sound` through the engine's audio and writes its row, when it really started (sounds
/// on, file present).
void play(engine::Engine& engine, Sound sound, float volume = 1.0f, float pitch = 1.0f);
/// Starts the music loop; while it plays, a second call leaves it be.
void music(engine::Engine& engine);

}  // namespace GameSounds

}  // namespace game
