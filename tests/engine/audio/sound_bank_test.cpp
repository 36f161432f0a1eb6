/*
 * Checks how WAV files on disk become clips at the output's rate, and what is reported when they
 * cannot. Tests write good or deliberately damaged files into a scratch folder and ask a SoundBank
 * for them by name, without the extension. The bank's warnings go through a callback into
 * `warnings`, where a test counts them and looks for the file and the reason. The chunk test hands
 * its bytes straight to parseWav.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/sound_bank.h"
#include "engine/audio/wav_file.h"
#include "tests/engine/audio/wav_fixture.h"

namespace {

namespace fs = std::filesystem;
using audio_testing::steady;
using audio_testing::writeWav;

class SoundBankTest : public ::testing::Test {
  protected:
    SoundBankTest() : folder(fs::temp_directory_path() / "hr_sound_bank_test") {
        // Clears what an interrupted run may have left, so that a name meant to be missing really
        // is.
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    ~SoundBankTest() override { fs::remove_all(folder); }

    // `rate` is the output rate that clips are converted to. The callback holds `this`, so a bank
    // must not outlive the fixture.
    engine::SoundBank bank(int rate = 22050) {
        return engine::SoundBank(folder, rate,
                                 [this](const std::string& line) { warnings.push_back(line); });
    }
    void writeBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary, flushed and closed at the end of the statement, so the file
        // is complete before a bank reads it.
        std::ofstream(folder / (name + ".wav"), std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }

    fs::path folder;
    std::vector<std::string> warnings;
};

/// A good file's bytes with one little-endian 16-bit field changed.
std::vector<std::uint8_t> withField(std::size_t at, std::uint16_t value) {
    std::vector<std::uint8_t> bytes = engine::wavBytes(steady(10, 100));
    // Low byte first: 500 is 0x01F4, stored as F4 01. The sample rate at 24 is four bytes wide,
    // but 22050 fits in the lower two, so replacing those gives exactly 500.
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
    return bytes;
}

// A sound that cannot be played is one warning that names its file and says why, then silence:
// asked for again it is neither read nor said again.
TEST_F(SoundBankTest, AMissingOrBadFileIsNamedOnceAndStaysSilent) {
    std::vector<std::uint8_t> noData = engine::wavBytes(steady(10, 100));
    // Keeps the 12-byte RIFF header and the 24-byte "fmt " chunk, and cuts off the data chunk that
    // begins at 36.
    noData.resize(36);
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;  // empty: no file at all
        const char* why;
    } cases[] = {
        {"missing", {}, "cannot be opened"},
        {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, "not a RIFF/WAVE"},
        {"eight_bit", withField(34, 8), "not 16-bit PCM"},
        {"float", withField(20, 3), "not 16-bit PCM"},
        {"three_channels", withField(22, 3), "3 channels"},
        {"too_slow", withField(24, 500), "sample rate 500"},
        {"no_data", noData, "no data chunk"},
        {"silent", engine::wavBytes(steady(0, 0)), "no samples"},
    };
    // One bank serves the whole table, which works because no two cases share a name.
    engine::SoundBank sounds = bank();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            writeBytes(c.name, c.bytes);
        warnings.clear();
        EXPECT_EQ(sounds.find(c.name), nullptr);
        EXPECT_EQ(sounds.find(c.name), nullptr);
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_NE(warnings[0].find((folder / (std::string(c.name) + ".wav")).string()),
                  std::string::npos)
            << warnings[0];
        EXPECT_NE(warnings[0].find(c.why), std::string::npos) << warnings[0];
    }
}

TEST_F(SoundBankTest, NamesThatLeaveTheFolderAreRefused) {
    // A good file that does exist, so the first name below would load if it were simply joined to
    // the folder.
    writeWav(folder.parent_path() / "hr_sound_bank_outside.wav", steady(10, 100));
    engine::SoundBank sounds = bank();
    for (const char* name : {"../hr_sound_bank_outside", "a/b", "", ".."}) {
        SCOPED_TRACE(name);
        warnings.clear();
        EXPECT_EQ(sounds.find(name), nullptr);
        EXPECT_EQ(warnings.size(), 1u);
    }
    // It lies outside `folder`, so the destructor would leave it behind.
    fs::remove(folder.parent_path() / "hr_sound_bank_outside.wav");
}

// Sounds come in at any rate, mono or stereo, and leave as stereo at the output's rate.
TEST_F(SoundBankTest, SoundsAreConvertedToTheOutputOnce) {
    // Levels are constant, so resampling leaves the values alone and the frame count shows the
    // conversion: 100 frames at 22050 become 200 at 44100, and 8 stereo samples, 4 frames at
    // 44100, become 2 at 22050.
    const struct {
        const char* name;
        engine::PcmSound sound;
        int outputRate;
        std::size_t frames;
        float left, right;
    } cases[] = {
        {"mono_same_rate", steady(100, 16384), 22050, 100, 0.5f, 0.5f},
        {"mono_doubled", steady(100, 16384), 44100, 200, 0.5f, 0.5f},
        {"stereo_halved",
         {44100, 2, {8192, -8192, 8192, -8192, 8192, -8192, 8192, -8192}},
         22050,
         2,
         0.25f,
         -0.25f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeWav(folder / (std::string(c.name) + ".wav"), c.sound);
        engine::SoundBank sounds = bank(c.outputRate);
        const auto clip = sounds.find(c.name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->sampleRate, c.outputRate);
        EXPECT_EQ(clip->frameCount(), c.frames);
        for (std::size_t f = 0; f < clip->frameCount(); ++f) {
            EXPECT_FLOAT_EQ(clip->frames[f * 2], c.left);
            EXPECT_FLOAT_EQ(clip->frames[f * 2 + 1], c.right);
        }
        EXPECT_EQ(sounds.find(c.name), clip) << "kept, not read again";
        EXPECT_TRUE(warnings.empty());
    }
}

TEST(WavFileTest, ChunksBesidesFormatAndDataAreSkipped) {
    std::vector<std::uint8_t> bytes = engine::wavBytes(steady(3, 7));
    // A "LIST" chunk of odd size (padded) between "fmt " and "data".
    const std::vector<std::uint8_t> list = {'L', 'I', 'S', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0};
    // The "fmt " chunk ends at 36. The new chunk gives its size as 3 but takes up 4 bytes, so a
    // reader that skipped just 3 would land on the padding and miss "data".
    bytes.insert(bytes.begin() + 36, list.begin(), list.end());
    const auto parsed = engine::parseWav(bytes);
    ASSERT_TRUE(std::holds_alternative<engine::PcmSound>(parsed));
    const auto& sound = std::get<engine::PcmSound>(parsed);
    EXPECT_EQ(sound.sampleRate, 22050);
    EXPECT_EQ(sound.samples, (std::vector<std::int16_t>{7, 7, 7}));
}

}  // namespace
