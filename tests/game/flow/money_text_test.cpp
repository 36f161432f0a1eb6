/*
 * Checks how whole amounts become text and how a large number is scaled down to a short value with
 * a unit suffix. The tests are table-driven and share no state. Balancing changes a number in
 * place, so the plain text is checked on a separate one first.
 */
#include <gtest/gtest.h>

#include <climits>

#include "game/flow/money_text.h"

using namespace game;

namespace {

TEST(MoneyTextTest, FormatMoneyGroupsByThreesBelowTheLimit) {
    const struct {
        // Grouping stops once the magnitude reaches 2100000000, so 2099999999 gets commas and the
        // next value up is plain digits, with the same bound for negatives.
        int n;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1234567, "1,234,567"},
        {-1, "-1"},
        {-999, "-999"},
        {-123456, "-123,456"},
        {-1234567, "-1,234,567"},
        {2099999999, "2,099,999,999"},
        {-2099999999, "-2,099,999,999"},
        {2100000000, "2100000000"},
        {-2100000000, "-2100000000"},
        {INT_MAX, "2147483647"},
        {INT_MIN, "-2147483648"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FloatExtensions::FormatMoney(c.n), c.text) << c.n;
}

TEST(MoneyTextTest, BigNumberTextAndBalancing) {
    EXPECT_EQ(BigNumber(1234567, 0, 1000).ToString(), "1,234,567");
    BigNumber b(1234567, 0, 1000);
    // 1234567 / 1000 is 1234, and 1234 / 1000 is 1: two steps, hence unit 2.
    b.BlanceUints();
    EXPECT_EQ(b.number, 1);
    EXPECT_EQ(b.uints, 2);
    EXPECT_EQ(b.GetUintStr(), "M");

    const struct {
        int uints;
        const char* suffix;
    } suffixes[] = {{0, ""}, {1, "K"}, {2, "M"}, {3, "B"}, {4, "T"}, {5, ""}, {-1, ""}};
    for (const auto& s : suffixes)
        EXPECT_EQ(BigNumber(1, s.uints, 1000).GetUintStr(), s.suffix);
}

TEST(MoneyTextTest, BalancingEndsForAnyThreshold) {
    // A threshold of zero or below would never be reached by dividing; it must still end.
    for (int threshold : {0, -5, 1}) {
        BigNumber b(INT_MIN, 0, threshold);
        b.BlanceUints();
        EXPECT_EQ(b.number, 0) << threshold;
    }
    // Already below the threshold, so no step is taken.
    BigNumber small(999, 0, 1000);
    small.BlanceUints();
    EXPECT_EQ(small.number, 999);
    EXPECT_EQ(small.uints, 0);
}

}  // namespace
