// The figure goods: its set-up before the first frame, the pick-up that limps the puppet and
// pulls the handle into the hand, and the level-1 goods template hanging from a moving hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/open_content.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/ragdoll/puppet.h"
#include "engine/kits/register_kits.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"
#include "engine/ui/register_render_ui.h"
#include "game/course/barter_goods.h"
#include "game/flow/common.h"
#include "game/props/follow.h"
#include "game/props/ragdoll.h"
#include "game/register_components.h"

using namespace game;

namespace {

using engine::ConfigurableJoint;
using engine::JointProjectionMode;
using engine::PuppetMode;
using engine::PuppetState;
using engine::SceneObject;
using engine::Vec3;

// Two step sizes are used: kFrame for frames() and kStep where a test moves the hand or counts
// physics steps itself.
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kStep = 0.02f;

float distance(const Vec3& a, const Vec3& b) {
    return glm::length(a - b);
}

/// A figure of two bones hanging from its handle "Sphere (1)": spine from the handle, pelvis
/// from the spine; the puppet disabled and alive, as a doorway shows it.
class RagdollTest : public ::testing::Test {
  protected:
    engine::Engine engine;
    // Refers into the engine above, so it has to stay declared after it.
    engine::Scene& scene = engine.scene();

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }

    // The position is in world space although the object has a parent: the spine at y = 2.15 under
    // the puppet at y = 2 ends up with local y = 0.15.
    SceneObject& part(const std::string& name, SceneObject& parent, const Vec3& at) {
        SceneObject& o = scene.createObject(name, &parent.node());
        o.node().setPosition(at);
        return o;
    }

    // The parent must already have its Rigidbody, or the joint gets no connected body. The anchor
    // is in the child's space and the two axes must not be parallel.
    ConfigurableJoint& joint(SceneObject& child, SceneObject& parent, const Vec3& anchor) {
        auto& j = child.addComponent<ConfigurableJoint>();
        j.connectedBody = parent.getComponent<engine::Rigidbody>();
        j.anchor = anchor;
        j.axis = {0, 1, 0};
        j.secondaryAxis = {1, 0, 0};
        return j;
    }

    /// `followOffset` none: the handle has no Follow.
    Ragdoll& build(JointProjectionMode pelvisProjection, std::optional<Vec3> followOffset) {
        // Built from the handle downwards, because each joint needs the body of the part above it.
        // Every call repoints the fixture's pointers to the new figure.
        figure = &scene.createObject("Figure");
        figure->node().setPosition({0, 2, 0});
        SceneObject& handle = part("Sphere (1)", *figure, {0, 2.3f, 0});
        handle.addComponent<engine::SphereCollider>().setRadius(0.03f);
        // Kinematic, so the handle carries the chain instead of falling with it.
        handle.addComponent<engine::Rigidbody>().setIsKinematic(true);
        if (followOffset)
            handle.addComponent<Follow>().offset = *followOffset;

        SceneObject& puppetObject = part("Puppet", *figure, {0, 2, 0});
        spine = &part("Bip001 Spine", puppetObject, {0, 2.15f, 0});
        spine->addComponent<engine::BoxCollider>().setSize({0.2f, 0.2f, 0.1f});
        spine->addComponent<engine::Rigidbody>();
        pelvis = &part("Bip001 Pelvis", puppetObject, {0, 1.98f, 0});
        pelvis->addComponent<engine::BoxCollider>().setSize({0.18f, 0.1f, 0.1f});
        pelvis->addComponent<engine::Rigidbody>();
        // The spine's anchor lies at 2.15 + 0.15 = 2.3, exactly at the handle, and the pelvis
        // pivots at 1.98 + 0.085 = 2.065, at the lower edge of the spine's box. The joints
        // therefore start without a gap.
        joint(*spine, handle, {0, 0.15f, 0});
        joint(*pelvis, *spine, {0, 0.085f, 0}).setProjectionMode(pelvisProjection);

        puppet = &puppetObject.addComponent<engine::Puppet>();
        puppet->bones = {spine->getComponent<engine::Rigidbody>(),
                         pelvis->getComponent<engine::Rigidbody>()};
        puppet->setMode(PuppetMode::Disabled);
        puppet->setState(PuppetState::Alive);
        // Added last and given its puppet before any frame runs, so set-up finds the finished
        // chain. The caller has to tick once before relying on handPoint.
        Ragdoll& r = figure->addComponent<Ragdoll>();
        r.puppet = puppet;
        return r;
    }

    // These belong to the scene and describe the latest build() only; after the figure is
    // destroyed they are stale until the next call.
    SceneObject* figure = nullptr;
    SceneObject* spine = nullptr;
    SceneObject* pelvis = nullptr;
    engine::Puppet* puppet = nullptr;
};

