/*
 * Picks a position across the road by testing the wanted spot, then the spots just beside each
 * hazard, and keeping the clear one that needs the least movement.
 */
#include "app/hazard_dodge.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace app {

namespace {

/// How far past a hazard's edge a dodge aims, so rounding never leaves it on the edge.
constexpr float kPastEdge = 0.05f;

// Strict comparisons: a position exactly `clearance` from an edge counts as clear.
bool clear(float x, const std::vector<HazardSpan>& hazards, float clearance) {
    return std::none_of(hazards.begin(), hazards.end(), [&](const HazardSpan& h) {
        return x > h.xMin - clearance && x < h.xMax + clearance;
    });
}

}  // namespace

float dodgeTarget(float wanted, float from, const std::vector<HazardSpan>& hazards, float halfRoad,
                  float clearance) {
    const float onRoad = std::clamp(wanted, -halfRoad, halfRoad);
    if (clear(onRoad, hazards, clearance))
        return onRoad;
    std::optional<float> best;
    const auto consider = [&](float x) {
        // A spot beyond the road is pulled back to its edge, so it must be tested again there.
        x = std::clamp(x, -halfRoad, halfRoad);
        if (!clear(x, hazards, clearance))
            return;
        const float move = std::abs(x - from);
        if (!best || move < std::abs(*best - from) ||
            (move == std::abs(*best - from) && std::abs(x - wanted) < std::abs(*best - wanted)))
            best = x;
    };
    // With a hazard from -1 to 1, clearance 0.5 and `from` 0.5, the candidates are -1.55 and 1.55;
    // the second wins on a wide enough road.
    for (const HazardSpan& h : hazards) {
        consider(h.xMin - clearance - kPastEdge);
        consider(h.xMax + clearance + kPastEdge);
    }
    return best.value_or(onRoad);
}

}  // namespace app
