/*
 * Checks what a flying blade does to the things it touches: it cuts tagged obstacles into hulls,
 * splits rollers, breaks on the ground, wins on score planes and bounces off ceilings. Most of the
 * checks call the blade's trigger and collision handlers directly with prepared colliders, so the
 * physics step does not decide when a contact happens; one test lets real contacts do it. Some
 * effects show as soon as the handler returns and others only after the next frame, and the tests
 * pin down which is which. Gold, tips and the player's state come from the shared fixture.
 */
#include <gtest/gtest.h>

#include <glm/gtx/quaternion.hpp>
#include <string>

#include "engine/kits/fracture/blast.h"
#include "engine/kits/fracture/fracture_object.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/sphere_collider.h"
#include "game/props/auto_destroy.h"
#include "game/props/auto_rotate.h"
#include "game/props/obstacle.h"
#include "game/props/slice_test.h"
#include "tests/game/props/slicing_fixture.h"

using namespace game;

namespace {

using engine::SceneObject;
using engine::Vec3;
using namespace slicing_testing;

// A layer apart from kObstacleLayer, so contacts between the blade and obstacles can be switched
// off for the direct handler calls and back on for the test with real contacts.
constexpr int kBladeLayer = 12;

/// The blade: a body without gravity, a sphere, a spinning child, and a fractured copy waiting
/// far below with two pieces and a blast.
class ObstacleSlicingTest : public SlicingTest {
  protected:
    ObstacleSlicingTest() {
        // Hulls and the blade pass through each other here, so launch speeds can be read back
        // exactly.
        engine.layers().setCollides(kObstacleLayer, kObstacleLayer, false);
        // Without this the physics step could report the same contact a second time, on top of the
        // handler calls the tests make themselves.
        engine.layers().setCollides(kBladeLayer, kObstacleLayer, false);
    }

    // Builds the blade and its fractured copy and runs one frame, so components have started
    // before a test calls a handler. The blade cuts across its right axis: rightAxis (0, 1, 0)
    // gives a level cut. Each call overwrites the blade, body, spinner, copy and blast pointers,
    // so a test that needs an earlier blade must keep the returned reference.
    SliceTest& addBlade(const Vec3& position, const Vec3& rightAxis = {1, 0, 0}) {
        SceneObject& b = scene().createObject("Blade");
        b.setLayer(kBladeLayer);
        b.node().setPosition(position);
        b.node().setRotation(glm::rotation(engine::kRight, glm::normalize(rightAxis)));
        bladeBody = &b.addComponent<engine::Rigidbody>();
        bladeBody->setUseGravity(false);
        b.addComponent<engine::SphereCollider>().setRadius(0.2f);
        SceneObject& spin = scene().createObject("Spin", &b.node());
        // The tilt makes the spinning child's pose differ from the blade's own, so a test can tell
        // which of the two the copy takes over.
        spin.node().setLocalEulerAngles({0, 0, 30});
        spinner = &spin.addComponent<AutoRotate>();
        blade = &b.addComponent<SliceTest>();

        SceneObject& c = scene().createObject("Blade Copy");
        c.node().setPosition({0, -50, 0});
        // The pieces are 0.4 wide and centred at -0.5 and 0.5, which leaves a gap of 0.6 between
        // them, so they do not start out overlapping.
        for (float x : {-0.5f, 0.5f}) {
            SceneObject& piece = scene().createObject("Piece", &c.node());
            piece.node().setLocalPosition({x, 0, 0});
            piece.node().setLocalScale(Vec3(0.4f));
            piece.addComponent<engine::MeshFilter>().setSharedMesh(cube);
            piece.addComponent<engine::MeshRenderer>().setSharedMaterial(wood);
        }
        blast = &scene().createObject("Blast", &c.node()).addComponent<engine::Blast>();
        copy = &c.addComponent<engine::FractureObject>();
        // Linked before the frame below, so the blade already knows its copy when it first runs.
        blade->fracturedCopy = engine::Ref<engine::FractureObject>(copy);
        frames(1);
        return *blade;
    }