// Both pelvis modes are tried because one alone would not show that set-up leaves the pelvis as it
// was built: a pelvis forced to the same mode as the spine would pass the second row.
TEST_F(RagdollTest, SetUpFindsTheHandleAndProjectsEveryJointButThePelvis) {
    for (const JointProjectionMode pelvisMode :
         {JointProjectionMode::None, JointProjectionMode::PositionAndRotation}) {
        SCOPED_TRACE(static_cast<int>(pelvisMode));
        Ragdoll& ragdoll = build(pelvisMode, Vec3(0, 0.5f, 0));
        EXPECT_FALSE(ragdoll.isCanPickUp);
        // The handle is found by its name during the first frame, not when the component is added.
        EXPECT_FALSE(ragdoll.handPoint);
        frames(1);
        ASSERT_TRUE(ragdoll.handPoint);
        EXPECT_EQ(ragdoll.handPoint->sceneObject().name(), "Sphere (1)");
        EXPECT_EQ(spine->getComponent<ConfigurableJoint>()->projectionMode(),
                  JointProjectionMode::PositionAndRotation);
        EXPECT_EQ(pelvis->getComponent<ConfigurableJoint>()->projectionMode(), pelvisMode);
        scene.destroy(*figure);
        // Lets the removal finish before the next row builds a figure with the same names.
        frames(1);
    }
}

