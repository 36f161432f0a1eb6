/*
 * Checks the committed sounds against a table of names and longest durations, against the bytes
 * the sfx program writes when it is run, and against a WAV reader written separately here. The
 * fixture parses the files once per suite into a shared map; a file that does not parse is left
 * out of it, so the tests that look it up get a null pointer and fail there. Effects are judged by
 * level, length and quiet edges, while the music loop is also compared with a mix built in the
 * test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include "tools/sfx/mastering.h"
#include "tools/sfx/music_loop.h"
#include "tools/sfx/sample_format.h"
#include "tools/sfx/sound_bank.h"
#include "tools/sfx/tone.h"

// The committed sounds are the tool's output: `sfx content` writes content/Audio/<name>.wav.

namespace sfx {
namespace {

constexpr const char* kRerun = "run: build/tools/sfx/sfx content";

/// The names the game plays, each with the longest it may last: the contract between this
/// folder and the game's audio.
const std::map<std::string, double>& expectedSounds() {
    // Built on the first call and kept for the whole run, so the returned reference and the names
    // in it stay valid for every loop that walks them.
    static const std::map<std::string, double> sounds = {
        {"first_touch", 0.4}, {"door_better", 0.4},  {"door_worse", 0.4},    {"door_yellow", 0.4},
        {"dollar", 0.4},      {"thorn_hit", 0.4},    {"goods_knocked", 0.4}, {"goods_pickup", 0.4},
        {"box_chop", 0.4},    {"swing", 0.4},        {"saw_flight", 0.4},    {"cut", 0.4},
        {"plane_land", 0.4},  {"ground_break", 0.4}, {"tv_sparks", 0.4},     {"bid", 0.4},
        {"count_3", 0.4},     {"count_2", 0.4},      {"count_1", 0.4},       {"count_done", 0.4},
        {"hammer", 0.4},      {"win_cheer", 1.5},    {"fail", 1.5},          {"coin_land", 0.4},
        {"button", 0.4},      {"music_loop", 8.0},
    };
    return sounds;
}

std::filesystem::path audioDir() {
    return std::filesystem::path(HR_SOURCE_DIR) / "content" / "Audio";
}

std::string readBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Works from the last byte down to the first, shifting by eight bits each time, so the bytes 0x22
// 0x56 give 0x5622, which is 22050. The cast to unsigned char keeps bytes of 0x80 and above from
// being sign-extended over the higher bits. The caller must make sure that `count` bytes exist at
// `at`, and `count` can be at most 4.
std::uint32_t littleEndian(const std::string& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The header fields are kept just as the file states them, with none worked out from another, so a
// test can catch a header that contradicts itself.
struct PcmFile {
    std::uint16_t format = 0;
    std::uint16_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t byteRate = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bits = 0;
    std::vector<std::int16_t> samples;
};

/// Walks the RIFF chunks the way any player would, independent of the tool's writer.
std::optional<PcmFile> parseWav(const std::string& bytes, std::string& error) {
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0) {
        error = "not a RIFF WAVE file";
        return std::nullopt;
    }
    // The RIFF size leaves out the four-byte id and the size field itself: a file of 48 bytes must
    // state 40.
    if (littleEndian(bytes, 4, 4) != bytes.size() - 8) {
        error = "RIFF size is not the file's size";
        return std::nullopt;
    }
    PcmFile file;
    bool haveFormat = false;
    bool haveData = false;
    // Each pass needs a full eight-byte chunk header, so fewer than eight bytes at the end finish
    // the walk without an error.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        const std::string id = bytes.substr(at, 4);
        const std::uint32_t size = littleEndian(bytes, at + 4, 4);
        const std::size_t body = at + 8;
        // This check comes before any read of the chunk body, and with the minimum of 16 bytes for
        // the format chunk it keeps the reads below inside the buffer.
        if (body + size > bytes.size()) {
            error = "chunk " + id + " runs past the end";
            return std::nullopt;
        }
        if (id == "fmt " && size >= 16) {
            file.format = static_cast<std::uint16_t>(littleEndian(bytes, body, 2));
            file.channels = static_cast<std::uint16_t>(littleEndian(bytes, body + 2, 2));
            file.rate = littleEndian(bytes, body + 4, 4);
            file.byteRate = littleEndian(bytes, body + 8, 4);
            file.blockAlign = static_cast<std::uint16_t>(littleEndian(bytes, body + 12, 2));
            file.bits = static_cast<std::uint16_t>(littleEndian(bytes, body + 14, 2));
            haveFormat = true;
        } else if (id == "data") {
            // Samples are two bytes each, and an odd byte at the end of the data is dropped. The
            // cast to a signed type turns 0xFFFE into -2.
            for (std::size_t i = 0; i + 1 < size; i += 2)
                file.samples.push_back(static_cast<std::int16_t>(littleEndian(bytes, body + i, 2)));
            haveData = true;
        }
        // RIFF chunks start on even offsets, so an odd size is followed by one pad byte: a body of
        // 5 bytes moves the walk on by 6. Chunks with other ids are stepped over in the same way.
        at = body + size + (size & 1);
    }
    if (!haveFormat || !haveData) {
        error = haveFormat ? "no data chunk" : "no fmt chunk";
        return std::nullopt;
    }
    return file;
}

class SfxContentTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        for (const auto& [name, limit] : expectedSounds()) {
            // The parse error is not kept here; the format test parses each file again so that it
            // can print the reason.
            std::string error;
            auto file = parseWav(readBytes(audioDir() / (name + ".wav")), error);
            if (file)
                committed_[name] = std::move(*file);
        }
    }
    static void TearDownTestSuite() { committed_.clear(); }

    /// The committed file of `name`, or a failure.
    static const PcmFile* committed(const std::string& name) {
        // An unknown name or an unparsed file gives null, not a test failure, so callers assert on
        // the pointer before using it. The pointer stays good until the suite is torn down,
        // because the map is not changed in between.
        auto it = committed_.find(name);
        return it == committed_.end() ? nullptr : &it->second;
    }

  private:
    static inline std::map<std::string, PcmFile> committed_;
};

TEST_F(SfxContentTest, TheFolderHoldsExactlyTheContractsSounds) {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(audioDir()))
        found.insert(entry.path().filename().string());
    std::set<std::string> expected;
    for (const auto& [name, limit] : expectedSounds())
        expected.insert(name + ".wav");
    // Comparing whole sets fails on a missing sound and also on any extra entry in the folder,
    // whatever its extension.
    EXPECT_EQ(found, expected) << kRerun;

    std::set<std::string> synthesised;
    for (const Sound& sound : synthesiseSounds()) {
        // insert reports false in `second` when the name is already present, which is how a sound
        // synthesised twice is noticed.
        EXPECT_TRUE(synthesised.insert(sound.name + ".wav").second) << "twice: " << sound.name;
        EXPECT_EQ(sound.limitSeconds, expectedSounds().at(sound.name)) << sound.name;
    }
    EXPECT_EQ(synthesised, expected);
}

TEST_F(SfxContentTest, TheCommittedSoundsAreWhatTheToolWrites) {
    // The process id in the folder name keeps test processes running at the same time from writing
    // into each other's output.
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("hr_sfx_test_" + std::to_string(::getpid()));
    // The single quotes keep paths with spaces as one shell argument each. Only standard output is
    // discarded, so error messages from the tool still reach the test log.
    const std::string command =
        std::string("'") + HR_BINARY_DIR + "/tools/sfx/sfx' '" + scratch.string() + "' >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    for (const auto& [name, limit] : expectedSounds()) {
        SCOPED_TRACE(name);
        const std::string written = readBytes(scratch / kAudioFolder / (name + ".wav"));
        // readBytes gives an empty string for a file it cannot open, so without this check a sound
        // missing on both sides would compare as equal.
        ASSERT_FALSE(written.empty());
        EXPECT_TRUE(written == readBytes(audioDir() / (name + ".wav"))) << kRerun;
    }
    std::filesystem::remove_all(scratch);
}

TEST_F(SfxContentTest, EveryFileIsMono16BitPcmAt22050Hz) {
    for (const auto& [name, limit] : expectedSounds()) {
        SCOPED_TRACE(name);
        std::string error;
        const auto file = parseWav(readBytes(audioDir() / (name + ".wav")), error);
        ASSERT_TRUE(file) << error;
        EXPECT_EQ(file->format, 1);  // PCM
        EXPECT_EQ(file->channels, 1);
        EXPECT_EQ(file->rate, 22050u);
        EXPECT_EQ(file->bits, 16);
        EXPECT_EQ(file->blockAlign, 2);
        EXPECT_EQ(file->byteRate, 44100u);
    }
}

TEST_F(SfxContentTest, SoundsAreLoudButNeverClipAndKeepToTheirLength) {
    for (const auto& [name, limit] : expectedSounds()) {
        SCOPED_TRACE(name);
        const PcmFile* file = committed(name);
        ASSERT_NE(file, nullptr);
        int peak = 0;
        for (std::int16_t s : file->samples)
            peak = std::max(peak, std::abs(int(s)));
        // About -3 dBFS: between -4 and -2 dBFS, and well away from full scale.
        EXPECT_LT(peak, 26000);
        // Full scale is 32767, so the peak has to lie between about 0.63 and 0.79 of it.
        EXPECT_GT(peak, 20600);
        // With one channel, samples divided by rate is the duration: a limit of 0.4 seconds allows
        // 8820 samples at 22050 Hz.
        const double seconds = static_cast<double>(file->samples.size()) / file->rate;
        EXPECT_LE(seconds, limit);
        EXPECT_GE(seconds, 0.03) << "too short to hear";
    }
}

TEST_F(SfxContentTest, EffectsStartAndEndInSilenceSoTheyNeverClick) {
    for (const auto& [name, limit] : expectedSounds()) {
        // The loop's last sample is followed by its first, so its ends have to meet each other and
        // need not be silent.
        if (name == kMusicLoopName)
            continue;
        SCOPED_TRACE(name);
        const PcmFile* file = committed(name);
        ASSERT_NE(file, nullptr);
        ASSERT_GE(file->samples.size(), 2u);
        EXPECT_LE(std::abs(int(file->samples.front())), 64);
        EXPECT_LE(std::abs(int(file->samples.back())), 64);
    }
}

TEST_F(SfxContentTest, TheMusicLoopsWithoutASeam) {
    const PcmFile* file = committed(kMusicLoopName);
    ASSERT_NE(file, nullptr);
    const std::vector<std::int16_t>& loop = file->samples;
    ASSERT_EQ(loop.size(), kMusicLoopSamples);
    // These two samples are neighbours when the file repeats, so their difference is the step
    // heard at the seam; 1000 is about 3 percent of full scale.
    EXPECT_LE(std::abs(int(loop.front()) - int(loop.back())), 1000);

    // Played over and over, the file is what an endless performance sounds like: the second
    // turn of the tones played twice in a row, notes ringing over from the first turn
    // included. A loop cut from a single turn loses those tails and jumps at its start.
    const double turn = static_cast<double>(kMusicLoopSamples) / kSampleRate;
    std::vector<double> twice(2 * kMusicLoopSamples, 0.0);
    for (Tone tone : musicLoopTones()) {
        // A tone has to end within two turns, or part of its ringing would belong to a third turn
        // that this two-turn mix does not model.
        ASSERT_LE(toneEnd(tone), 2 * turn) << "a tone longer than the loop";
        addTone(tone, twice, false);
        // The loop variable is a copy, so moving the start by one turn leaves the tone list
        // untouched.
        tone.at += turn;
        addTone(tone, twice, false);
    }
    // Only the second turn is kept. The first serves to supply the tails that ring into it, and
    // whatever rings on past the second is cut off.
    std::vector<double> secondTurn(twice.begin() + kMusicLoopSamples,
                                   twice.begin() + 2 * kMusicLoopSamples);
    // Levelling comes after the cut, so the scale depends on the second turn's own peak and not on
    // a louder or quieter moment outside it.
    normalisePeak(secondTurn, kTargetPeak);
    const std::vector<std::int16_t> expected = toPcm16(secondTurn);
    int worst = 0;
    for (std::size_t i = 0; i < loop.size(); ++i)
        worst = std::max(worst, std::abs(int(loop[i]) - int(expected[i])));
    EXPECT_LE(worst, 2);
}

TEST_F(SfxContentTest, TheWholeAudioFolderStaysUnderAMegabyte) {
    std::uintmax_t bytes = 0;
    for (const auto& entry : std::filesystem::directory_iterator(audioDir()))
        bytes += entry.file_size();
    // The length limits alone fit this budget: 23 sounds of 0.4 seconds, two of 1.5 and the
    // 8-second loop make 20.2 seconds, about 891,000 bytes at 44100 bytes a second.
    EXPECT_LT(bytes, 1000000u);
}

}  // namespace
}  // namespace sfx
