// The ragdoll kit: joints that hold a built pose or hang limp, limits, projection, the puppet's
// modes, and joints whose bodies come and go.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/kits/ragdoll/puppet.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {
namespace {

/// A small world for one case: bones are boxes 0.6 m long along their local X, centred on their
/// node (where a body's centre of mass is); joints sit at a bone's -X end.
struct Rig {
    Engine engine;
    Scene& scene = engine.scene();

    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i)
            engine.tick(Time::kFixedDeltaTime);
    }

    SceneObject& bone(const std::string& name, const Vec3& position, bool kinematic,
                      Node* parent = nullptr) {
        SceneObject& o = scene.createObject(name, parent);
        o.node().setPosition(position);
        auto& box = o.addComponent<BoxCollider>();
        box.setSize({0.6f, 0.1f, 0.1f});
        o.addComponent<Rigidbody>().setIsKinematic(kinematic);
        return o;
    }

    static ConfigurableJoint& joint(SceneObject& child, SceneObject* parent, float twist,
                                    float swing1, float swing2) {
        auto& j = child.addComponent<ConfigurableJoint>();
        j.anchor = {-0.3f, 0, 0};
        if (parent)
            j.connectedBody = parent->getComponent<Rigidbody>();
        j.twistLimit = {-twist, twist};
        j.swingLimit1 = swing1;
        j.swingLimit2 = swing2;
        return j;
    }
};

/// A puppet whose arm of two bones sticks out along +X from a pinned root (kinematic, not a
/// bone), 0.6 m per bone.
struct ArmRig : Rig {
    SceneObject& puppetObject = scene.createObject("puppet");
    Puppet& puppet = puppetObject.addComponent<Puppet>();
    SceneObject& root = bone("root", {-0.3f, 2, 0}, true, &puppetObject.node());
    SceneObject& upper = bone("upper", {0.3f, 2, 0}, false, &puppetObject.node());
    SceneObject& lower = bone("lower", {0.9f, 2, 0}, false, &puppetObject.node());

    ArmRig() {
        joint(upper, &root, 80, 80, 80);
        joint(lower, &upper, 80, 80, 80);
        puppet.bones = {upper.getComponent<Rigidbody>(), lower.getComponent<Rigidbody>()};
    }

    /// The end of the forearm in world space.
    Vec3 tip() const { return lower.node().transformPoint({0.3f, 0, 0}); }
};

TEST(PuppetTest, AnAlivePuppetHoldsItsPoseUnderGravityAndADeadOneSags) {
    struct Case {
        PuppetState state;
        float minDrop, maxDrop;  // metres the tip of the 1.2 m arm falls in 2 s
    };
    // Alive, the drives give a little under the arm's weight (a few degrees) and no more.
    for (const Case c :
         {Case{PuppetState::Alive, 0.0f, 0.1f}, Case{PuppetState::Dead, 0.5f, 3.0f}}) {
        SCOPED_TRACE(c.state == PuppetState::Alive ? "alive" : "dead");
        ArmRig rig;
        rig.puppet.setState(c.state);
        const Vec3 start = rig.tip();
        rig.step(100);
        const float drop = start.y - rig.tip().y;
        EXPECT_GE(drop, c.minDrop);
        EXPECT_LE(drop, c.maxDrop);
        // Either way the arm stays in one piece.
        for (ConfigurableJoint* j : rig.puppet.joints()) {
            EXPECT_TRUE(j->isActing());
            EXPECT_LT(j->anchorGap(), 0.02f);
        }
    }
}

TEST(PuppetTest, JointLimitsStopALimpBone) {
    // A single limp bone sticking out sideways falls until its swing limit stops it.
    for (const float limit : {20.0f, 45.0f}) {
        SCOPED_TRACE(limit);
        Rig rig;
        SceneObject& pin = rig.bone("pin", {-0.3f, 2, 0}, true);
        SceneObject& arm = rig.bone("arm", {0.3f, 2, 0}, false);
        ConfigurableJoint& j = Rig::joint(arm, &pin, 5, 5, limit);
        rig.step(150);
        // Falling turns +X toward -Y.
        const Vec3 along = arm.node().rotation() * Vec3(1, 0, 0);
        const float below = std::asin(-along.y) * 180.0f / 3.14159265f;
        EXPECT_NEAR(below, limit, 3.0f);
        EXPECT_NEAR(std::abs(j.angles().z), limit, 3.0f);
        EXPECT_LT(j.anchorGap(), 0.02f);
    }
}

