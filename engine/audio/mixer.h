#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "engine/audio/sound_clip.h"

namespace engine {

/// Mixes a few sounds and one looping music track into 16-bit frames. The game asks for things
/// from its own thread; the output pulls `mix` from wherever its device runs (SDL's audio thread
/// on the desktop). The asks wait in a queue behind a small lock and take effect at the next
/// `mix`, so the two threads share nothing else.
class Mixer {
  public:
    static constexpr std::size_t kVoiceCount = 8;

    // From the game's thread.
    /// Starts `clip` on a free voice, or on the quietest one playing (the oldest of equals).
    /// `pitch` above 1 plays it faster and higher, so it ends sooner.
    void play(std::shared_ptr<const SoundClip> clip, float volume, float pitch);
    /// Loops `clip` from its start on the music voice, in place of any music playing.
    void playMusic(std::shared_ptr<const SoundClip> clip, float volume);
    void stopMusic();
    /// Ends every sound playing (not the music).
    void stopSounds();
    /// Paused, every voice holds where it is and the output is silent.
    void setPaused(bool paused);

    // From the output's thread.
    /// Fills `out` with whole frames of `channels` (1 or 2) interleaved samples, clipped to the
    /// 16-bit range; silence where nothing plays.
    void mix(std::span<std::int16_t> out, int channels);
    /// Sounds playing after the last `mix`, not counting the music.
    std::size_t voicesPlaying() const;
    bool musicPlaying() const { return music_.clip != nullptr; }

  private:
    struct Voice {
        std::shared_ptr<const SoundClip> clip;
        double position = 0.0;  // in frames of the clip
        float volume = 1.0f;
        float pitch = 1.0f;
        std::uint64_t order = 0;  // when it started, for stealing the oldest
    };
    struct Command {
        enum class Kind { Play, PlayMusic, StopMusic, StopSounds, Pause, Resume } kind;
        std::shared_ptr<const SoundClip> clip;
        float volume = 1.0f;
        float pitch = 1.0f;
    };

    void push(Command command);
    void apply(Command& command);
    Voice& voiceToUse();
    /// Adds one frame of `voice` to left and right and moves it on; false once it has ended.
    static bool addFrame(Voice& voice, bool loops, float& left, float& right);

    std::mutex queueLock_;
    std::vector<Command> queue_;

    // Owned by the output's thread.
    std::vector<Command> taken_;
    std::array<Voice, kVoiceCount> voices_;
    Voice music_;
    bool paused_ = false;
    std::uint64_t started_ = 0;
};

}  // namespace engine
