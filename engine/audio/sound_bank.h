#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/sound_clip.h"

namespace engine {

/// The game's sounds by name, each read from `<folder>/<name>.wav` the first time it is asked
/// for and kept, converted to the output's rate. A sound that cannot be read is said once
/// (naming its file) and stays silent; it is never read again.
class SoundBank {
  public:
    using Warn = std::function<void(const std::string& line)>;

    SoundBank(std::filesystem::path folder, int sampleRate, Warn warn);

    /// The sound named `name`, or null when it is missing or bad.
    std::shared_ptr<const SoundClip> find(std::string_view name);
    int sampleRate() const { return sampleRate_; }
    /// `<folder>/<name>.wav`.
    std::filesystem::path fileOf(std::string_view name) const;

  private:
    std::shared_ptr<const SoundClip> load(std::string_view name);

    std::filesystem::path folder_;
    int sampleRate_;
    Warn warn_;
    std::map<std::string, std::shared_ptr<const SoundClip>, std::less<>> loaded_;
};

}  // namespace engine