    /// A sliceable unit cube under a course node at (0, 0, 10).
    SceneObject& addSliceable(const std::string& tag, const Vec3& local = {1, 1, 0},
                              const Vec3& scale = {0.5f, 2, 0.5f}) {
        // Made once and then shared by the targets of a test. Its offset makes local and world
        // positions differ: the default target stands at (1, 1, 10) in the world.
        if (!course)
            course = &scene().createObject("Course");
        course->node().setPosition({0, 0, 10});
        SceneObject& o = addMeshObject("Target", tag, &course->node());
        o.node().setLocalPosition(local);
        o.node().setLocalScale(scale);
        return o;
    }

    // The object must have a collider, as the result is dereferenced without a check.
    engine::Collider& colliderOf(SceneObject& o) { return *o.getComponent<engine::Collider>(); }

    /// A static collider to land on.
    SceneObject& addLanding(const std::string& tag, const std::string& name) {
        SceneObject& o = scene().createObject(name);
        o.setTag(tag);
        o.addComponent<engine::BoxCollider>();
        return o;
    }
    // A hand-made contact with just the collider and the impulse filled in; the other fields keep
    // their defaults. Both the tag and the name of the landing object are reached through the
    // collider.
    static engine::Collision collisionWith(SceneObject& o, const Vec3& impulse = Vec3(0)) {
        engine::Collision c;
        c.collider = o.getComponent<engine::Collider>();
        c.impulse = impulse;
        return c;
    }

    // Set by addBlade and null before it. The scene owns the objects, so these pointers are stale
    // once a test destroys the blade or its copy.
    SliceTest* blade = nullptr;
    engine::Rigidbody* bladeBody = nullptr;
    AutoRotate* spinner = nullptr;
    engine::FractureObject* copy = nullptr;
    engine::Blast* blast = nullptr;
    // Created by the first addSliceable call. A hull that is not launched stays under this node,
    // while launched hulls become roots.
    SceneObject* course = nullptr;
};

TEST_F(ObstacleSlicingTest, EachSlicingTagLaunchesTheHullsItsOwnWay) {
    struct Case {
        const char* tag;
        bool lowerFlies;
    };
    const Case cases[] = {{"FixedPencil", false}, {"Obstacle", true}, {"Fruit", true}};
    auto inside = std::make_shared<engine::Material>();
    // Gold and tips are not reset between rows, so the expected totals grow by one with each cut.
    int paid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        SceneObject& target = addSliceable(c.tag);
        target.addComponent<Obstacle>().sliceMaterial = inside;
        // Position and scale are read before the cut, because the target is destroyed by the time
        // they are compared.
        const Vec3 where = target.node().position();
        const Vec3 scale = target.node().lossyScale();
        // The blade's right axis points up: a level cut, 0.3 above the middle.
        SliceTest& b = addBlade(where + Vec3(0, 0.3f, 0), {0, 1, 0});
        const engine::Ref<SceneObject> targetRef(target);

        // The target is 2 high and centred at y = 1, so the blade at y = 1.3 leaves an upper hull
        // of 0.7 and a lower one of 1.3.
        b.onTriggerEnter(colliderOf(target));
        ++paid;
        frames(1);
        EXPECT_FALSE(targetRef) << "the cut object is gone";

        SceneObject* upper = root("Target Upper Hull");
        ASSERT_NE(upper, nullptr);
        // The place of the lower hull depends on the tag: a launched one is looked up among the
        // scene roots, a standing one under the course.
        SceneObject* lower = c.lowerFlies
                                 ? root("Target Lower Hull")
                                 : &course->node().find("Target Lower Hull")->sceneObject();
        ASSERT_NE(lower, nullptr);
        for (SceneObject* hull : {upper, lower}) {
            EXPECT_EQ(hull->layer(), kObstacleLayer);
            const auto* collider = hull->getComponent<engine::MeshCollider>();
            ASSERT_NE(collider, nullptr);
            EXPECT_TRUE(collider->convex());
            ASSERT_NE(hull->getComponent<AutoDestroy>(), nullptr);
            EXPECT_EQ(hull->getComponent<AutoDestroy>()->minY, SliceTest::kCleanUpHeight);
            expectNear(hull->node().lossyScale(), scale);
            // Slot 1 holds the cut face, which must show the obstacle's slice material.
            EXPECT_EQ(hull->getComponent<engine::MeshRenderer>()->sharedMaterials()[1], inside);
        }
        ASSERT_NE(upper->getComponent<engine::Rigidbody>(), nullptr);
        expectNear(upper->getComponent<engine::Rigidbody>()->velocity(), {6, 0, 0});
        if (c.lowerFlies) {
            ASSERT_NE(lower->getComponent<engine::Rigidbody>(), nullptr);
            expectNear(lower->getComponent<engine::Rigidbody>()->velocity(), {-6, 0, 0});
        } else {
            EXPECT_EQ(lower->getComponent<engine::Rigidbody>(), nullptr) << "it stays standing";
            expectNear(lower->node().position(), where);
            // Half a cut object that merely had not begun to fall would pass the check above; 30
            // more frames show that it really stands.
            frames(30);
            expectNear(lower->node().position(), where);
        }
        EXPECT_EQ(UserModel::Instance().Gold(), paid);
        EXPECT_EQ(DataManager::levelGainGold, paid);
        ASSERT_EQ(tips.size(), static_cast<std::size_t>(paid));
        EXPECT_EQ(tips.back().text, "+1");
        // The tip appears at the object's position, not at the blade, which is 0.3 higher.
        expectNear(tips.back().at, where);

        // The next row looks hulls up by the same names, so the old ones have to go first. The
        // copy is a root of its own and would outlive the blade.
        for (SceneObject* o : {upper, lower, &b.sceneObject(), &copy->sceneObject()})
            scene().destroy(*o);
        frames(1);
    }
}