TEST(PuppetTest, ProjectionPutsAStretchedOrOverbentJointBackTogether) {
    struct Case {
        const char* name;
        JointProjectionMode mode;
        Vec3 pull;          // the child is moved by this much...
        float turnDegrees;  // ...and turned by this much about Z, in one go
        bool together;      // within the tolerance after one step
    };
    const Case cases[] = {
        {"stretched, projected", JointProjectionMode::PositionAndRotation, {1, 0.5f, 0}, 0, true},
        {"stretched, solver only", JointProjectionMode::None, {1, 0.5f, 0}, 0, false},
        {"overbent, projected", JointProjectionMode::PositionAndRotation, {0, 0, 0}, 90, true},
        {"overbent, solver only", JointProjectionMode::None, {0, 0, 0}, 90, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        PhysicsWorld::of(rig.engine).setGravity(Vec3(0));
        SceneObject& parent = rig.bone("parent", {-0.3f, 0, 0}, true);
        SceneObject& child = rig.bone("child", {0.3f, 0, 0}, false);
        ConfigurableJoint& j = Rig::joint(child, &parent, 10, 10, 10);
        j.setProjectionMode(c.mode);
        j.projectionDistance = 0.05f;
        j.projectionAngle = 5;
        rig.step();
        ASSERT_TRUE(j.isActing());
        ASSERT_LT(j.anchorGap(), 1e-3f);

        child.node().setPosition(child.node().position() + c.pull);
        child.node().setRotation(angleAxis(c.turnDegrees, Vec3(0, 0, 1)) * child.node().rotation());
        rig.step();
        const float gap = j.anchorGap();
        const float bend = std::abs(j.angles().z);
        if (c.together) {
            EXPECT_LE(gap, 0.05f);
            EXPECT_LE(bend, 10.0f + 5.0f);
            // The node shows the projected pose after the same step.
            EXPECT_LT(glm::length(child.node().position() - Vec3(0.3f, 0, 0)), 0.1f);
        } else {
            EXPECT_TRUE(gap > 0.05f || bend > 15.0f) << "gap " << gap << " bend " << bend;
        }
    }
}

TEST(PuppetTest, DisabledBonesFollowTheirNodesAndComeBackWhenDisabledAgain) {
    ArmRig rig;
    Puppet& puppet = rig.puppet;
    puppet.setState(PuppetState::Dead);
    puppet.setMode(PuppetMode::Disabled);
    const Vec3 builtTip = rig.tip();
    rig.step(50);
    EXPECT_TRUE(rig.upper.getComponent<Rigidbody>()->isKinematic());
    EXPECT_NEAR(glm::length(rig.tip() - builtTip), 0, 1e-4f);

    // Kinematic bones go where the puppet goes.
    rig.puppetObject.node().setPosition({0, 1, 0});
    rig.step(2);
    EXPECT_NEAR(glm::length(rig.tip() - (builtTip + Vec3(0, 1, 0))), 0, 1e-4f);
    EXPECT_NEAR(glm::length(rig.upper.getComponent<Rigidbody>()->position() - Vec3(0.3f, 3, 0)), 0,
                1e-4f);

    // Simulated, dead: it sags. The pinned root is not a bone and stays kinematic.
    puppet.setMode(PuppetMode::Active);
    EXPECT_FALSE(rig.upper.getComponent<Rigidbody>()->isKinematic());
    EXPECT_TRUE(rig.root.getComponent<Rigidbody>()->isKinematic());
    rig.step(60);
    EXPECT_LT(rig.tip().y, builtTip.y + 1 - 0.5f);

    // Disabled again: back in the built pose, and it stays there.
    puppet.setMode(PuppetMode::Disabled);
    rig.step(30);
    EXPECT_NEAR(glm::length(rig.tip() - (builtTip + Vec3(0, 1, 0))), 0, 1e-3f);
}

TEST(PuppetTest, AJointOutlivesItsBodiesLeavingAndKeepsItsRestPose) {
    ArmRig rig;
    Puppet& puppet = rig.puppet;
    puppet.setState(PuppetState::Alive);
    rig.step(2);
    ConfigurableJoint* elbow = rig.lower.getComponent<ConfigurableJoint>();
    ASSERT_TRUE(elbow->isActing());

    // The parent's body leaves the world: the joint lets go at once and comes back with it.
    rig.upper.setActive(false);
    EXPECT_FALSE(elbow->isActing());
    rig.step(5);
    rig.upper.setActive(true);
    rig.step(1);
    EXPECT_TRUE(elbow->isActing());
    rig.step(50);
    EXPECT_LT(elbow->anchorGap(), 0.02f);
    EXPECT_LT(glm::length(elbow->angles()), 5.0f);

    // A destroyed parent ends the joint for good: the forearm does not stick to the world.
    rig.scene.destroy(rig.upper);
    rig.step(1);
    EXPECT_FALSE(elbow->isActing());
    const float before = rig.lower.node().position().y;
    rig.step(20);
    EXPECT_FALSE(elbow->isActing());
    EXPECT_LT(rig.lower.node().position().y, before - 0.1f);

    // Its own body going away (and the engine going with joints still in place) is fine too.
    rig.lower.getComponent<Rigidbody>()->setEnabled(false);
    rig.step(1);
    EXPECT_FALSE(elbow->isActing());
}

}  // namespace
}  // namespace engine
