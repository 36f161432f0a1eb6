#pragma once

namespace sfx {

/// Loudness over a note's life, in seconds: up to full in `attack`, down to `sustain` (0..1) in
/// `decay`, held there for `hold`, then to silence in `release`. Decay and release fall along a
/// square curve, quick at first like a plucked or struck thing.
struct Envelope {
    double attack = 0.005;
    double decay = 0.1;
    double sustain = 0.0;
    double hold = 0.0;
    double release = 0.0;

    double length() const { return attack + decay + hold + release; }
    /// 0..1 at `t` seconds after the note starts; 0 before and after.
    double level(double t) const;
};

}  // namespace sfx
