#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_output.h"
#include "engine/audio/mixer.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/engine.h"

namespace engine {

/// The game's sounds and music, played by name from `content/Audio/<name>.wav`. Without a
/// device (headless runs, tests) the output is a null one: nothing is heard, but what started
/// is still on the record, so a test can check which sounds a level made.
class Audio : public EngineSystem {
  public:
    /// Music sits under the effects, so a pick-up is heard over it.
    static constexpr float kMusicVolume = 0.5f;

    /// Plays into `output`, or into a null output when none is given.
    explicit Audio(Engine& engine, std::unique_ptr<AudioOutput> output = nullptr);
    ~Audio() override;
    Audio(const Audio&) = delete;
    Audio& operator=(const Audio&) = delete;

    /// The engine's audio; the first call adds one with a null output.
    static Audio& of(Engine& engine);
    /// The engine's audio, or nullptr when none was added.
    static Audio* find(const Engine& engine) { return engine.findSystem<Audio>(); }

    /// Plays into `output` from now on (a device opened by the platform, say). Sounds playing
    /// end; the music starts again from its top.
    void setOutput(std::unique_ptr<AudioOutput> output);
    const AudioOutput& output() const { return *output_; }

    /// Reads sounds from `folder` instead of the content's Audio folder.
    void setSoundFolder(std::filesystem::path folder);

    /// Starts the sound `name` at `volume` (1 as recorded) and `pitch` (1 as recorded, 2 an
    /// octave up and twice as short). True when it started; false with sounds off or when the
    /// sound is missing or bad (which the warnings say once).
    bool play(std::string_view name, float volume = 1.0f, float pitch = 1.0f);
    /// Loops `name` until stopMusic, in place of other music. True when it started; the music
    /// already playing asked for again goes on undisturbed (false). With music off it is
    /// remembered and starts when music is turned on.
    bool playMusic(std::string_view name);
    void stopMusic();

    /// Off: nothing new starts and the sounds playing stop.
    void setSoundsOn(bool on);
    bool soundsOn() const { return soundsOn_; }
    /// Off: the music stops; on again, the music asked for starts from its top.
    void setMusicOn(bool on);
    bool musicOn() const { return musicOn_; }
    /// Holds every voice, music too, where it is; unpaused, they go on from there.
    void setPaused(bool paused);
    bool paused() const { return paused_; }

    /// Every sound and music that really started, by name, in order.
    const std::vector<std::string>& started() const { return started_; }

    /// What the output pulls from (tests mix from it by hand).
    Mixer& mixer() { return *mixer_; }

  private:
    SoundBank& bank();
    bool startMusic();

    Engine& engine_;
    std::unique_ptr<AudioOutput> output_;
    std::unique_ptr<Mixer> mixer_;
    std::optional<SoundBank> bank_;
    std::optional<std::filesystem::path> soundFolder_;
    std::vector<std::string> started_;
    std::string music_;
    bool musicPlaying_ = false;
    bool soundsOn_ = true;
    bool musicOn_ = true;
    bool paused_ = false;
};

}  // namespace engine
