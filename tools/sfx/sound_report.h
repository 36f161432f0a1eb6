#pragma once

#include <string>
#include <vector>

#include "tools/sfx/sound_bank.h"

namespace sfx {

/// What can be checked of a sound without hearing it. Peak and RMS are shares of full scale.
struct SoundStats {
    double seconds = 0.0;
    double peak = 0.0;
    double rms = 0.0;
};

SoundStats measure(const Sound& sound);

/// One line per sound: name, length, peak and RMS in dBFS, and its limit.
std::string formatReport(const std::vector<Sound>& sounds);

}  // namespace sfx
