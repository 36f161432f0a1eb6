#pragma once

namespace sfx {

enum class Wave { Sine, Square, Triangle, Saw, Noise };

/// One sample of a periodic wave at `phase` turns into its cycle (in [0, 1)), moving `step`
/// turns per sample. Square and saw have their jumps smoothed over a sample (polyBLEP), so high
/// notes do not fold back into harsh tones; a square's `duty` is the share of the cycle spent
/// high, and its offset is taken out so narrow pulses stay centred. Noise is not periodic: see
/// NoiseSource.
double periodicWave(Wave wave, double phase, double step, double duty);

}  // namespace sfx
