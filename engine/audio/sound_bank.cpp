/*
 * Finds sounds by name, reading a WAV file on first request and handing out shared clips at one
 * sample rate. find answers from its cache and otherwise calls load, which checks the name, reads
 * the bytes, parses them and converts the samples, stopping with a null result at the first step
 * that fails. Clips have shared ownership, so one still playing outlives the bank.
 */
#include "engine/audio/sound_bank.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <utility>
#include <variant>
#include <vector>

#include "engine/audio/wav_file.h"

namespace engine {

namespace {

/// A name is a plain file name below the sound folder: no folders, no way out of it.
bool isPlainName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const char c : name)
        if (c == '/' || c == '\\' || c == '\0')
            return false;
    return true;
}

}  // namespace

SoundBank::SoundBank(std::filesystem::path folder, int sampleRate, Warn warn)
    : folder_(std::move(folder)), sampleRate_(sampleRate), warn_(std::move(warn)) {}

std::filesystem::path SoundBank::fileOf(std::string_view name) const {
    return folder_ / (std::string(name) + ".wav");
}

std::shared_ptr<const SoundClip> SoundBank::find(std::string_view name) {
    if (const auto known = loaded_.find(name); known != loaded_.end())
        return known->second;
    std::shared_ptr<const SoundClip> clip = load(name);
    // A null result is stored too, so a missing or bad sound is tried and warned about once per
    // bank.
    loaded_.emplace(std::string(name), clip);
    return clip;
}

std::shared_ptr<const SoundClip> SoundBank::load(std::string_view name) {
    const auto say = [&](const std::string& why) {
        if (warn_)
            warn_("sound " + fileOf(name).string() + ": " + why);
    };
    if (!isPlainName(name)) {
        if (warn_)
            warn_("sound \"" + std::string(name) + "\": not a plain file name");
        return nullptr;
    }
    std::ifstream in(fileOf(name), std::ios::binary);
    if (!in) {
        say("cannot be opened");
        return nullptr;
    }
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    auto parsed = parseWav(bytes);
    if (const auto* why = std::get_if<std::string>(&parsed)) {
        say(*why);
        return nullptr;
    }
    const PcmSound& sound = std::get<PcmSound>(parsed);
    if (sound.frameCount() == 0) {
        say("no samples");
        return nullptr;
    }
    // Converted to the output's rate here because the mixer steps one clip frame per output frame
    // at pitch 1.
    return std::make_shared<const SoundClip>(toClip(sound, sampleRate_));
}

}  // namespace engine