TEST_F(ObstacleSlicingTest, HeavierHullsStillLeaveAtTheSameSpeed) {
    SceneObject& target = addSliceable("Obstacle");
    target.addComponent<Obstacle>();
    // Off-centre: one hull much bigger than the other; both bodies get the default mass, and the
    // impulse is scaled by whatever mass the body has.
    SliceTest& b = addBlade(target.node().position() + Vec3(0, 0.8f, 0), {0, 1, 0});
    b.onTriggerEnter(colliderOf(target));
    auto* upperBody = root("Target Upper Hull")->getComponent<engine::Rigidbody>();
    // The mass is changed between the cut and the next frame, and the speed must still be 6 m/s.
    // The cut at 0.8 above the middle leaves hulls of 0.2 and 1.8.
    upperBody->setMass(5.0f);
    frames(1);
    expectNear(upperBody->velocity(), {6, 0, 0});
}

TEST_F(ObstacleSlicingTest, TheCutFaceTakesTheObjectsOwnMaterialWhenTheSceneGivesNone) {
    SceneObject& target = addSliceable("Fruit");
    Obstacle& obstacle = target.addComponent<Obstacle>();
    SliceTest& b = addBlade(target.node().position(), {0, 1, 0});
    // The frame run by addBlade has given the obstacle time to fill its empty slice material from
    // the renderer.
    EXPECT_EQ(obstacle.sliceMaterial, wood) << "filled before the first frame";
    b.onTriggerEnter(colliderOf(target));
    const auto* r = root("Target Upper Hull")->getComponent<engine::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterials()[1], wood);
}

TEST_F(ObstacleSlicingTest, NothingIsCutOrPaidWithoutAnObstacleOffTheMeshOrForOtherTags) {
    SliceTest& b = addBlade({0, 0, 0}, {0, 1, 0});
    SceneObject& bare = addSliceable("Obstacle", {0, 0, 0});  // no Obstacle component
    SceneObject& far = addSliceable("FixedPencil", {0, 50, 0});
    far.addComponent<Obstacle>();
    SceneObject& other = addSliceable("Untagged", {0, 0, 0});
    other.addComponent<Obstacle>();
    // The blade now stands at the centre of both bare and other, so its plane passes through them.
    // Only the missing component and the wrong tag can be the reason that they stay whole.
    b.node().setPosition(bare.node().position());
    b.onTriggerEnter(colliderOf(bare));
    b.onTriggerEnter(colliderOf(other));
    b.onTriggerEnter(colliderOf(far));  // the blade is 50 m below it: the plane misses
    frames(2);
    for (SceneObject* o : {&bare, &far, &other})
        EXPECT_FALSE(o->isDestroying());
    EXPECT_EQ(root("Target Upper Hull"), nullptr);
    EXPECT_EQ(UserModel::Instance().Gold(), 0);
    EXPECT_EQ(DataManager::levelGainGold, 0);
    EXPECT_TRUE(tips.empty());
}

