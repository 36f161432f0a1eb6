#pragma once

namespace sfx {

/// The gentlest filter there is: one pole, 6 dB per octave. Enough to take the fizz off a square
/// or the rumble out of noise without ringing.
class OnePoleLowPass {
  public:
    /// Moves the corner; 0 or less lets everything through.
    void setCutoff(double hz);
    double process(double x);

  private:
    double coefficient_ = 1.0;
    double state_ = 0.0;
};

/// What the low pass at the same corner takes away.
class OnePoleHighPass {
  public:
    void setCutoff(double hz);
    double process(double x);

  private:
    OnePoleLowPass lowPass_;
    bool enabled_ = false;
};

}  // namespace sfx
