#pragma once

#include <string>
#include <vector>

#include "tools/sfx/tone.h"

namespace sfx {

/// A sound the game plays by `name` (its file is Audio/<name>.wav), as the tones it mixes.
struct SoundRecipe {
    std::string name;
    /// The longest the sound may be, seconds.
    double limitSeconds = 0.4;
    std::vector<Tone> tones;
};

/// Every one-shot effect, in the order the tool writes them.
const std::vector<SoundRecipe>& effectRecipes();

}  // namespace sfx