TEST_F(ObstacleSlicingTest, ARollerSplitsIntoItsHalvesWithAFixedImpulse) {
    SliceTest& b = addBlade({0, 0, 0});
    SceneObject& roller = scene().createObject("Roller");
    roller.setTag("Roller");
    roller.setLayer(kObstacleLayer);
    roller.node().setPosition({0, 1, 20});
    roller.addComponent<engine::BoxCollider>().setIsTrigger(true);
    SceneObject& frame = scene().createObject("frame", &roller.node());
    // "right" holds its mesh one level down; "left" draws itself, deeper in the tree.
    SceneObject& right = scene().createObject("right", &frame.node());
    right.node().setLocalPosition({0.5f, 0, 0});
    SceneObject& rightMesh = addMeshObject("mesh", "Untagged", &right.node());
    // Both halves start on layer 0, so finding them on kObstacleLayer later proves that the
    // roller's layer was handed over.
    rightMesh.setLayer(0);
    SceneObject& left = addMeshObject("left", "Untagged", &frame.node());
    left.setLayer(0);
    left.node().setLocalPosition({-0.5f, 0, 0});
    const Vec3 rightAt = rightMesh.node().position(), leftAt = left.node().position();

    const engine::Ref<SceneObject> rollerRef(roller);
    // Detaching happens inside the handler, with no frame in between, and keeps the world
    // positions, so the halves do not jump when they lose their parents.
    b.onTriggerEnter(colliderOf(roller));
    EXPECT_EQ(rightMesh.node().parent(), nullptr) << "detached";
    EXPECT_EQ(left.node().parent(), nullptr);
    expectNear(rightMesh.node().position(), rightAt);
    expectNear(left.node().position(), leftAt);
    auto* rightBody = rightMesh.getComponent<engine::Rigidbody>();
    auto* leftBody = left.getComponent<engine::Rigidbody>();
    ASSERT_NE(rightBody, nullptr);
    ASSERT_NE(leftBody, nullptr);
    // The impulse is not scaled by mass: a heavier half would move slower.
    leftBody->setMass(2.0f);
    frames(1);
    EXPECT_FALSE(rollerRef) << "the roller itself goes";
    for (SceneObject* half : {&rightMesh, &left}) {
        EXPECT_EQ(half->layer(), kObstacleLayer) << "the roller's layer";
        ASSERT_NE(half->getComponent<engine::MeshCollider>(), nullptr);
        EXPECT_TRUE(half->getComponent<engine::MeshCollider>()->convex());
        EXPECT_EQ(half->getComponent<AutoDestroy>()->minY, SliceTest::kCleanUpHeight);
    }
    EXPECT_NEAR(rightBody->velocity().x, 6.0f, 1e-3f);
    EXPECT_NEAR(leftBody->velocity().x, -6.0f, 1e-3f) << "mass 1 when the impulse was given, 6 m/s";
    EXPECT_EQ(UserModel::Instance().Gold(), 1);
    EXPECT_EQ(DataManager::levelGainGold, 1);
    ASSERT_EQ(tips.size(), 1u);
    expectNear(tips[0].at, {0, 1, 20});
}

// Splitting is all or nothing: when one half is absent or draws nothing, the other must not be
// detached or paid for. The final child count of 1 is the "right" half still in its place.
TEST_F(ObstacleSlicingTest, ARollerWithoutBothDrawnHalvesStaysWhole) {
    SliceTest& b = addBlade({0, 0, 0});
    SceneObject& roller = scene().createObject("Roller");
    roller.setTag("Roller");
    roller.addComponent<engine::BoxCollider>().setIsTrigger(true);
    addMeshObject("right", "Untagged", &roller.node());
    SceneObject& left = scene().createObject("left", &roller.node());  // draws nothing
    b.onTriggerEnter(colliderOf(roller));
    // Destruction is completed by the frame that follows, so the second call meets a roller that
    // has no "left" child.
    scene().destroy(left);
    frames(1);
    b.onTriggerEnter(colliderOf(roller));  // and now no "left" at all
    frames(1);
    EXPECT_FALSE(roller.isDestroying());
    EXPECT_EQ(roller.node().childCount(), 1);
    EXPECT_EQ(UserModel::Instance().Gold(), 0);
    EXPECT_TRUE(tips.empty());
}

