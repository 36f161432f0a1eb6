/*
 * Carries play, stop and pause requests between threads as queued commands, and renders the active
 * clips into 16-bit samples. The request methods only push; mix takes the whole queue, applies it
 * in order, then sums one frame at a time from the effect voices and the looping music voice. A
 * voice is free exactly when its clip is null. Voices, music and pause state change only inside
 * mix, so those changes are made without the lock.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace engine {

void Mixer::play(std::shared_ptr<const SoundClip> clip, float volume, float pitch) {
    // Written as !(pitch > 0) so that NaN is refused too. An empty clip would have no frame for
    // addFrame to read.
    if (!clip || clip->frameCount() == 0 || !(pitch > 0.0f))
        return;
    push({Command::Kind::Play, std::move(clip), std::max(volume, 0.0f), pitch});
}

void Mixer::playMusic(std::shared_ptr<const SoundClip> clip, float volume) {
    if (!clip || clip->frameCount() == 0)
        return;
    push({Command::Kind::PlayMusic, std::move(clip), std::max(volume, 0.0f), 1.0f});
}

void Mixer::stopMusic() {
    push({Command::Kind::StopMusic, nullptr});
}

void Mixer::stopSounds() {
    push({Command::Kind::StopSounds, nullptr});
}

void Mixer::setPaused(bool paused) {
    push({paused ? Command::Kind::Pause : Command::Kind::Resume, nullptr});
}

void Mixer::push(Command command) {
    const std::lock_guard<std::mutex> hold(queueLock_);
    queue_.push_back(std::move(command));
}

void Mixer::apply(Command& command) {
    switch (command.kind) {
        case Command::Kind::Play: {
            Voice& voice = voiceToUse();
            voice = {std::move(command.clip), 0.0, command.volume, command.pitch, ++started_};
            break;
        }
        case Command::Kind::PlayMusic:
            music_ = {std::move(command.clip), 0.0, command.volume, 1.0f, ++started_};
            break;
        case Command::Kind::StopMusic:
            music_ = {};
            break;
        case Command::Kind::StopSounds:
            voices_.fill({});
            break;
        case Command::Kind::Pause:
            paused_ = true;
            break;
        case Command::Kind::Resume:
            paused_ = false;
            break;
    }
}

Mixer::Voice& Mixer::voiceToUse() {
    for (Voice& voice : voices_)
        if (!voice.clip)
            return voice;
    // Every voice busy: the one heard least goes, so a burst of loud sounds keeps its head.
    return *std::min_element(voices_.begin(), voices_.end(), [](const Voice& a, const Voice& b) {
        // Among volumes 0.5 (order 3), 0.5 (order 7) and 1.0, order 3 goes. The new sound takes
        // the voice even when it is quieter than the one cut off.
        return a.volume != b.volume ? a.volume < b.volume : a.order < b.order;
    });
}

bool Mixer::addFrame(Voice& voice, bool loops, float& left, float& right) {
    const std::vector<float>& frames = voice.clip->frames;
    const std::size_t count = voice.clip->frameCount();
    const auto first = static_cast<std::size_t>(voice.position);
    // The frame after the last is the first again for a loop, so the seam is not heard.
    const std::size_t next = first + 1 < count ? first + 1 : (loops ? 0 : first);
    // Linear interpolation between frames: at position 2.25, first is 2, next is 3 and t is 0.25,
    // so samples 0.4 and 0.8 give 0.5.
    const auto t = static_cast<float>(voice.position - static_cast<double>(first));
    left += (frames[first * 2] + (frames[next * 2] - frames[first * 2]) * t) * voice.volume;
    right +=
        (frames[first * 2 + 1] + (frames[next * 2 + 1] - frames[first * 2 + 1]) * t) * voice.volume;
    voice.position += voice.pitch;
    if (voice.position < static_cast<double>(count))
        return true;
    if (!loops)
        return false;
    voice.position = std::fmod(voice.position, static_cast<double>(count));
    return true;
}

void Mixer::mix(std::span<std::int16_t> out, int channels) {
    {
        const std::lock_guard<std::mutex> hold(queueLock_);
        // Swapping keeps the lock brief; taken_ is empty here, so the queue gets back an empty
        // vector that keeps its capacity.
        taken_.swap(queue_);
    }
    for (Command& command : taken_)
        apply(command);
    taken_.clear();

    const std::size_t width = channels == 1 ? 1 : 2;
    const std::size_t frames = out.size() / width;
    std::fill(out.begin(), out.end(), std::int16_t{0});
    // Checked after the commands, so a Resume in this batch takes effect now, and a Play made
    // while paused waits at its first frame.
    if (paused_)
        return;
    const auto toSample = [](float v) {
        // Voices can add up past 1, so clamping comes before the conversion: 1.5 becomes 32767
        // instead of overflowing.
        return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
    };
    for (std::size_t f = 0; f < frames; ++f) {
        float left = 0.0f;
        float right = 0.0f;
        for (Voice& voice : voices_)
            if (voice.clip && !addFrame(voice, false, left, right))
                voice = {};
        if (music_.clip)
            addFrame(music_, true, left, right);
        if (width == 1) {
            out[f] = toSample((left + right) * 0.5f);
        } else {
            out[f * 2] = toSample(left);
            out[f * 2 + 1] = toSample(right);
        }
    }
}

std::size_t Mixer::voicesPlaying() const {
    return static_cast<std::size_t>(
        std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.clip; }));
}

}  // namespace engine
