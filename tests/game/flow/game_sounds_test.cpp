#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/sound_bank.h"
#include "game/flow/game_sounds.h"

using namespace game;

namespace {

// Every sound the game plays is shipped and plays: a name without its file would be a warning in
// every run and a moment heard as silence.
TEST(GameSoundsTest, EverySoundTheGamePlaysIsShippedAndReadable) {
    std::vector<std::string> warnings;
    engine::SoundBank bank(std::filesystem::path(HR_SOURCE_DIR) / "content" / "Audio", 44100,
                           [&](const std::string& line) { warnings.push_back(line); });
    std::set<std::string> names;
    for (const Sound sound : kAllSounds) {
        const std::string name(soundName(sound));
        EXPECT_TRUE(names.insert(name).second) << "two sounds share the file " << name;
        EXPECT_NE(bank.find(name), nullptr) << name;
    }
    const auto music = bank.find(kMusicName);
    ASSERT_NE(music, nullptr);
    EXPECT_LE(music->frameCount(), 8u * 44100u) << "the loop is short";
    EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
