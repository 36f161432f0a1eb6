// A TV with cord shown in a doorway: the door's rise lets its plug drop, the next raise takes
// the TV and its plug away.
#include <gtest/gtest.h>

#include <memory>

#include "engine/assets/component_registry.h"
#include "engine/assets/template_parser.h"
#include "engine/kits/register_kits.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/register_render_ui.h"
#include "game/props/tv.h"
#include "game/register_components.h"
#include "tests/game/course/course_fixture.h"

using namespace game;

namespace {

using course_testing::CourseTest;

class DoorTvTest : public CourseTest {
  protected:
    DoorTvTest() : door(addDoor(nullptr)) {
        engine::registerRenderAndUiComponents(registry);
        engine::registerKitComponents(registry);
        engine::registerPhysicsComponents(registry);
        game::registerComponents(registry);
        // Level 2 is a TV whose 0.5 m cord hangs from its back to a plug.
        controller->barterGoods[1] = std::make_shared<const engine::Template>(engine::parseTemplate(
            R"({"name": "Goods2", "components": [
                  {"BoxCollider": {"isTrigger": true, "size": [0.4, 0.3, 0.3]}},
                  {"Tv": {"plugRig": "./Plug", "rope": "./Cord"}}],
                "children": [
                  {"name": "Cord", "components": [
                    {"ParticleRope": {"enabled": false, "points": [[0, 0, 0.15], [0, 0, 0.65]],
                      "resolution": 20, "thickness": 0.02,
                      "pins": [{"particle": 0, "collider": "Goods2", "offset": [0, 0, 0.15]},
                               {"particle": -1, "collider": "Goods2/Plug"}]}}]},
                  {"name": "Plug", "position": [0, 0, 0.65], "components": [
                    {"Rigidbody": {"isKinematic": true, "mass": 0.1}},
                    {"BoxCollider": {"size": [0.05, 0.05, 0.05]}}, "Plug"]}]})",
            "in-code TV", registry, engine.layers()));
        door.node().setLocalPosition({0, 0.5f, 20});
        frames(1);
    }
    /// The TV shown in the right doorway (level 2), or null.
    Tv* shownTv() {
        engine::Node* item = door.GetGoodsByDoorwayName("doorwayRight");
        return item ? item->sceneObject().getComponent<Tv>() : nullptr;
    }

    engine::ComponentRegistry registry;
    Door& door;
};

TEST_F(DoorTvTest, ThePlugDropsHalfASecondAfterTheRiseAndGoesWithTheNextOffer) {
    door.Appear(false, 1, 2);
    Tv* tv = shownTv();
    ASSERT_NE(tv, nullptr);
    engine::Ref<engine::Rigidbody> plug = tv->plugRig;
    ASSERT_TRUE(plug);

    frames(20);  // risen after a third of a second
    frames(27);  // 0.45 s later
    EXPECT_TRUE(plug->isKinematic()) << "still riding with the TV";
    EXPECT_FALSE(tv->rope->enabled());
    frames(6);
    EXPECT_FALSE(plug->isKinematic());
    EXPECT_TRUE(tv->rope->isSimulated());
    EXPECT_EQ(plug->node().parent(), nullptr);

    frames(120);
    const engine::Vec3 socket = tv->node().transformPoint({0, 0, 0.15f});
    EXPECT_LT(plug->node().position().y, socket.y - 0.3f) << "dangling below the TV";
    EXPECT_LT(glm::length(plug->node().position() - socket), 0.5f * 1.05f) << "on its cord";

    door.Appear(false, 1, 2);  // the next offer replaces the TV
    frames(1);
    EXPECT_FALSE(plug) << "destroyed with its TV";
}

}  // namespace
