/*
 * Checks how a box answers two kinds of contact: a blade, which cuts it into two hulls only while
 * the runner attacks, and the shield, which starts the runner's swing. Contacts are handed
 * straight to the box's trigger handler, so the outcome depends on the tag, the position and the
 * player's state rather than on detected overlaps. Frames run afterwards let destruction and
 * impulses take effect. The engine, scene and player come from the slicing fixture.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/physics/mesh_collider.h"
#include "game/props/box.h"
#include "tests/game/props/slicing_fixture.h"

using namespace game;

namespace {

using engine::SceneObject;
using engine::Vec3;
using namespace slicing_testing;

/// A box on the road at (0, 1, 5), and the runner's weapon ("Slice") and shield zone
/// ("PlayerShield") as colliders under the runner.
class BoxTest : public SlicingTest {
  protected:
    BoxTest() {
        engine.layers().setCollides(0, 0, false);  // the halves pass through each other
        SceneObject& b = addMeshObject("Crate", "Untagged");
        b.node().setPosition({0, 1, 5});
        // The uneven scale matters later: the halves must come out with the same (2, 1, 1).
        b.node().setLocalScale({2, 1, 1});
        box = &b.addComponent<Box>();
        weapon = &scene().createObject("Sword", &player->node());
        weapon->setTag("Slice");
        // Only 0.2 from the box's centre, so a refused cut in the idle test cannot be blamed on a
        // blade that missed.
        weapon->node().setPosition({0.2f, 1, 5});
        weapon->addComponent<engine::BoxCollider>().setIsTrigger(true);
        shield = &scene().createObject("Shield", &player->node());
        shield->setTag("PlayerShield");
        shield->addComponent<engine::BoxCollider>().setIsTrigger(true);
        frames(1);
    }
    // Looks the collider up by its base type and dereferences it unchecked, so the object passed
    // in must carry one.
    void touch(SceneObject& o) { box->onTriggerEnter(*o.getComponent<engine::Collider>()); }

    Box* box = nullptr;
    SceneObject* weapon = nullptr;
    SceneObject* shield = nullptr;
};

// No upper body state is set here, so the contact meets the runner as the fixture left him.
TEST_F(BoxTest, AnIdleSwingLeavesTheBoxWhole) {
    touch(*weapon);
    frames(1);
    EXPECT_FALSE(box->sceneObject().isDestroying());
    EXPECT_EQ(root("Crate Upper Hull"), nullptr);
}

TEST_F(BoxTest, DuringTheAttackTheBoxIsCutAndTheHalvesThrownApartAlongTheBlade) {
    // The blade's right axis points along world Z here, not X.
    weapon->node().setRotation(engine::angleAxis(-90.0f, {0, 1, 0}));
    const Vec3 right = weapon->node().right();
    // The sign is left open, since the later checks use `right` itself and hold for either
    // direction along Z.
    ASSERT_NEAR(std::abs(right.z), 1.0f, 1e-5f);
    // 0.2 in front of the box's centre, so the cut is off the middle and the two halves differ in
    // size.
    weapon->node().setPosition({0, 1, 5.2f});
    player->SetUpperBodyState(Actor::UpperBodyState::Attack);
    // Turns false once the object is gone, which a raw pointer could not show.
    const engine::Ref<SceneObject> boxRef(box->sceneObject());
    auto* boxRenderer = box->sceneObject().getComponent<engine::MeshRenderer>();

    touch(*weapon);
    touch(*weapon);  // a second contact in the same step cuts nothing more
    int hulls = 0;
    // Counted over the roots by part of the name, because a lookup by full name would not reveal a
    // duplicate pair.
    for (engine::Node* n : scene().roots())
        hulls += n->sceneObject().name().find("Hull") != std::string::npos ? 1 : 0;
    EXPECT_EQ(hulls, 2);
    SceneObject* upper = root("Crate Upper Hull");
    SceneObject* lower = root("Crate Lower Hull");
    ASSERT_NE(upper, nullptr);
    ASSERT_NE(lower, nullptr);
    EXPECT_TRUE(boxRenderer->hasOwnMaterial(0));
    // Slot 1 holds the material of the cut face. It is compared before the next frame, while the
    // box's renderer still exists.
    const auto cutFace = upper->getComponent<engine::MeshRenderer>()->sharedMaterials()[1];
    EXPECT_EQ(cutFace, boxRenderer->drawnMaterial(0)) << "the box's own instance";
    auto* upperBody = upper->getComponent<engine::Rigidbody>();
    auto* lowerBody = lower->getComponent<engine::Rigidbody>();
    ASSERT_NE(upperBody, nullptr);
    ASSERT_NE(lowerBody, nullptr);
    lowerBody->setMass(4.0f);  // the same impulse moves a heavier half slower
    // Completes the box's destruction, so `box` and `boxRenderer` must not be used from here on.
    frames(1);
    EXPECT_FALSE(boxRef);
    expectNear(upperBody->velocity(), right * Box::kHalfImpulse);
    expectNear(lowerBody->velocity(), -right * Box::kHalfImpulse);
    for (SceneObject* half : {upper, lower}) {
        ASSERT_NE(half->getComponent<engine::MeshCollider>(), nullptr);
        EXPECT_TRUE(half->getComponent<engine::MeshCollider>()->convex());
        EXPECT_EQ(half->layer(), 0) << "no layer change";
        expectNear(half->node().lossyScale(), {2, 1, 1});
    }
    // The upper half is the part on the blade's right.
    const auto& m = *upper->getComponent<engine::MeshFilter>()->sharedMesh();
    // The dot product is the signed distance from the cutting plane. With `right` along +Z, a
    // corner at z 5.5 gives 0.3 and one at z 4.5 would give -0.7. Vertices on the cut give about
    // 0, hence the small negative tolerance.
    for (const Vec3& p : m.positions())
        EXPECT_GE(glm::dot(upper->node().transformPoint(p) - Vec3(0, 1, 5.2f), right), -1e-4f);
    EXPECT_EQ(UserModel::Instance().Gold(), 0) << "boxes pay nothing";
}

TEST_F(BoxTest, ABladeOffTheBoxOrOfNoRunnerCutsNothing) {
    // With the attack already on, only the blade's place or its owner can prevent the cut.
    player->SetUpperBodyState(Actor::UpperBodyState::Attack);
    weapon->node().setPosition({30, 1, 5});
    touch(*weapon);
    // Has the right tag and sits at the box's centre, but has no parent, so nothing links it to
    // the runner.
    SceneObject& stray = scene().createObject("Stray");
    stray.setTag("Slice");
    stray.node().setPosition({0, 1, 5});
    stray.addComponent<engine::BoxCollider>().setIsTrigger(true);
    touch(stray);
    frames(1);
    EXPECT_FALSE(box->sceneObject().isDestroying());
    EXPECT_EQ(root("Crate Upper Hull"), nullptr);
}

TEST_F(BoxTest, TheShieldStartsTheSwingUnlessTheRunnerIsDead) {
    struct Case {
        const char* name;
        Actor::State state;
        Actor::UpperBodyState before;
        Actor::UpperBodyState after;
    };
    using S = Actor::State;
    using U = Actor::UpperBodyState;
    // Death is the only state here that blocks the swing; a runner who has won still swings.
    const Case cases[] = {
        {"running", S::Running, U::Idle, U::Attack},
        {"already swinging", S::Running, U::Attack, U::Attack},
        {"won", S::Win, U::Idle, U::Attack},
        {"dead", S::Dead, U::Idle, U::Idle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player->m_state = c.state;
        player->SetUpperBodyState(c.before);
        touch(*shield);
        EXPECT_EQ(player->GetUpperBodyState(), c.after);
        EXPECT_FALSE(box->sceneObject().isDestroying());
    }
    // The shield still hangs under the player, and Running with Idle gave Attack in the first row,
    // so the missing controller is the only difference. This comes last because it clears a static
    // pointer the cases above rely on.
    GameController::ins = nullptr;
    player->m_state = S::Running;
    player->SetUpperBodyState(U::Idle);
    touch(*shield);
    EXPECT_EQ(player->GetUpperBodyState(), U::Idle) << "no controller, no runner to swing";
}

}  // namespace
