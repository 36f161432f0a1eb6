#pragma once

#include "engine/audio/audio_format.h"

namespace engine {

class Mixer;

/// Where mixed sound goes: a device that pulls frames from a mixer on its own schedule.
class AudioOutput {
  public:
    virtual ~AudioOutput() = default;
    /// The frames the output wants; sounds are converted to this once, as they are first played.
    virtual AudioFormat format() const = 0;
    /// Starts pulling from `mixer`, which stays alive until `disconnect` returns.
    virtual void connect(Mixer& mixer) = 0;
    /// Stops pulling; no `mix` call is running or will run once this returns.
    virtual void disconnect() = 0;
};

/// No device (headless runs, tests, or a device that would not open): nothing is pulled, so
/// nothing is heard, and what was started is still on the record.
class NullAudioOutput : public AudioOutput {
  public:
    /// The content's own rate, so sounds are read as they are.
    AudioFormat format() const override { return {22050, 2}; }
    void connect(Mixer&) override {}
    void disconnect() override {}
};

}  // namespace engine
