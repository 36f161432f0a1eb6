/*
 * Turns requests by name into clips queued on a mixer, and remembers enough state to rebuild
 * playback on another output. A name goes through the lazily made bank, which reads and converts
 * the sound for the output's sample rate, then to the mixer that the connected output pulls from.
 * The switches, the pause state and the wanted music name are kept here, because a new mixer
 * starts with none of them. An output has to be disconnected before its mixer goes away.
 */
#include "engine/audio/audio.h"

#include <utility>

#include "engine/assets/content_service.h"
#include "engine/core/warnings.h"

namespace engine {

Audio::Audio(Engine& engine, std::unique_ptr<AudioOutput> output)
    : engine_(engine),
      output_(output ? std::move(output) : std::make_unique<NullAudioOutput>()),
      mixer_(std::make_unique<Mixer>()) {
    output_->connect(*mixer_);
}

Audio::~Audio() {
    // Members are destroyed in reverse order, mixer_ before output_, so pulling must end here
    // first.
    output_->disconnect();
}

Audio& Audio::of(Engine& engine) {
    if (Audio* existing = find(engine))
        return *existing;
    return engine.addSystem(std::make_unique<Audio>(engine));
}

void Audio::setOutput(std::unique_ptr<AudioOutput> output) {
    output_->disconnect();
    output_ = output ? std::move(output) : std::make_unique<NullAudioOutput>();
    mixer_ = std::make_unique<Mixer>();
    // Sounds were converted for the old output's rate.
    bank_.reset();
    // The new mixer starts unpaused and without music, so both are queued again before connect
    // lets the output pull.
    if (paused_)
        mixer_->setPaused(true);
    if (musicPlaying_) {
        musicPlaying_ = false;
        startMusic();
    }
    output_->connect(*mixer_);
}

void Audio::setSoundFolder(std::filesystem::path folder) {
    soundFolder_ = std::move(folder);
    bank_.reset();
}

SoundBank& Audio::bank() {
    if (!bank_) {
        std::filesystem::path folder;
        if (soundFolder_)
            folder = *soundFolder_;
        else if (ContentService* content = ContentService::find(engine_))
            folder = content->library().root() / "Audio";
        else
            folder = "Audio";
        Engine& engine = engine_;
        bank_.emplace(folder, output_->format().sampleRate,
                      [&engine](const std::string& line) { Warnings::of(engine).once(line); });
    }
    return *bank_;
}

bool Audio::play(std::string_view name, float volume, float pitch) {
    if (!soundsOn_)
        return false;
    std::shared_ptr<const SoundClip> clip = bank().find(name);
    if (!clip)
        return false;
    mixer_->play(std::move(clip), volume, pitch);
    started_.emplace_back(name);
    return true;
}

bool Audio::playMusic(std::string_view name) {
    if (musicPlaying_ && music_ == name)
        return false;
    // Stored before the attempt, so setMusicOn(true) can start it later when music is off now.
    music_ = std::string(name);
    musicPlaying_ = false;
    return startMusic();
}

bool Audio::startMusic() {
    if (!musicOn_ || music_.empty())
        return false;
    std::shared_ptr<const SoundClip> clip = bank().find(music_);
    if (!clip)
        return false;
    mixer_->playMusic(std::move(clip), kMusicVolume);
    musicPlaying_ = true;
    started_.push_back(music_);
    return true;
}

void Audio::stopMusic() {
    // With the name gone, turning music off and on again brings nothing back.
    music_.clear();
    musicPlaying_ = false;
    mixer_->stopMusic();
}

void Audio::setSoundsOn(bool on) {
    soundsOn_ = on;
    if (!on)
        mixer_->stopSounds();
}

void Audio::setMusicOn(bool on) {
    // Without this, a repeated true would restart the current track from its top.
    if (on == musicOn_)
        return;
    musicOn_ = on;
    if (!on) {
        musicPlaying_ = false;
        mixer_->stopMusic();
    } else {
        startMusic();
    }
}

void Audio::setPaused(bool paused) {
    paused_ = paused;
    mixer_->setPaused(paused);
}

}  // namespace engine
