/*
 * Feeds made-up rates and frame times to FpsTitle, with no window or real clock, and checks the
 * text it builds, how often that text changes and that the first frames give none.
 */
#include "app/fps_title.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace app {
namespace {

TEST(FpsTitleTest, FormatsTheRateToOneDecimal) {
    EXPECT_EQ(FpsTitle::format("Hammer Run", 59.96), "Hammer Run - 60.0 fps");
    EXPECT_EQ(FpsTitle::format("Hammer Run", 143.04), "Hammer Run - 143.0 fps");
    EXPECT_EQ(FpsTitle::format("x", 0.0), "x - 0.0 fps");
}

TEST(FpsTitleTest, ChangesAboutTwiceASecondWithTheMeasuredRate) {
    FpsTitle title("Hammer Run");
    std::vector<std::string> shown;
    std::vector<double> shownAt;
    for (int frame = 0; frame <= 3 * 60; ++frame) {
        const double t = 10.0 + frame / 60.0;
        if (const std::optional<std::string> text = title.frameEnded(t)) {
            shown.push_back(*text);
            shownAt.push_back(t);
        }
    }
    // The 181 frames span three seconds, so a half-second interval gives six titles at most. Five
    // also pass, because rounding in the frame times can push a refresh one frame late.
    ASSERT_GE(shown.size(), 5u);
    ASSERT_LE(shown.size(), 6u);
    EXPECT_GE(shownAt.front() - 10.0, FpsTitle::kRefreshSeconds - 1e-9);
    for (std::size_t i = 1; i < shownAt.size(); ++i)
        EXPECT_GE(shownAt[i] - shownAt[i - 1], FpsTitle::kRefreshSeconds - 1e-9);
    EXPECT_EQ(shown.back(), "Hammer Run - 60.0 fps");
}

TEST(FpsTitleTest, TheFirstFrameShowsNothing) {
    FpsTitle title("Hammer Run");
    EXPECT_EQ(title.frameEnded(3.0), std::nullopt);
    EXPECT_EQ(title.frameEnded(3.2), std::nullopt);
}

}  // namespace
}  // namespace app
