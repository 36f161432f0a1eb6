#pragma once

#include <memory>

#include "engine/audio/audio_output.h"

namespace engine {

class Warnings;

/// The sound device through SDL's own audio (the same code plays in the browser build, whose SDL
/// has an emscripten backend). Starts SDL's audio subsystem; when no device opens (no sound
/// card, CI), says so once on `warnings` and gives a null output instead.
std::unique_ptr<AudioOutput> openAudioDevice(Warnings& warnings);

}  // namespace engine
