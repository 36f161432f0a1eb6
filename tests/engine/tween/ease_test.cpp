/*
 * Checks the easing curves as pure functions from progress to eased progress. One test pins both
 * ends and the clamping outside 0..1, one compares chosen points with known values, and one walks
 * the curves that should not turn back.
 */
#include "engine/tween/ease.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

// The list is kept by hand and feeds the end point test, so an ease missing here is not checked
// there.
const std::vector<Ease> kAllEases = {
    Ease::Linear,    Ease::InSine,    Ease::OutSine,   Ease::InOutSine,   Ease::InQuad,
    Ease::OutQuad,   Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,    Ease::InOutCubic,
    Ease::InCirc,    Ease::OutCirc,   Ease::InOutCirc, Ease::InBack,      Ease::OutBack,
    Ease::InOutBack, Ease::InBounce,  Ease::OutBounce, Ease::InOutBounce,
};

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOneExactlyAndClampsOutside) {
    for (Ease ease : kAllEases) {
        SCOPED_TRACE(static_cast<int>(ease));
        // Exact comparison is deliberate at the ends: a rounding error here would leave an eased
        // value slightly off its start or end.
        EXPECT_EQ(evaluateEase(ease, 0.0f), 0.0f);
        EXPECT_EQ(evaluateEase(ease, 1.0f), 1.0f);
        EXPECT_EQ(evaluateEase(ease, -0.5f), 0.0f);
        EXPECT_EQ(evaluateEase(ease, 1.5f), 1.0f);
    }
}

struct EasePoint {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, MatchesTheStandardCurvesAtSamplePoints) {
    // The Out and InOut values follow from mirroring and halving. OutQuad at 0.25 is 1 - 0.75^2 =
    // 0.4375; InBounce at 0.5 is 1 - 0.765625 = 0.234375, and InOutBounce at 0.25 is half of that,
    // 0.1171875. The OutBounce samples 0.2, 0.5, 0.8 and 0.95 fall in its four separate arcs.
    const std::vector<EasePoint> points = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 0.29289322f},  // 1 - cos(pi/4)
        {Ease::OutSine, 0.5f, 0.70710678f},
        {Ease::InOutSine, 0.25f, 0.14644661f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::OutQuad, 0.25f, 0.4375f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InCirc, 0.5f, 0.13397460f},
        {Ease::OutCirc, 0.5f, 0.86602540f},
        {Ease::OutCirc, 0.2f, 0.6f},  // sqrt(1 - 0.8^2)
        {Ease::InOutCirc, 0.25f, 0.06698730f},
        {Ease::InBack, 0.5f, -0.0876975f},  // dips below the start
        {Ease::OutBack, 0.5f, 1.0876975f},  // overshoots the end
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 1.0f / 2.75f, 1.0f},  // first touch of the floor
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::OutBounce, 0.8f, 0.94f},
        {Ease::OutBounce, 0.95f, 0.98453125f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const EasePoint& p : points) {
        SCOPED_TRACE("ease " + std::to_string(static_cast<int>(p.ease)) + " at " +
                     std::to_string(p.t));
        EXPECT_NEAR(evaluateEase(p.ease, p.t), p.expected, 1e-5f);
    }
}

TEST(EaseTest, EasesWithoutOvershootOrBounceNeverGoBackwards) {
    // The Back eases leave the 0..1 range and the Bounce eases fall back between touches, so
    // neither family belongs here.
    const std::vector<Ease> monotone = {
        Ease::Linear,  Ease::InSine,    Ease::OutSine,   Ease::InOutSine, Ease::InQuad,
        Ease::OutQuad, Ease::InOutQuad, Ease::InCubic,   Ease::OutCubic,  Ease::InOutCubic,
        Ease::InCirc,  Ease::OutCirc,   Ease::InOutCirc,
    };
    for (Ease ease : monotone) {
        SCOPED_TRACE(static_cast<int>(ease));
        // Starting from 0 makes the first sample prove that the curve does not dip below its
        // start; the loop ends at exactly 1.
        float previous = 0.0f;
        for (int i = 1; i <= 100; ++i) {
            const float v = evaluateEase(ease, i / 100.0f);
            EXPECT_GE(v, previous) << "at " << i / 100.0f;
            EXPECT_LE(v, 1.0f);
            previous = v;
        }
    }
}

}  // namespace
}  // namespace engine::testing
