#include "engine/platform/sdl_audio_output.h"

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>

#include "engine/audio/mixer.h"
#include "engine/core/warnings.h"

namespace engine {

namespace {

/// About 23 ms at 44.1 kHz: short enough that a hit is heard with its picture, long enough for
/// a software mixer on a busy phone.
constexpr Uint16 kDeviceFrames = 1024;

class SdlAudioOutput : public AudioOutput {
  public:
    SdlAudioOutput() = default;
    ~SdlAudioOutput() override {
        if (device_ != 0) {
            disconnect();
            SDL_CloseAudioDevice(device_);
        }
        if (started_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    /// Starts the subsystem and opens the default device, paused; the reason when it cannot.
    std::string open() {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return std::string("cannot start the audio system: ") + SDL_GetError();
        started_ = true;
        SDL_AudioSpec want{};
        want.freq = 44100;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = kDeviceFrames;
        want.callback = &SdlAudioOutput::pull;
        want.userdata = this;
        SDL_AudioSpec got{};
        // Any rate will do (the sounds are converted once, as they are first played); the
        // sample type and the channels are the mixer's, so SDL converts those if it must.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
        if (device_ == 0)
            return std::string("cannot open an audio device: ") + SDL_GetError();
        format_ = {got.freq, got.channels};
        return {};
    }

    AudioFormat format() const override { return format_; }

    void connect(Mixer& mixer) override {
        SDL_LockAudioDevice(device_);
        mixer_ = &mixer;
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 0);
    }

    void disconnect() override {
        // SDL holds this lock around each callback: once it is ours, no mix is running.
        SDL_LockAudioDevice(device_);
        mixer_ = nullptr;
        SDL_UnlockAudioDevice(device_);
        SDL_PauseAudioDevice(device_, 1);
    }

  private:
    /// On SDL's audio thread.
    static void pull(void* self, Uint8* stream, int length) {
        auto& output = *static_cast<SdlAudioOutput*>(self);
        if (!output.mixer_) {
            std::memset(stream, 0, static_cast<std::size_t>(length));
            return;
        }
        output.mixer_->mix(std::span(reinterpret_cast<std::int16_t*>(stream),
                                     static_cast<std::size_t>(length) / sizeof(std::int16_t)),
                           output.format_.channels);
    }

    bool started_ = false;
    SDL_AudioDeviceID device_ = 0;
    AudioFormat format_;
    Mixer* mixer_ = nullptr;
};

}  // namespace

std::unique_ptr<AudioOutput> openAudioDevice(Warnings& warnings) {
    auto output = std::make_unique<SdlAudioOutput>();
    if (const std::string problem = output->open(); !problem.empty()) {
        warnings.once("no sound: " + problem);
        return std::make_unique<NullAudioOutput>();
    }
    return output;
}

}  // namespace engine
