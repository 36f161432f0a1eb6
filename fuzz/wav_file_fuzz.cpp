// Sound files: any bytes as a WAV file. A sound that reads must write back to bytes that read as
// the same sound, and convert to every output rate without running past its samples.
#include <cstddef>
#include <cstdint>
#include <span>
#include <variant>

#include "engine/audio/sound_clip.h"
#include "engine/audio/wav_file.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parsed = engine::parseWav(std::span(data, size));
    const auto* sound = std::get_if<engine::PcmSound>(&parsed);
    if (!sound)
        return 0;
    const auto again = engine::parseWav(engine::wavBytes(*sound));
    const auto* same = std::get_if<engine::PcmSound>(&again);
    if (!same)
        fuzz::fail("a written sound reads");
    if (same->sampleRate != sound->sampleRate || same->channels != sound->channels ||
        same->samples != sound->samples)
        fuzz::fail("a written sound reads back as the same sound");
    for (const int rate : {22050, 44100, 48000}) {
        const engine::SoundClip clip = engine::toClip(*sound, rate);
        if (clip.frames.size() % 2 != 0)
            fuzz::fail("a clip is whole stereo frames");
        for (const float v : clip.frames)
            if (!(v >= -1.0f && v <= 1.0f))
                fuzz::fail("a clip's samples stay in range");
    }
    return 0;
}