TEST_F(ObstacleSlicingTest, TheFirstGroundContactBreaksTheBladeIntoItsCopy) {
    SliceTest& b = addBlade({3, 2, 1});
    SceneObject& ground = addLanding("Ground", "Ground");
    bladeBody->setVelocity({0, -4, 2});
    frames(3);
    // The spinner stops inside the handler, while the death, the swap to the copy and the blast's
    // release wait for the next frame.
    b.onCollisionEnter(collisionWith(ground));
    EXPECT_FALSE(spinner->enabled()) << "at once";
    EXPECT_TRUE(b.sceneObject().activeSelf()) << "the rest waits for the next frame";
    EXPECT_FALSE(copy->isDynamic());

    // Taken just before the swap. The blade still moves at about 4.5 m/s during that frame, which
    // is why the copy's position is compared with a slack of 0.2.
    const Vec3 bladeAt = b.node().position();
    // The copy takes the rotation of the spinning child, not that of the blade's root, so the
    // break shows no jump in pose.
    const engine::Quat spinPose = spinner->node().rotation();
    frames(1);
    EXPECT_EQ(player->GetState(), Actor::State::Dead);
    EXPECT_FALSE(b.sceneObject().activeSelf());
    EXPECT_TRUE(copy->isDynamic());
    EXPECT_NEAR(glm::length(copy->node().position() - bladeAt), 0.0f, 0.2f)
        << "the copy stands where the blade was";
    EXPECT_LT(engine::angleBetween(copy->node().rotation(), spinPose), 1.0f);
    EXPECT_EQ(blast->node().parent(), nullptr) << "the blast is taken out of the copy";
    EXPECT_EQ(blast->explosions(), 0);
    // No explosion 56 frames after the contact and exactly one after 66: the blast is delayed and
    // goes off once.
    frames(55);
    EXPECT_EQ(blast->explosions(), 0) << "a second after the break";
    frames(10);
    EXPECT_EQ(blast->explosions(), 1);
}

TEST_F(ObstacleSlicingTest, AScorePlaneWinsWithItsNameAsTheMultiplier) {
    SliceTest& b = addBlade({0, 0, 0});
    bladeBody->setVelocity({1, 2, 3});
    SceneObject& two = addLanding("ScorePlane", "2");
    SceneObject& five = addLanding("ScorePlane", "5");
    b.onCollisionEnter(collisionWith(two));
    b.onCollisionEnter(collisionWith(five));  // before the next frame: the last one stands
    // The multiplier is written at once, so 5 replaces 2 before the win is carried out on the next
    // frame.
    EXPECT_EQ(DataManager::goldMult, 5);
    EXPECT_FALSE(winEffect->activeSelf());
    frames(1);
    EXPECT_EQ(player->GetState(), Actor::State::Win);
    EXPECT_TRUE(winEffect->activeSelf());
    EXPECT_FALSE(spinner->enabled());
    EXPECT_TRUE(bladeBody->isKinematic());
    const Vec3 landed = b.node().position();
    // A kinematic body ignores the velocity it was given at the start, so the blade stays where it
    // landed.
    frames(30);
    expectNear(b.node().position(), landed);

    // Landed: the ground no longer breaks it.
    b.onCollisionEnter(collisionWith(addLanding("Ground", "Ground")));
    frames(2);
    EXPECT_TRUE(b.sceneObject().activeSelf());
    EXPECT_EQ(player->GetState(), Actor::State::Win);
    EXPECT_FALSE(copy->isDynamic());
}

