/*
 * Sends light impacts through the haptics system and checks what arrives at a recording device and
 * what the system counts. An impact is counted and passed on while vibration is enabled; while it
 * is disabled, neither happens. The count does not depend on a device being there.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/haptic_device.h"
#include "engine/kits/haptics/haptics.h"

namespace {

struct Buzz {
    float strength;
    int milliseconds;
};

// Records what reached it, through a list the test keeps after the device is handed over.
class RecordingDevice : public engine::HapticDevice {
  public:
    explicit RecordingDevice(std::vector<Buzz>& buzzes) : buzzes_(buzzes) {}
    void buzz(float strength, int milliseconds) override {
        buzzes_.push_back({strength, milliseconds});
    }

  private:
    // A reference and not a copy: the test gives the device away as a unique_ptr and afterwards
    // reads its own list.
    std::vector<Buzz>& buzzes_;
};

TEST(Haptics, ALightImpactReachesTheDeviceOnlyWhileVibrationIsOn) {
    engine::Engine engine;
    std::vector<Buzz> buzzes;
    engine::Haptics& haptics = engine::Haptics::of(engine);
    // Looking the system up again has to give the same object, or settings made through one
    // reference would be missing from the other.
    EXPECT_EQ(&haptics, engine::Haptics::find(engine));
    haptics.setDevice(std::make_unique<RecordingDevice>(buzzes));

    haptics.lightImpact();
    // Stops the test if nothing arrived, because the next lines read the first entry.
    ASSERT_EQ(buzzes.size(), 1u);
    EXPECT_EQ(buzzes[0].milliseconds, engine::Haptics::kLightImpactMilliseconds);
    EXPECT_GT(buzzes[0].strength, 0.0f);
    EXPECT_LE(buzzes[0].strength, 1.0f);

    haptics.setEnabled(false);
    haptics.lightImpact();
    haptics.lightImpact();
    EXPECT_EQ(buzzes.size(), 1u) << "vibration off: no call reaches the device";
    // Five impacts are asked for in this test. The first counts, the two made while disabled do
    // not, so the total is still 1 here and becomes 2 after the next one.
    EXPECT_EQ(haptics.lightImpacts(), 1);

    haptics.setEnabled(true);
    haptics.lightImpact();
    EXPECT_EQ(buzzes.size(), 2u);
    EXPECT_EQ(haptics.lightImpacts(), 2);
}

TEST(Haptics, WithoutADeviceImpactsAreStillCounted) {
    engine::Engine engine;
    engine::Haptics& haptics = engine::Haptics::of(engine);
    // Clears the device explicitly, so the result does not depend on whether the engine came with
    // one.
    haptics.setDevice(nullptr);
    EXPECT_FALSE(haptics.hasDevice());
    haptics.lightImpact();
    haptics.lightImpact();
    EXPECT_EQ(haptics.lightImpacts(), 2) << "a headless run counts what a phone would have felt";
}

}  // namespace
