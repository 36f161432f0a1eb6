// The trail renderer's points: sampled from the node once a frame while emitting, aged out after
// `time`, cleared on request; its bounds; its scene-set fields.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/register_render_ui.h"
#include "tests/engine/render/print_values.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace engine::testing {
namespace {

constexpr float kFrame = 0.1f;  // ten frames a second keep the ages easy to count

class TrailRendererTest : public ::testing::Test {
  protected:
    // The limit falls between frame counts: at 0.1 s a frame, a point three frames old (0.3 s)
    // stays and one four frames old (0.4 s) goes, so rounding in the clock cannot tip a case.
    TrailRendererTest() { trail.time = 0.35f; }

    /// One frame after moving the node to (x, 0, 0).
    void frameAt(float x) {
        // The move has to come before the tick, because the tick is what samples the node.
        obj.node().setPosition({x, 0, 0});
        e.tick(kFrame);
    }
    std::vector<float> xs() const {
        std::vector<float> out;
        for (const TrailRenderer::Point& p : trail.points())
            out.push_back(p.position.x);
        return out;
    }

    // Declaration order matters here: the object is made in the engine's scene and the trail on
    // that object, so the engine must be constructed first.
    Engine e;
    SceneObject& obj = e.scene().createObject("Trail");
    TrailRenderer& trail = obj.addComponent<TrailRenderer>();
};

TEST_F(TrailRendererTest, KeepsOnePointAFrameUntilItIsOlderThanItsTime) {
    for (float x : {1.0f, 2.0f, 3.0f})
        frameAt(x);
    EXPECT_THAT(xs(), ElementsAre(1, 2, 3)) << "oldest first, at the node's world position";
    frameAt(4);
    frameAt(5);
    // After five frames the ages run 0.4, 0.3, 0.2, 0.1 and 0 s, so just the first point has gone.
    EXPECT_THAT(xs(), ElementsAre(2, 3, 4, 5)) << "0.4 s old is past 0.35 s";
    const double now = e.time().time();
    EXPECT_DOUBLE_EQ(trail.points().back().timestamp, now);
}

TEST_F(TrailRendererTest, StopsSamplingWhenNotEmittingAndAgesOutWhatItHas) {
    frameAt(1);
    frameAt(2);
    trail.emitting = false;
    frameAt(3);
    EXPECT_THAT(xs(), ElementsAre(1, 2));
    // These four frames bring the clock to 0.7 s. The points taken at 0.1 and 0.2 s are then 0.6
    // and 0.5 s old, both past the limit.
    for (int i = 0; i < 4; ++i)
        frameAt(9);
    EXPECT_THAT(trail.points(), IsEmpty());
    trail.emitting = true;
    frameAt(7);
    EXPECT_THAT(xs(), ElementsAre(7));
}

TEST_F(TrailRendererTest, ClearStartsAgainFromWhereTheNodeIs) {
    frameAt(1);
    frameAt(2);
    trail.clear();
    EXPECT_THAT(trail.points(), IsEmpty());
    // Clearing leaves emission on, so the very next frame adds a point, and the old positions 1
    // and 2 do not come back.
    frameAt(3);
    EXPECT_THAT(xs(), ElementsAre(3));
}

TEST_F(TrailRendererTest, AnInactiveTrailTakesNoPoints) {
    frameAt(1);
    obj.setActive(false);
    frameAt(2);
    EXPECT_THAT(xs(), ElementsAre(1));
}

TEST_F(TrailRendererTest, BoundsHoldEveryPointWithHalfTheWidthAround) {
    obj.node().setPosition({4, 5, 6});
    // With no points the box has zero size and sits at the node, which gives callers a usable
    // position.
    EXPECT_EQ(trail.worldBounds(), (Bounds{{4, 5, 6}, {0, 0, 0}})) << "no points yet";
    trail.width = 0.5f;
    obj.node().setPosition({0, 1, 0});
    e.tick(kFrame);
    obj.node().setPosition({2, 1, -4});
    e.tick(kFrame);
    const Bounds b = trail.worldBounds();
    // The points are (0, 1, 0) and (2, 1, -4), and half of 0.5 is added on each axis: the lowest y
    // is 1 - 0.25 = 0.75 and the lowest z is -4 - 0.25 = -4.25. The earlier place (4, 5, 6) is not
    // included because no frame ran there.
    EXPECT_THAT(b.min(), VecNear(Vec3(-0.25f, 0.75f, -4.25f), 1e-6f));
    EXPECT_THAT(b.max(), VecNear(Vec3(2.25f, 1.25f, 0.25f), 1e-6f));
}

TEST(TrailRendererContentTest, TheSceneSetsItsFields) {
    Engine e;
    ComponentRegistry registry;
    registerRenderAndUiComponents(registry);
    const Template t = parseTemplate(R"({"name": "Trail", "components": [{"TrailRenderer": {
        "time": 0.4, "width": 0.2, "color": [1, 0, 0, 0.5], "emitting": false,
        "shadowCastingMode": "Off"}}]})",
                                     "trail.json", registry, e.layers());
    SceneObject* o = instantiate(t, e.scene());
    ASSERT_NE(o, nullptr);
    const auto* trail = o->getComponent<TrailRenderer>();
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->time, 0.4f);
    EXPECT_EQ(trail->width, 0.2f);
    EXPECT_EQ(trail->color, Color(1, 0, 0, 0.5f));
    EXPECT_FALSE(trail->emitting);
    EXPECT_EQ(trail->shadowCastingMode(), ShadowCastingMode::Off);
}

}  // namespace
}  // namespace engine::testing
