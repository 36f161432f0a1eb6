// The person-like player's hand: it acts on what it saw a reaction time ago, with a small error.
#include <gtest/gtest.h>

#include <optional>

#include "app/person_hand.h"
#include "engine/core/random.h"

namespace {

using app::PersonHand;
constexpr double kFrame = 1.0 / 60.0;

/// Feeds `intended` every frame from `from` until the hand acts on it; the seconds it took.
double reactionTo(PersonHand& hand, engine::Random& random, std::optional<float> intended,
                  double from, std::optional<float>* aim = nullptr) {
    const std::optional<float> before = hand.follow(intended, from, random);
    for (double t = from + kFrame; t < from + 5.0; t += kFrame) {
        const std::optional<float> now = hand.follow(intended, t, random);
        if (now != before) {
            if (aim)
                *aim = now;
            return t - from;
        }
    }
    return -1.0;
}

TEST(PersonHand, ActsAfterAReactionTimeWithASmallError) {
    engine::Random random(3);
    PersonHand hand;
    double t = 0.0;
    for (const float wanted : {1.5f, -2.0f, 0.0f, 2.5f}) {
        SCOPED_TRACE(wanted);
        std::optional<float> aim;
        const double reaction = reactionTo(hand, random, wanted, t, &aim);
        EXPECT_GE(reaction, PersonHand::kMinReaction - kFrame);
        EXPECT_LE(reaction, PersonHand::kMaxReaction + kFrame);
        ASSERT_TRUE(aim.has_value());
        EXPECT_LE(std::abs(*aim - wanted), PersonHand::kMaxAimError + 1e-5f);
        t += 1.0;
    }
}

TEST(PersonHand, ADriftingTargetIsTheSameIntentionAndNothingLetsTheFingerRest) {
    engine::Random random(5);
    PersonHand hand;
    ASSERT_GT(reactionTo(hand, random, 1.0f, 0.0, nullptr), 0.0);
    const std::optional<float> aim = hand.follow(1.0f, 1.0, random);
    // A doorway that slides a little across the view as the road bends: the finger keeps on.
    EXPECT_EQ(hand.follow(1.0f + PersonHand::kSameIntention * 0.5f, 1.0 + kFrame, random), aim);
    std::optional<float> rest = 0.0f;
    EXPECT_GT(reactionTo(hand, random, std::nullopt, 2.0, &rest), 0.0);
    EXPECT_FALSE(rest.has_value()) << "no wish: the finger is held still";
}

TEST(PersonHand, TheSameSeedReactsTheSameAndANewSceneForgets) {
    const auto aims = [](std::uint64_t seed) {
        engine::Random random(seed);
        PersonHand hand;
        std::vector<std::optional<float>> seen;
        for (int frame = 0; frame < 240; ++frame)
            seen.push_back(hand.follow(frame < 120 ? 2.0f : -1.0f, frame * kFrame, random));
        return seen;
    };
    EXPECT_EQ(aims(9), aims(9));
    EXPECT_NE(aims(9), aims(10));

    engine::Random random(1);
    PersonHand hand;
    ASSERT_GT(reactionTo(hand, random, 2.0f, 0.0), 0.0);
    hand.reset();
    EXPECT_FALSE(hand.follow(2.0f, 1.0, random).has_value()) << "a new scene, a new reaction";
}

}  // namespace
