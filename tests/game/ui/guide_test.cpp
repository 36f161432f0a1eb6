#include <gtest/gtest.h>

#include <string>

#include "engine/ui/image.h"
#include "game/ui/guide.h"
#include "tests/game/ui/ui_fixture.h"

using namespace game;

namespace {

using engine::Vec3;
using ui_testing::expectNear;
using ui_testing::UiTest;

class GuideTest : public UiTest {
  protected:
    Guide& addGuide(const char* type, float fingerX) {
        const std::string json = std::string(R"({"name": "Guide",
            "components": [{"Guide": {"navImage": "./nav", "fingerImage": "./finger",
                                      "guideType": ")") +
                                 type + R"("}}],
            "children": [
              {"name": "nav", "components": ["Image"]},
              {"name": "finger", "position": [)" +
                                 std::to_string(fingerX) + R"(, 30, 0],
               "components": ["Image"]}]})";
        return *build(json).getComponent<Guide>();
    }
    static engine::Node& finger(const Guide& g) { return g.fingerImage->node(); }
};

// Samples are taken on the plateaus of the loop, counted in 60 Hz frames from the first one.
TEST_F(GuideTest, HoldPressesInPlaceOnAnEndlessLoop) {
    Guide& guide = addGuide("Hold", 100);
    // One loop: grow to 1.5 in 0.5 s, wait 0.01 s, shrink to 1 in 0.5 s, wait 0.3 s (1.31 s).
    const struct {
        int frame;
        Vec3 scale;
    } samples[] = {
        {30, {1.5f, 1.5f, 0}},   // 0.5 s, grown
        {70, {1, 1, 0}},         // 1.17 s, back and waiting
        {109, {1.5f, 1.5f, 0}},  // 1.82 s, grown in the second loop
        {140, {1, 1, 0}},        // 2.33 s
        {220, {1, 1, 0}},        // 3.67 s, third loop
    };
    int now = 0;
    for (const auto& s : samples) {
        SCOPED_TRACE(s.frame);
        frames(s.frame - now);
        now = s.frame;
        expectNear(finger(guide).localScale(), s.scale);
    }
    EXPECT_EQ(finger(guide).localPosition().x, 100.0f) << "a press does not move the finger";
}

TEST_F(GuideTest, SlideSwingsToTheMirroredXAndBack) {
    Guide& guide = addGuide("Slide", 120);
    // One loop: to -x0 in 1 s, wait 0.01 s, back to x0 in 1 s, wait 0.01 s (2.02 s).
    const struct {
        int frame;
        float x;
    } samples[] = {{60, -120}, {121, 120}, {242, 120}};
    int now = 0;
    for (const auto& s : samples) {
        SCOPED_TRACE(s.frame);
        frames(s.frame - now);
        now = s.frame;
        EXPECT_NEAR(finger(guide).localPosition().x, s.x, 1e-3f);
        EXPECT_FLOAT_EQ(finger(guide).localPosition().y, 30.0f);
    }
}

TEST_F(GuideTest, SlideFromTheCentreStaysButKeepsLooping) {
    Guide& guide = addGuide("Slide", 0);
    run(1.5f);
    EXPECT_EQ(finger(guide).localPosition().x, 0.0f);
    EXPECT_TRUE(guide.seq.isActive());
}

TEST_F(GuideTest, JoyHasNoAnimation) {
    Guide& guide = addGuide("Joy", 50);
    run(1.0f);
    EXPECT_TRUE(guide.seq.empty());
    EXPECT_EQ(finger(guide).localScale(), Vec3(1.0f));
    EXPECT_EQ(finger(guide).localPosition().x, 50.0f);
}

TEST_F(GuideTest, VisibilitySwitchesBothImagesAndTheLoopRunsOn) {
    Guide& guide = addGuide("Hold", 0);
    run(0.25f);
    guide.SetFingerVisiable(false);
    EXPECT_FALSE(guide.fingerImage->sceneObject().activeSelf());
    EXPECT_FALSE(guide.navImage->sceneObject().activeSelf());
    run(0.25f);
    guide.SetFingerVisiable(true);
    EXPECT_TRUE(guide.fingerImage->sceneObject().activeSelf());
    EXPECT_TRUE(guide.navImage->sceneObject().activeSelf());
    // Not restarted: the press reaches its peak at 0.5 s as it would have anyway.
    expectNear(finger(guide).localScale(), {1.5f, 1.5f, 0});
}

TEST_F(GuideTest, DestroyingTheGuideStopsTheLoop) {
    Guide& guide = addGuide("Hold", 0);
    run(0.25f);
    engine::SequenceHandle seq = guide.seq;
    engine::Ref<engine::Image> fingerImage = guide.fingerImage;
    fingerImage->node().setParent(nullptr);  // the finger outlives the guide
    scene().destroy(guide.sceneObject());
    frames(1);
    EXPECT_FALSE(seq.isActive());
    const Vec3 frozen = fingerImage->node().localScale();
    run(0.5f);
    EXPECT_EQ(fingerImage->node().localScale(), frozen);
}

}  // namespace
