/*
 * Holds each changed intention, its aim slightly off, as pending until a drawn reaction time has
 * passed, while follow keeps returning the earlier aim.
 */
#include "app/person_hand.h"

#include <cmath>

#include "engine/core/random.h"

namespace app {

namespace {

bool same(const std::optional<float>& a, const std::optional<float>& b) {
    if (a.has_value() != b.has_value())
        return false;
    return !a || std::abs(*a - *b) < PersonHand::kSameIntention;
}

}  // namespace

std::optional<float> PersonHand::follow(std::optional<float> intended, double time,
                                        engine::Random& random) {
    // Compared with the intention last formed, not the last one seen, so slow drift adds up: after
    // 1.0, 1.3 is the same but 1.5 is new.
    if (!formed_ || !same(intended, lastIntent_)) {
        formed_ = true;
        // A change during the wait replaces the pending aim and restarts the reaction.
        lastIntent_ = intended;
        pendingAim_ = intended;
        if (pendingAim_)
            *pendingAim_ += random.range(-kMaxAimError, kMaxAimError);
        pendingAt_ =
            time + random.range(static_cast<float>(kMinReaction), static_cast<float>(kMaxReaction));
        pending_ = true;
    }
    if (pending_ && time + 1e-9 >= pendingAt_) {
        acting_ = pendingAim_;
        pending_ = false;
    }
    return acting_;
}

void PersonHand::reset() {
    acting_.reset();
    lastIntent_.reset();
    formed_ = false;
    pendingAim_.reset();
    pending_ = false;
}

}  // namespace app
