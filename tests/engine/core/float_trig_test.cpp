// The program's float trigonometry must be the double functions rounded to float, on every C
// library: were the C library's own sinf back (a link order change, a new translation unit
// built with other flags), the browser build would play other runs than the native one.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>

namespace {

struct TrigCase {
    const char* name;
    float (*single)(float);
    double (*twice)(double);
    float lo;
    float hi;
};

TEST(FloatTrig, FloatFunctionsAreTheDoubleOnesRounded) {
    const TrigCase cases[] = {
        {"sin", [](float x) { return std::sin(x); }, [](double x) { return std::sin(x); }, -100,
         100},
        {"cos", [](float x) { return std::cos(x); }, [](double x) { return std::cos(x); }, -100,
         100},
        {"tan", [](float x) { return std::tan(x); }, [](double x) { return std::tan(x); }, -10, 10},
        {"asin", [](float x) { return std::asin(x); }, [](double x) { return std::asin(x); }, -1,
         1},
        {"acos", [](float x) { return std::acos(x); }, [](double x) { return std::acos(x); }, -1,
         1},
        {"atan", [](float x) { return std::atan(x); }, [](double x) { return std::atan(x); }, -50,
         50},
        {"atan2(x, 0.7)", [](float x) { return std::atan2(x, 0.7f); },
         [](double x) { return std::atan2(x, double(0.7f)); }, -5, 5},
    };
    std::mt19937 bits(3);
    for (const TrigCase& c : cases) {
        int mismatches = 0;
        for (int i = 0; i < 20000; ++i) {
            // volatile: a constant argument would be folded by the compiler, not computed here.
            volatile float x = c.lo + (c.hi - c.lo) * static_cast<float>(bits() >> 8) / 16777216.0f;
            if (c.single(x) != static_cast<float>(c.twice(x)))
                ++mismatches;
        }
        EXPECT_EQ(mismatches, 0) << c.name;
    }
}

TEST(FloatTrig, SineAndCosineTogetherAgreeWithEachAlone) {
    // The compiler may turn a sinf and cosf of one angle into one sincosf call.
    std::mt19937 bits(4);
    for (int i = 0; i < 20000; ++i) {
        volatile float x = static_cast<float>(bits() >> 8) / 16777216.0f * 200.0f - 100.0f;
        const float s = std::sin(x);
        const float c = std::cos(x);
        EXPECT_EQ(s, static_cast<float>(std::sin(static_cast<double>(x))));
        EXPECT_EQ(c, static_cast<float>(std::cos(static_cast<double>(x))));
    }
}

}  // namespace
