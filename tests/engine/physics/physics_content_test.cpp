// The physics components as content sets them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/character_mover.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/register_physics.h"
#include "engine/render/render_loaders.h"
#include "physics_fixture.h"

namespace engine::testing {
namespace {

// Turns JSON text into live scene objects by parsing it to a template and instantiating that, then
// checks both the values the components report and how they act in the physics world. The
// constructor fills the registry and the library first, because parsing is handed both. These
// members are built after the base fixture's engine and destroyed before it, so the engine and its
// scene are torn down when registry and library are already gone.
class PhysicsContentTest : public PhysicsTest {
  protected:
    PhysicsContentTest() {
        registerPhysicsComponents(registry);
        // MeshCollider names its mesh by a path, so even a physics test needs the render loaders
        // in the library.
        addRenderLoaders(library);
    }
    // The template dies when this returns, while the object made from it stays in the scene, so a
    // test can keep the reference.
    SceneObject& build(const char* json) {
        const Template t = parseTemplate(json, "Test.json", registry, engine.layers(), &library);
        return *instantiate(t, scene);
    }

    ComponentRegistry registry;
    ContentLibrary library{HR_FIXTURES_DIR};
};

// The values are picked to be told apart: a swapped or skipped field shows up as a wrong number in
// the getters below.
TEST_F(PhysicsContentTest, EveryComponentTakesItsSceneFields) {
    SceneObject& root = build(R"({
        "name": "Blade", "position": [0, 4, 0],
        "components": [
            {"Rigidbody": {"mass": 2.5, "drag": 0.5, "angularDrag": 1, "useGravity": false,
                           "isKinematic": true, "constraints": ["FreezePositionZ",
                           "FreezeRotationX"], "collisionDetectionMode": "ContinuousSpeculative"}},
            {"BoxCollider": {"isTrigger": true, "center": [0, 1, 0], "size": [2, 3, 4]}},
            {"SphereCollider": {"radius": 0.25, "center": [1, 0, 0]}},
            {"CapsuleCollider": {"radius": 0.2, "height": 1.5, "direction": 2}},
            {"MeshCollider": {"convex": true, "sharedMesh": "Primitives/Cube"}}
        ],
        "children": [{"name": "Legs", "components": [
            {"CharacterMover": {"center": [0, 1, 0], "radius": 0.4, "height": 1.8,
                                "stepOffset": 0.2, "slopeLimit": 30, "skinWidth": 0.05,
                                "minMoveDistance": 0}}]}]
    })");
    auto& rb = *root.getComponent<Rigidbody>();
    // Exact comparison is meant: a number such as 0.2 has no exact binary form, so the loaded
    // value must round to the same float as the literal.
    EXPECT_EQ(rb.mass(), 2.5f);
    EXPECT_EQ(rb.drag(), 0.5f);
    EXPECT_EQ(rb.angularDrag(), 1);
    EXPECT_FALSE(rb.useGravity());
    EXPECT_TRUE(rb.isKinematic());
    // The file gives the constraints as a list of names, which must end up or-ed into one flag
    // value whatever their order.
    EXPECT_EQ(rb.constraints(),
              RigidbodyConstraints::FreezePositionZ | RigidbodyConstraints::FreezeRotationX);
    EXPECT_EQ(rb.collisionDetectionMode(), CollisionDetectionMode::ContinuousSpeculative);

    auto& boxC = *root.getComponent<BoxCollider>();
    EXPECT_TRUE(boxC.isTrigger());
    EXPECT_EQ(boxC.center(), Vec3(0, 1, 0));
    EXPECT_EQ(boxC.size(), Vec3(2, 3, 4));
    EXPECT_EQ(root.getComponent<SphereCollider>()->radius(), 0.25f);
    EXPECT_EQ(root.getComponent<SphereCollider>()->center(), Vec3(1, 0, 0));
    auto& capsule = *root.getComponent<CapsuleCollider>();
    EXPECT_EQ(capsule.radius(), 0.2f);
    EXPECT_EQ(capsule.height(), 1.5f);
    EXPECT_EQ(capsule.direction(), 2);
    auto& mesh = *root.getComponent<MeshCollider>();
    EXPECT_TRUE(mesh.convex());
    // Stops the test here when the mesh did not load, since the next line dereferences it.
    ASSERT_NE(mesh.sharedMesh(), nullptr);
    EXPECT_GT(mesh.sharedMesh()->vertexCount(), 0);

    auto& legs = *root.node().find("Legs")->sceneObject().getComponent<CharacterMover>();
    EXPECT_EQ(legs.center(), Vec3(0, 1, 0));
    EXPECT_EQ(legs.radius(), 0.4f);
    EXPECT_EQ(legs.height(), 1.8f);
    EXPECT_EQ(legs.stepOffset(), 0.2f);
    EXPECT_EQ(legs.slopeLimit(), 30);
    EXPECT_EQ(legs.skinWidth(), 0.05f);
    EXPECT_EQ(legs.minMoveDistance(), 0);

    // And they work: the trigger box (centre raised by 1, 3 m tall) sits between y 3.5 and 6.5.
    auto hit = world.raycast({0, 10, 0}, {0, -1, 0}, 20, kAllLayers);
    ASSERT_TRUE(hit);
    // The other shapes on the object lie lower on this ray: the CharacterMover's capsule, for one,
    // tops out at 4 + 1 + 0.9 = 5.9, under the box's 6.5.
    EXPECT_EQ(hit->collider.get(), &boxC);
    EXPECT_NEAR(hit->point.y, 6.5f, 1e-3f);
    EXPECT_EQ(hit->rigidbody.get(), &rb);
}

TEST_F(PhysicsContentTest, ABodyShownLaterStartsWithTheVelocityItsFileGives) {
    SceneObject& root = build(R"({
        "name": "Launcher", "children": [{
            "name": "Blade", "active": false, "position": [0, 10, 0],
            "components": [
                {"Rigidbody": {"useGravity": false, "velocity": [3, 0, 0],
                               "angularVelocity": [0, 2, 0]}},
                {"BoxCollider": {"size": [1, 0.1, 1]}}]}]
    })");
    SceneObject& blade = root.node().children().at(0)->sceneObject();
    // These ten steps must leave no trace, neither motion nor loss of the velocity the file gave.
    step(10);
    EXPECT_FLOAT_EQ(blade.node().position().x, 0.0f) << "nothing moves while it waits";

    blade.setActive(true);
    step(30);
    auto& body = *blade.getComponent<Rigidbody>();
    EXPECT_NEAR(body.velocity().x, 3.0f, 1e-3f);
    EXPECT_NEAR(body.angularVelocity().y, 2.0f, 0.1f) << "less what the angular drag takes";
    // Speed times the 30 steps since activation. Had the 10 waiting steps counted too, the
    // distance would be a third longer.
    EXPECT_NEAR(blade.node().position().x, 3.0f * 30 * Time::kFixedDeltaTime, 0.06f);
}

}  // namespace
}  // namespace engine::testing
