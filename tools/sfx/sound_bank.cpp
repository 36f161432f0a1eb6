#include "tools/sfx/sound_bank.h"

#include "tools/sfx/mastering.h"
#include "tools/sfx/music_loop.h"
#include "tools/sfx/sound_recipe.h"
#include "tools/sfx/wav_writer.h"

namespace sfx {
namespace {

// Long enough to hide a click, too short to soften an attack.
constexpr double kEdgeFadeSeconds = 0.004;

Sound synthesiseEffect(const SoundRecipe& recipe) {
    std::vector<double> mix;
    for (const Tone& tone : recipe.tones)
        addTone(tone, mix, false);
    // Faded before the peak is set, so a sharp attack still reaches the target.
    fadeEdges(mix, kEdgeFadeSeconds);
    normalisePeak(mix, kTargetPeak);
    return {recipe.name, recipe.limitSeconds, false, toPcm16(mix)};
}

Sound synthesiseMusicLoop() {
    // Mixed round a fixed-length ring and never faded: the end runs straight into the start.
    std::vector<double> mix(kMusicLoopSamples, 0.0);
    for (const Tone& tone : musicLoopTones())
        addTone(tone, mix, true);
    normalisePeak(mix, kTargetPeak);
    return {kMusicLoopName, kMusicLimitSeconds, true, toPcm16(mix)};
}

}  // namespace

std::vector<Sound> synthesiseSounds() {
    std::vector<Sound> sounds;
    for (const SoundRecipe& recipe : effectRecipes())
        sounds.push_back(synthesiseEffect(recipe));
    sounds.push_back(synthesiseMusicLoop());
    return sounds;
}

void writeSounds(const std::vector<Sound>& sounds, const std::filesystem::path& contentDir) {
    const std::filesystem::path folder = contentDir / kAudioFolder;
    std::filesystem::create_directories(folder);
    for (const Sound& sound : sounds)
        writeBytes(encodeWav(sound.samples), folder / (sound.name + ".wav"));
}

}  // namespace sfx