TEST_F(ObstacleSlicingTest, AScorePlaneNamedOtherwiseDoesNothing) {
    SliceTest& b = addBlade({0, 0, 0});
    // The whole name has to be a number: letters before or after the digits and a leading space
    // are refused, and so is 99999999999, which does not fit a 32-bit int.
    for (const char* name : {"x5", "5x", "", " 5", "99999999999"}) {
        SCOPED_TRACE(name);
        b.onCollisionEnter(collisionWith(addLanding("ScorePlane", name)));
    }
    frames(2);
    EXPECT_EQ(DataManager::goldMult, 1);
    EXPECT_FALSE(winEffect->activeSelf());
    EXPECT_TRUE(spinner->enabled());
    EXPECT_FALSE(bladeBody->isKinematic());
}

TEST_F(ObstacleSlicingTest, ACeilingThrowsTheBladeBackWithItsImpulseOnceMore) {
    SliceTest& b = addBlade({0, 0, 0});
    bladeBody->setVelocity({0, 0, 5});
    b.onCollisionEnter(collisionWith(addLanding("Ceil", "Ceil"), {0, -3, 0}));
    frames(1);
    // The contact's impulse is added to the current velocity: (0, 0, 5) + (0, -3, 0). The wall's
    // (0, 0, -9) below would turn z into -4 if it counted.
    expectNear(bladeBody->velocity(), {0, -3, 5});
    b.onCollisionEnter(collisionWith(addLanding("Wall", "Wall"), {0, 0, -9}));
    frames(1);
    SCOPED_TRACE("other tags add nothing");
    expectNear(bladeBody->velocity(), {0, -3, 5});
}

TEST_F(ObstacleSlicingTest, ContactsInTheWorldReachTheBlade) {
    // Flying along +X into a trigger obstacle, then down onto the ground.
    engine.layers().setCollides(kBladeLayer, kObstacleLayer, true);
    // Local z = -10 cancels the course's 10, so the cube stands at (2, 0, 0), right in the blade's
    // path. The sphere of radius 0.2 reaches its near face at x = 1.3, after 0.13 s at 10 m/s.
    SceneObject& target = addSliceable("Obstacle", {2, 0, -10}, Vec3(1));
    target.addComponent<Obstacle>();
    SliceTest& b = addBlade({0, 0, 0}, {0, 1, 0});
    bladeBody->setVelocity({10, 0, 0});
    SceneObject& ground = addLanding("Ground", "Ground");
    ground.node().setPosition({0, -3, 0});
    // The ground's top is at y = -2.5 and it reaches from -10 to 10 in x, so it lies under the
    // blade wherever the cut happened.
    ground.getComponent<engine::BoxCollider>()->setSize({20, 1, 20});
    for (int i = 0; i < 30 && UserModel::Instance().Gold() == 0; ++i)
        frames(1);
    EXPECT_EQ(UserModel::Instance().Gold(), 1) << "cut on the way";
    // The blade has no gravity, so it has to be sent down by hand. Both loops are bounded, so a
    // missed contact fails the checks instead of hanging.
    bladeBody->setVelocity({0, -10, 0});
    for (int i = 0; i < 60 && player->GetState() != Actor::State::Dead; ++i)
        frames(1);
    EXPECT_EQ(player->GetState(), Actor::State::Dead);
    EXPECT_FALSE(b.sceneObject().activeSelf());
}

TEST_F(ObstacleSlicingTest, ASecondContactWithAnObjectAlreadyCutPaysNothing) {
    SceneObject& target = addSliceable("Obstacle");
    target.addComponent<Obstacle>();
    SliceTest& b = addBlade(target.node().position(), {0, 1, 0});
    b.onTriggerEnter(colliderOf(target));
    // The target still exists here, since its removal waits for the next frame; the blade has to
    // notice by itself that it was already cut. A second cut would show as four hulls and two
    // gold.
    b.onTriggerEnter(colliderOf(target));  // its second collider, in the same step
    frames(1);
    EXPECT_EQ(UserModel::Instance().Gold(), 1);
    int hulls = 0;
    for (engine::Node* n : scene().roots())
        hulls += n->sceneObject().name().find("Hull") != std::string::npos ? 1 : 0;
    EXPECT_EQ(hulls, 2);
}

}  // namespace
