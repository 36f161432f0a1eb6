#include "tools/sfx/one_pole.h"

#include "tools/sfx/sample_format.h"
#include "tools/sfx/steady_math.h"

namespace sfx {

void OnePoleLowPass::setCutoff(double hz) {
    if (hz <= 0.0) {
        coefficient_ = 1.0;
        return;
    }
    // w / (1 + w) instead of 1 - e^-w: no exponential, and the same corner for the low
    // frequencies used here.
    const double w = 2.0 * kPi * hz / kSampleRate;
    coefficient_ = w / (1.0 + w);
}

double OnePoleLowPass::process(double x) {
    state_ += coefficient_ * (x - state_);
    return state_;
}

void OnePoleHighPass::setCutoff(double hz) {
    enabled_ = hz > 0.0;
    lowPass_.setCutoff(hz);
}

double OnePoleHighPass::process(double x) {
    return enabled_ ? x - lowPass_.process(x) : x;
}

}  // namespace sfx
