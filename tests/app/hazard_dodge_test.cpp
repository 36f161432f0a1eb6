// Where the person-like player runs to get past thorns and crates.
#include <gtest/gtest.h>

#include <vector>

#include "app/hazard_dodge.h"

namespace {

using app::dodgeTarget;
using app::HazardSpan;

constexpr float kHalfRoad = 3.0f;
constexpr float kClearance = 0.6f;
/// A patch over the left half of the road, and a crate right of the middle.
const HazardSpan kLeftPatch{-3.5f, 0.0f, 4.0f, 5.0f};
// With the 0.6 clearance and the further 0.05 that the expected values include, its sides are
// passed at 0.8 - 0.65 = 0.15 and 2.0 + 0.65 = 2.65.
const HazardSpan kCrate{0.8f, 2.0f, 6.0f, 7.2f};

TEST(HazardDodge, RunsClearOfWhatBlocksTheWay) {
    // The choice of side goes by distance from `from`: at 1.0, 0.15 is nearer than 2.65, while at
    // 1.9 it is the reverse. With both hazards, 0.15 is too close to the patch and 0.65 too close
    // to the crate, which leaves 2.65.
    const struct {
        const char* what;
        float wanted, from;
        std::vector<HazardSpan> hazards;
        float expected;
    } cases[] = {
        {"nothing ahead: where it meant to go", 1.0f, -2.0f, {}, 1.0f},
        {"a wish beyond the road's edge stays on the road", 5.0f, 0.0f, {}, kHalfRoad},
        {"a clear way is not left", 1.0f, 1.0f, {kLeftPatch}, 1.0f},
        {"too close to the patch's edge: out to the clearance", 0.3f, 0.3f, {kLeftPatch}, 0.65f},
        {"inside the patch: the only clear side", -2.0f, -2.0f, {kLeftPatch}, 0.65f},
        {"the nearer side of a crate", 1.2f, 1.0f, {kCrate}, 0.15f},
        {"the other side when the runner is there", 1.2f, 1.9f, {kCrate}, 2.65f},
        {"no room between the two: past the crate", 1.5f, 1.5f, {kLeftPatch, kCrate}, 2.65f},
        {"boxed in: keeps to the plan", 0.0f, 0.0f, {{-4.0f, 4.0f, 2.0f, 3.0f}}, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(dodgeTarget(c.wanted, c.from, c.hazards, kHalfRoad, kClearance), c.expected,
                    1e-4f);
    }
}

TEST(HazardDodge, AnEvenChoiceGoesTheWayItMeantTo) {
    // Centred on the runner at 0, so both ways round are equally far and only the sign of the
    // wanted position can decide.
    const HazardSpan middle{-0.5f, 0.5f, 3.0f, 4.0f};
    EXPECT_GT(dodgeTarget(0.2f, 0.0f, {middle}, kHalfRoad, kClearance), 0.0f);
    EXPECT_LT(dodgeTarget(-0.2f, 0.0f, {middle}, kHalfRoad, kClearance), 0.0f);
}

}  // namespace
