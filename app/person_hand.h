#pragma once

#include <optional>

namespace engine {
class Random;
}

namespace app {

/// The lag and unsteadiness of a person's hand between seeing where to go and the finger
/// getting there. A new intention (a sideways position, or none to hold the finger still) is
/// acted on only after a reaction time, and aimed with a small error; both are drawn from the
/// run's seeded random stream when the intention is formed, so a seed repeats its run.
class PersonHand {
  public:
    /// Shortest and longest reaction, seconds.
    static constexpr double kMinReaction = 0.25;
    static constexpr double kMaxReaction = 0.45;
    /// Largest aiming error either way, road units.
    static constexpr float kMaxAimError = 0.3f;
    /// An intention that moves less than this (road units) is the same one, still on its way;
    /// a doorway drifts across the view as the road bends without the person changing mind.
    static constexpr float kSameIntention = 0.4f;

    /// Where the finger is steering to at `time`, given what the person means to do now.
    std::optional<float> follow(std::optional<float> intended, double time, engine::Random& random);

    /// Forgets every intention (a new scene).
    void reset();

  private:
    /// Where the finger steers to now (an aim, error included).
    std::optional<float> acting_;
    /// The intention formed last, acted on or still waiting for the reaction.
    std::optional<float> lastIntent_;
    bool formed_ = false;
    std::optional<float> pendingAim_;
    double pendingAt_ = 0.0;
    bool pending_ = false;
};

}  // namespace app