TEST_F(RagdollTest, PickUpLimpsThePuppetAndPullsTheHandleIntoTheHand) {
    struct Case {
        const char* name;
        std::optional<Vec3> followOffset;
        // Where the handle comes to rest in the hand's space: the negated Follow offset, so (0,
        // 0.5, 0) gives (0, -0.5, 0), or the hand's origin without a Follow.
        Vec3 endLocal;
    };
    const Case cases[] = {
        {"offset (0, 0.5, 0)", Vec3(0, 0.5f, 0), Vec3(0, -0.5f, 0)},
        {"no Follow", std::nullopt, Vec3(0, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ragdoll& ragdoll = build(JointProjectionMode::None, c.followOffset);
        SceneObject& hand = scene.createObject("hand");
        hand.node().setPosition({3, 1.5f, 1});
        // The hand is turned and set apart from the figure, so a mix-up of local and world space
        // would show in the resting position.
        hand.node().setEulerAngles({0, 90, 0});
        frames(2);
        engine::Node* handle = ragdoll.handPoint.get();
        ASSERT_NE(handle, nullptr);

        // As the runner does it: the item leaves its holder, the handle goes under the hand.
        figure->node().setParent(nullptr, true);
        // Keeping the world pose leaves the handle away from the hand at first, so there is a
        // distance for the pull to cover.
        handle->setParent(&hand.node(), true);
        ragdoll.PickUpByPlayer(&hand.node());
        EXPECT_EQ(puppet->mode(), PuppetMode::Active);
        EXPECT_EQ(puppet->state(), PuppetState::Dead);
        EXPECT_TRUE(handle->sceneObject().getComponent<engine::Rigidbody>()->isKinematic());
        // With no drive torque the joints stop holding a pose and the figure hangs limp.
        for (const ConfigurableJoint* j : puppet->joints())
            EXPECT_EQ(j->driveTorque(), 0.0f);
        for (engine::Rigidbody* bone :
             {spine->getComponent<engine::Rigidbody>(), pelvis->getComponent<engine::Rigidbody>()})
            EXPECT_FALSE(bone->isKinematic());

        // The pull takes 0.5 s: after 15 frames the handle must not have arrived, which rules out
        // a jump, and after 31 (0.517 s) it must be there.
        frames(15);  // 0.25 s: on the way
        EXPECT_GT(distance(handle->localPosition(), c.endLocal), 0.05f);
        frames(16);  // past 0.5 s
        EXPECT_LT(distance(handle->localPosition(), c.endLocal), 1e-3f);
        EXPECT_EQ(handle->parent(), &hand.node());

        // The limp figure came along and hangs below the handle, in one piece.
        frames(60);
        EXPECT_LT(distance(spine->node().position(), handle->position()), 0.6f);
        EXPECT_LT(spine->node().position().y, handle->position().y);
        for (const ConfigurableJoint* j : puppet->joints())
            EXPECT_LT(j->anchorGap(), 0.05f);

        // The handle moved out of the figure and under the hand, so removing the figure alone
        // would leave it behind.
        scene.destroy(*figure);
        scene.destroy(handle->sceneObject());
        scene.destroy(hand);
        frames(1);
    }
}

TEST_F(RagdollTest, AHandleCarriedOutBeforeTheFirstFrameIsKept) {
    Ragdoll& ragdoll = build(JointProjectionMode::None, std::nullopt);
    SceneObject& hand = scene.createObject("hand");
    engine::Node* handle = Common::seekChildByName(&figure->node(), "Sphere (1)");
    ASSERT_NE(handle, nullptr);
    handle->setParent(&hand.node(), true);
    // The handle is no longer below the figure, so a search there would not find it. Set-up must
    // respect a handPoint that is already filled.
    ragdoll.handPoint = engine::Ref<engine::Node>(handle);
    frames(1);
    EXPECT_EQ(ragdoll.handPoint.get(), handle);
}

TEST_F(RagdollTest, AFigureWithoutPuppetOrHandleIsPickedUpWithoutHarm) {
    SceneObject& bare = scene.createObject("Bare");
    Ragdoll& ragdoll = bare.addComponent<Ragdoll>();
    frames(1);
    EXPECT_FALSE(ragdoll.handPoint);
    // No puppet, no handle and a null hand all at once. The 40 frames (0.67 s) run past the 0.5 s
    // pull, so that its later steps are covered too.
    ragdoll.PickUpByPlayer(nullptr);
    frames(40);
}

/// The level-1 goods template, loaded from the game's content as the doors load it.
class FigureGoodsContentTest : public ::testing::Test {
  protected:
    // Component types and asset loaders are registered before openContent, which works with the
    // registry and the library they fill.
    FigureGoodsContentTest() : library(std::string(HR_SOURCE_DIR) + "/content") {
        engine::registerRenderAndUiComponents(registry);
        engine::registerPhysicsComponents(registry);
        engine::registerKitComponents(registry);
        game::registerComponents(registry);
        engine::addRenderAndUiLoaders(library);
        engine::addKitLoaders(library);
        engine::openContent(engine, library, registry);
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }

    engine::Engine engine;
    engine::ComponentRegistry registry;
    engine::ContentLibrary library;
};

TEST_F(FigureGoodsContentTest, TheFigureStandsInItsHolderAndHangsInOnePieceFromARunningHand) {
    SceneObject& holder = engine.scene().createObject("Item Holder");
    // The figure is shown under a holder away from the origin, so the still-standing check also
    // covers the parent's offset.
    holder.node().setPosition({1.5f, 1.3f, 15});
    SceneObject* made = engine::instantiate(*library.load<engine::Template>("Goods/Goods1"),
                                            engine.scene(), &holder.node());
    ASSERT_NE(made, nullptr);
    ASSERT_NE(made->getComponent<BarterGoods>(), nullptr);
    Ragdoll* ragdoll = made->getComponent<Ragdoll>();
    ASSERT_NE(ragdoll, nullptr);
    ASSERT_TRUE(ragdoll->puppet);
    EXPECT_TRUE(ragdoll->isCanPickUp);
    EXPECT_EQ(made->layer(), engine.scene().layers().nameToLayer("Enemy"));

    // Shown: kinematic, standing still in its built pose.
    frames(2);
    // Filled by the two frames above; the handle is needed below for the hand-over.
    ASSERT_TRUE(ragdoll->handPoint);
    const std::vector<ConfigurableJoint*> joints = ragdoll->puppet->joints();
    // Guards the loops that follow, which would pass without testing anything if the list were
    // empty.
    ASSERT_GE(joints.size(), 6u);
    std::vector<Vec3> built;
    for (const ConfigurableJoint* j : joints)
        built.push_back(j->node().position());
    // One second of standing may move no bone by more than 0.1 mm, so the physics must not act on
    // the figure before it is picked up.
    frames(60);
    for (std::size_t i = 0; i < joints.size(); ++i)
        EXPECT_LT(distance(joints[i]->node().position(), built[i]), 1e-4f);
    // The template projects its pelvis joint too, so every joint is projected.
    for (const ConfigurableJoint* j : joints)
        EXPECT_EQ(j->projectionMode(), JointProjectionMode::PositionAndRotation);

    // Taken: the hand runs forward at 8 m/s for 2 s, swerving from side to side, moved once per
    // physics step as the runner is; then it stands still for 1.5 s.
    SceneObject& hand = engine.scene().createObject("model2");
    hand.node().setPosition({1.5f, 0, 14});
    // The same hand-over as in a run: first the item leaves its holder, then the handle goes under
    // the hand, and only then is the pick-up called.
    made->node().setParent(nullptr, true);
    engine::Node* handle = ragdoll->handPoint.get();
    handle->setParent(&hand.node(), true);
    ragdoll->PickUpByPlayer(&hand.node());
    float widestGap = 0;
    // 175 steps are 3.5 s. The cap at step 100 stops t at 2 s, with the hand at z = 14 + 16 = 30,
    // and the other 75 steps are the 1.5 s of standing still.
    for (int i = 0; i < 175; ++i) {
        const float t = static_cast<float>(std::min(i, 100)) * kStep;
        hand.node().setPosition({1.5f + std::sin(t * 3), 0, 14 + 8 * t});
        // The runner spins its model once at every pick-up.
        hand.node().setEulerAngles(
            {0, std::min(static_cast<float>(i) * kStep / 0.4f, 1.0f) * 360, 0});
        engine.tick(kStep);
        for (const ConfigurableJoint* j : joints) {
            // The widest gap over the whole run is kept, because a joint torn open for a moment
            // would have closed again by the end.
            widestGap = std::max(widestGap, j->anchorGap());
            // Nothing flies off or drops to the road.
            EXPECT_LT(distance(j->node().position(), handle->position()), 1.0f)
                << j->sceneObject().name() << " at step " << i;
            EXPECT_GT(j->node().position().y, 0.4f) << j->sceneObject().name() << " at step " << i;
        }
    }
    EXPECT_LT(widestGap, 0.05f);
    // The hand is at y = 0, so this is the handle's resting height in the hand.
    EXPECT_NEAR(handle->position().y, 1.45f, 1e-3f);
    for (const ConfigurableJoint* j : joints)
        EXPECT_LT(j->node().position().y, handle->position().y) << j->sceneObject().name();
}

TEST_F(FigureGoodsContentTest, AThrownFigureFliesInOnePieceLandsAndCanBeCarriedAgain) {
    SceneObject& road = engine.scene().createObject("Road");
    // The box is 1 high and centred at -0.5, which puts the road's surface at y = 0.
    road.node().setPosition({0, -0.5f, 0});
    road.addComponent<engine::BoxCollider>().setSize({40, 1, 200});
    SceneObject& hand = engine.scene().createObject("model2");
    SceneObject* made = engine::instantiate(*library.load<engine::Template>("Goods/Goods1"),
                                            engine.scene(), &hand.node());
    ASSERT_NE(made, nullptr);
    Ragdoll* ragdoll = made->getComponent<Ragdoll>();
    frames(2);
    engine::Node* handle = ragdoll->handPoint.get();
    ASSERT_NE(handle, nullptr);
    made->node().setParent(nullptr, true);
    handle->setParent(&hand.node(), true);
    ragdoll->PickUpByPlayer(&hand.node());
    // One second, so the 0.5 s pull is over and the throw starts from the carried position.
    frames(60);

    // Knocked away as the runner throws it: free, heavy, at three times the running speed.
    handle->setParent(nullptr, true);
    auto* body = handle->sceneObject().getComponent<engine::Rigidbody>();
    body->setMass(100);
    // Made dynamic before the push, since a kinematic body is not moved by forces. VelocityChange
    // ignores the mass of 100, so the handle leaves at 24 m/s.
    body->setIsKinematic(false);
    body->addForce({0, 0, 24}, engine::ForceMode::VelocityChange);
    body->setCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);
    // The list is used again after the second pick-up, which must leave the joints in place.
    const std::vector<ConfigurableJoint*> joints = ragdoll->puppet->joints();
    // Four seconds of flight, landing and sliding, checked at each step so that a brief break or a
    // fall through the road is noticed. The 0.05 below the surface allows for shallow contact
    // overlap.
    for (int i = 0; i < 200; ++i) {
        engine.tick(kStep);
        for (const ConfigurableJoint* j : joints) {
            EXPECT_LT(distance(j->node().position(), handle->position()), 1.0f)
                << j->sceneObject().name() << " at step " << i;
            EXPECT_GT(j->node().position().y, -0.05f)
                << j->sceneObject().name() << " at step " << i;
        }
    }
    EXPECT_GT(handle->position().z, 5.0f);
    EXPECT_LT(handle->position().y, 0.3f) << "it came down on the road";

    // Run into and carried again.
    SceneObject& again = engine.scene().createObject("model2");
    // The second hand starts 1 m behind the handle and keeps its world pose at the hand-over, so
    // the pull has to work again from a new distance.
    again.node().setPosition(handle->position() + Vec3(0, 0, -1));
    handle->setParent(&again.node(), true);
    ragdoll->PickUpByPlayer(&again.node());
    // The throw made the handle dynamic; the pick-up has to turn that back, or the handle would
    // fall out of the hand.
    EXPECT_TRUE(body->isKinematic());
    for (int i = 0; i < 200; ++i)
        engine.tick(kStep);
    // The same resting height of 1.45 as in the running test, now with the 0.7 forward as well, so
    // a second pick-up ends where a first one does.
    EXPECT_LT(distance(handle->localPosition(), Vec3(0, 1.45f, 0.7f)), 1e-3f);
    for (const ConfigurableJoint* j : joints) {
        EXPECT_LT(j->anchorGap(), 0.05f) << j->sceneObject().name();
        EXPECT_LT(j->node().position().y, handle->position().y) << j->sceneObject().name();
    }
}

}  // namespace
