/*
 * Runs the rope solver through its physical behaviour: falling, hanging, bending, resting on
 * boxes, and pins to static, kinematic and dynamic colliders. Each test lays out a rope with the
 * fixture, sets gravity, layers or pins, ticks a number of frames, and checks positions and speeds
 * within tolerances. Further tests cover the bookkeeping around it: finding or creating a solver,
 * particle slots as a blueprint goes and comes back, when pins take effect, and what happens to
 * non-finite or out-of-range particles.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/warnings.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_fixed_updater.h"
#include "engine/kits/rope/rope_solver.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "rope_fixture.h"

namespace engine::testing {
namespace {

using RopeSolverTest = RopeFixture;

TEST_F(RopeSolverTest, ARopeGetsASolverAndAnUpdaterWhenNoneIsAbove) {
    ParticleRope& rope = makeRope({{0, 0, 0}, {1, 0, 0}}, 10.0f);
    ASSERT_NE(rope.solver(), nullptr);
    // With no solver on the object or above it, the rope adds one to its own object, along with
    // the updater that steps it.
    EXPECT_EQ(&rope.solver()->sceneObject(), &rope.sceneObject());
    EXPECT_NE(rope.sceneObject().getComponent<RopeFixedUpdater>(), nullptr);
    EXPECT_EQ(rope.particleCount(), 11);

    // A second rope below the first object shares its solver.
    SceneObject& child = engine.scene().createObject("Child", &rope.node());
    ParticleRope& second = child.addComponent<ParticleRope>();
    second.setBlueprint(blueprint({{0, 0, 0}, {0, 1, 0}}, 10.0f));
    EXPECT_EQ(second.solver(), rope.solver());
    // Both ropes live in one solver's arrays, so a common slot would let one rope overwrite the
    // other's particles.
    for (int i = 0; i < second.particleCount(); ++i)
        for (int j = 0; j < rope.particleCount(); ++j)
            ASSERT_NE(second.solverIndex(i), rope.solverIndex(j)) << "slots are not shared";
}

TEST_F(RopeSolverTest, APinnedRopeHangsStraightDownAndKeepsItsLength) {
    BoxCollider& hook = staticBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, "Hook");
    ParticleRope& rope = makeRope({{0, 0, 0}, {2, 0, 0}}, 20.0f);
    pin(rope, {{0, &hook}});
    // At 20 per metre there are 41 particles and 40 segments of 0.05 m. Multiplying by the
    // particle count would give one segment too many.
    const float rest = rope.restLength() * static_cast<float>(rope.particleCount() - 1);
    ASSERT_NEAR(rest, 2.0f, 1e-4f);

    // The rope starts level and swings down, so it gets 15 s for the swing to die away before it
    // is measured.
    frames(60 * 15);
    EXPECT_LT(maxSpeed(rope), 0.05f) << "settled";
    EXPECT_NEAR(glm::length(rope.particlePosition(0)), 0.0f, 1e-3f) << "the pin holds";
    const Vec3 end = rope.particlePosition(rope.particleCount() - 1);
    EXPECT_NEAR(end.x, 0.0f, 0.1f) << "bending slack may keep a slight curve";
    EXPECT_NEAR(end.y, -2.0f, 0.05f) << "hangs its full length below the pin";
    // A ratio near 1 shows that the rope neither stretched under its own weight nor shrank.
    EXPECT_NEAR(rope.currentLength() / rest, 1.0f, 0.01f);
}

TEST_F(RopeSolverTest, AFreeRopeFallsUnderGravity) {
    ParticleRope& rope = makeRope({{0, 10, 0}, {1, 10, 0}}, 10.0f);
    frames(30);  // 0.5 s
    const float y = rope.particlePosition(5).y;
    // Free fall for 0.5 s covers 0.5 * 9.81 * 0.25 = 1.23 m. The bounds accept 80 to 110 percent
    // of that, so y must end between about 8.65 and 9.02.
    EXPECT_LT(y, 10.0f - 0.5f * 9.81f * 0.25f * 0.8f);
    EXPECT_GT(y, 10.0f - 0.5f * 9.81f * 0.25f * 1.1f);
}

// The limit is in metres, the same measure that maxBend() takes: how far a particle may stray from
// the centre of itself and its two neighbours.
struct BendCase {
    const char* name;
    float maxBending;
    bool straightens;
};

TEST_F(RopeSolverTest, BendingResistanceStraightensABentRope) {
    // A limit of 0 leaves no bend uncorrected, while 10 m is more than this rope of under 3 m can
    // reach, so nothing is corrected.
    for (const BendCase& c : {BendCase{"stiff", 0.0f, true}, BendCase{"limp", 10.0f, false}}) {
        SCOPED_TRACE(c.name);
        ParticleRope& rope = makeRope({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, 10.0f, c.name);
        // Gravity and collisions are off, so any change of shape comes from the rope's own
        // constraints.
        rope.solver()->gravity = Vec3(0.0f);
        rope.collisions = false;
        rope.maxBending = c.maxBending;
        const float bentSpan =
            glm::length(rope.particlePosition(rope.particleCount() - 1) - rope.particlePosition(0));
        // Two diagonals of 1.41 m give a length of 2.83 m, while the ends start 2 m apart.
        // Straightened, they must be over 0.97 * 2.83 = 2.74 m apart.
        const float length = rope.restLength() * static_cast<float>(rope.particleCount() - 1);
        frames(60 * 4);
        const float span =
            glm::length(rope.particlePosition(rope.particleCount() - 1) - rope.particlePosition(0));
        if (c.straightens) {
            EXPECT_LT(maxBend(rope), c.maxBending + 2e-3f);
            EXPECT_GT(span, 0.97f * length) << "nearly straight";
        } else {
            EXPECT_NEAR(span, bentSpan, 0.05f) << "nothing straightens a limp rope";
        }
        // The finished rope is switched off, so that it is not simulated during the next case.
        rope.sceneObject().setActive(false);
    }
}

TEST_F(RopeSolverTest, ParticlesRestOnABoxInsteadOfFallingThrough) {
    staticBox({0, -0.5f, 0}, {4, 1, 4}, "Floor");  // top face at y = 0
    ParticleRope& rope = makeRope({{-0.5f, 1, 0}, {0.5f, 1, 0}}, 10.0f);
    frames(60 * 2);
    for (int i = 0; i < rope.particleCount(); ++i) {
        SCOPED_TRACE(i);
        // A particle rests with its surface on the floor, so its centre is one radius up: 0.025 m
        // for the fixture's default thickness of 0.05.
        EXPECT_NEAR(rope.particlePosition(i).y, rope.particleRadius(i), 5e-3f);
    }
    EXPECT_LT(maxSpeed(rope), 0.05f);
}

TEST_F(RopeSolverTest, OnlyTheSolversLayersAndNoTriggersStopParticles) {
    staticBox({0, -0.5f, 0}, {4, 1, 4}, "Floor").sceneObject().setLayer(9);
    // The zone lies between the rope and the floor, so the rope meets the trigger first and the
    // excluded layer after it.
    staticBox({0, 0.5f, 0}, {4, 0.2f, 4}, "Zone").setIsTrigger(true);
    ParticleRope& rope = makeRope({{-0.5f, 1, 0}, {0.5f, 1, 0}}, 10.0f);
    // Every bit is set except bit 9, the floor's layer.
    rope.solver()->collisionLayers = ~(1u << 9);
    frames(60);
    // A second of free fall is about 4.9 m, so an unhindered rope is far below both boxes by now.
    EXPECT_LT(rope.particlePosition(5).y, -1.0f) << "through both";
}

TEST_F(RopeSolverTest, AFastFallStillLandsOnAThinBox) {
    staticBox({0, -0.05f, 0}, {4, 0.1f, 4}, "Plank");
    ParticleRope& rope = makeRope({{-0.5f, 20, 0}, {0.5f, 20, 0}}, 10.0f);
    // Falling 20 m takes about 2 s, so the rest of the time tests that the rope stays on the plank
    // after landing.
    frames(60 * 4);  // about 20 m/s on arrival: 0.4 m per step against a 0.1 m plank
    for (int i = 0; i < rope.particleCount(); ++i)
        EXPECT_GT(rope.particlePosition(i).y, 0.0f) << i;
}

TEST_F(RopeSolverTest, ARopeDoesNotCollideWithWhatItIsPinnedTo) {
    // The pinned end sits inside the box it hangs from; collisions would push it out.
    BoxCollider& block = staticBox({0, 0, 0}, {0.4f, 0.4f, 0.4f}, "Block");
    // The block reaches 0.2 m from its centre, so particle 1 at -0.1 starts inside it as well. It
    // has no pin of its own, which shows that the exception covers the whole rope and not only the
    // pinned particle.
    ParticleRope& rope = makeRope({{0, 0, 0}, {0, -1, 0}}, 10.0f);
    pin(rope, {{0, &block}});
    frames(60);
    EXPECT_NEAR(glm::length(rope.particlePosition(0)), 0.0f, 1e-3f);
    EXPECT_NEAR(rope.particlePosition(1).y, -0.1f, 0.01f) << "no push out of the block";
}

TEST_F(RopeSolverTest, APinHoldsADynamicBodyAndTheBodyPullsTheRope) {
    BoxCollider& anchor = staticBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, "Anchor");
    SphereCollider& weight = ball({1, 0, 0}, 0.1f, 0.5f, false, "Weight");
    // The rope spans exactly the gap between anchor and weight, so it is taut from the first frame
    // and the body swings without a drop first.
    ParticleRope& rope = makeRope({{0, 0, 0}, {1, 0, 0}}, 10.0f);
    pin(rope, {{0, &anchor}, {-1, &weight}});

    // The body swings down on the rope, held at the rope's length from the anchor; the rope's
    // end goes wherever the body goes.
    float nearest = 10, farthest = 0, lowest = 0, endGap = 0;
    for (int i = 0; i < 60 * 4; ++i) {
        // Frame by frame, so that a brief stretch or gap during the swing is caught and not just
        // the final state.
        frames(1);
        const Vec3 body = weight.node().position();
        nearest = std::min(nearest, glm::length(body));
        farthest = std::max(farthest, glm::length(body));
        lowest = std::min(lowest, body.y);
        // The pin has no offset, so the last particle should coincide with the body's centre.
        endGap =
            std::max(endGap, glm::length(rope.particlePosition(rope.particleCount() - 1) - body));
    }
    EXPECT_LT(farthest, 1.05f) << "the rope holds the body";
    EXPECT_GT(nearest, 0.8f) << "a taut swing";
    EXPECT_LT(lowest, -0.95f) << "it swings through the bottom";
    EXPECT_LT(endGap, 0.05f);
}

TEST_F(RopeSolverTest, ANewlyPinnedBodyIsDraggedAlongByAMovingRope) {
    // A kinematic anchor carries the rope sideways; the dynamic end is pulled after it.
    SphereCollider& anchor = ball({0, 0, 0}, 0.05f, 1.0f, true, "Anchor");
    SphereCollider& load = ball({0, -1, 0}, 0.1f, 0.2f, false, "Load");
    // The body and the rope solver have separate gravity, and both must be off for the load to
    // feel nothing but the rope.
    load.sceneObject().getComponent<Rigidbody>()->setUseGravity(false);
    ParticleRope& rope = makeRope({{0, 0, 0}, {0, -1, 0}}, 10.0f);
    rope.solver()->gravity = Vec3(0.0f);
    pin(rope, {{0, &anchor}, {-1, &load}});
    for (int i = 0; i < 60; ++i) {
        // 0.02 m a frame is 1.2 m/s, which takes the anchor to x = 1.2 by the end.
        anchor.node().setPosition({static_cast<float>(i + 1) * 0.02f, 0, 0});
        frames(1);
    }
    // Without gravity the load ends up trailing in line behind the anchor.
    const Vec3 at = load.node().position();
    EXPECT_GT(at.x, 0.2f) << "the body went with the rope";
    EXPECT_GT(at.y, -0.3f) << "pulled round into line";
    EXPECT_LT(glm::length(at - anchor.node().position()), 1.02f) << "never further than the rope";
}

TEST_F(RopeSolverTest, AKinematicBodyHoldsItsEndFixed) {
    SphereCollider& anchor = ball({0, 0, 0}, 0.05f, 1.0f, true, "Anchor");
    SphereCollider& post = ball({1, 0, 0}, 0.05f, 1.0f, true, "Post");
    // A 1.2 m rope over a 1 m gap leaves 0.2 m of slack. Its last particle starts beyond the post
    // and is brought back to it by the pin.
    ParticleRope& rope = makeRope({{0, 0, 0}, {1.2f, 0, 0}}, 10.0f);
    pin(rope, {{0, &anchor}, {-1, &post}});
    frames(60 * 2);
    // Exact equality is meant: pulls from the rope must not move a kinematic body at all.
    EXPECT_EQ(post.node().position(), Vec3(1, 0, 0)) << "never pushed by the rope";
    EXPECT_NEAR(glm::length(rope.particlePosition(rope.particleCount() - 1) - Vec3(1, 0, 0)), 0,
                1e-3f);
    EXPECT_LT(rope.particlePosition(rope.particleCount() / 2).y, -0.1f) << "the slack sags";

    post.node().setPosition({1, 0.5f, 0});
    // Two frames, because a single one may pass without a physics step.
    frames(2);
    EXPECT_NEAR(glm::length(rope.particlePosition(rope.particleCount() - 1) - Vec3(1, 0.5f, 0)), 0,
                1e-3f)
        << "the end follows the body when it moves";
}

TEST_F(RopeSolverTest, APinAtAnOffsetIsInTheCollidersLocalSpace) {
    SceneObject& o = engine.scene().createObject("Turned");
    o.node().setPosition({0, 1, 0});
    o.node().setEulerAngles({0, 90, 0});  // local +X is world -Z
    BoxCollider& box = o.addComponent<BoxCollider>();
    ParticleRope& rope = makeRope({{0, 1, -0.5f}, {0, 0, -0.5f}}, 10.0f);
    // The offset (0.5, 0, 0) turns into (0, 0, -0.5) in the world. Added to the box's position (0,
    // 1, 0) it gives (0, 1, -0.5), where particle 0 already is, so an offset read in world space
    // would show up as a shift.
    pin(rope, {{0, &box}}, Vec3(0.5f, 0, 0));
    frames(10);
    const Vec3 at = rope.particlePosition(0);
    EXPECT_NEAR(at.x, 0, 1e-3f);
    EXPECT_NEAR(at.y, 1, 1e-3f);
    EXPECT_NEAR(at.z, -0.5f, 1e-3f);
}

TEST_F(RopeSolverTest, APinWhoseColliderIsDestroyedLetsTheRopeFall) {
    BoxCollider& hook = staticBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, "Hook");
    ParticleRope& rope = makeRope({{0, 0, 0}, {1, 0, 0}}, 10.0f);
    pin(rope, {{0, &hook}});
    frames(10);
    // The rope's pin still names this collider. The end has to come loose without the test marking
    // any pin change.
    engine.scene().destroy(hook.sceneObject());
    frames(30);
    // Free fall over these 30 frames is about 1.2 m, so half a metre leaves room for a late
    // release.
    EXPECT_LT(rope.particlePosition(0).y, -0.5f);
}

TEST_F(RopeSolverTest, ADisabledRopeNeitherMovesNorKeepsItsPull) {
    ParticleRope& rope = makeRope({{0, 5, 0}, {1, 5, 0}}, 10.0f);
    rope.setEnabled(false);
    frames(60);
    for (int i = 0; i < rope.particleCount(); ++i)
        EXPECT_NEAR(rope.particlePosition(i).y, 5.0f, 1e-6f) << i;

    // Enabled again, it starts from its blueprint where the object is now.
    rope.node().setPosition({0, 2, 0});
    rope.setEnabled(true);
    // Read before any frame runs: enabling places the particles at once. The blueprint's y of 5
    // plus the object's 2 gives 7, and poses from before the rope was disabled are dropped.
    EXPECT_NEAR(rope.particlePosition(0).y, 7.0f, 1e-6f);
    frames(10);
    EXPECT_LT(rope.particlePosition(0).y, 7.0f) << "and is simulated again";
}

TEST_F(RopeSolverTest, AssigningNoBlueprintFreesTheParticles) {
    BoxCollider& hook = staticBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, "Hook");
    ParticleRope& rope = makeRope({{0, 0, 0}, {1, 0, 0}}, 10.0f);
    pin(rope, {{0, &hook}});
    rope.setBlueprint(nullptr);
    EXPECT_EQ(rope.particleCount(), 0);
    EXPECT_TRUE(rope.activePins().empty()) << "pins named particles that are gone";
    // -1 is the answer for a particle the rope does not have.
    EXPECT_EQ(rope.solverIndex(0), -1);
    EXPECT_FALSE(rope.isSimulated());
    // Stepping with the hook present and the rope empty checks that the solver copes with a rope
    // that has no particles.
    frames(5);

    rope.setBlueprint(blueprint({{0, 0, 0}, {2, 0, 0}}, 10.0f));
    // Two metres at 10 per metre need 21 slots, more than the 11 given back, so reuse alone is not
    // enough.
    EXPECT_EQ(rope.particleCount(), 21) << "slots are reused and grown";
}

TEST_F(RopeSolverTest, PinsTakeEffectOnlyWhenMarkedChanged) {
    BoxCollider& hook = staticBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, "Hook");
    ParticleRope& rope = makeRope({{0, 0, 0}, {1, 0, 0}}, 10.0f);
    RopePinBatch batch;
    // The batch is built by hand here, because the fixture's pin() also marks the change, which is
    // the step under test.
    batch.addPin(rope.solverIndex(0), &hook, Vec3(0.0f), Quat(1, 0, 0, 0), 0, 0, INFINITY);
    // 12345 is not a slot of this small rope. Such a pin still counts in the batch and is dropped
    // only when the pins are taken over.
    batch.addPin(12345, &hook, Vec3(0.0f), Quat(1, 0, 0, 0), 0, 0, INFINITY);
    batch.setActiveConstraintCount(5);
    EXPECT_EQ(batch.activeConstraintCount(), 2) << "clamped to the pins there are";
    rope.pinConstraints().addBatch(batch);
    EXPECT_TRUE(rope.activePins().empty());
    rope.markPinConstraintsChanged();
    // Two pins were active in the batch, and one survives the check against the rope's own slots.
    ASSERT_EQ(rope.activePins().size(), 1u) << "a pin naming no particle of the rope is skipped";
    frames(30);
    EXPECT_NEAR(glm::length(rope.particlePosition(0)), 0.0f, 1e-3f);
}

TEST_F(RopeSolverTest, APinBreaksPastItsThreshold) {
    BoxCollider& hook = staticBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, "Hook");
    ParticleRope& rope = makeRope({{0, 0, 0}, {1, 0, 0}}, 10.0f);
    RopePinBatch batch;
    // The threshold of 0.01 is tiny beside the weight of eleven particles of mass 0.1, so the pin
    // gives way as soon as the rope hangs on it.
    batch.addPin(rope.solverIndex(0), &hook, Vec3(0.0f), Quat(1, 0, 0, 0), 0, 0, 0.01f);
    batch.setActiveConstraintCount(1);
    rope.pinConstraints().addBatch(batch);
    rope.markPinConstraintsChanged();
    frames(30);
    // A broken pin leaves the active list, so this list shows what currently holds and not what
    // was once assigned.
    EXPECT_TRUE(rope.activePins().empty());
    EXPECT_LT(rope.particlePosition(0).y, -0.3f);
}

TEST_F(RopeSolverTest, ABadPositionIsTakenBackInsteadOfSpreading) {
    staticBox({0, -0.5f, 0}, {4, 1, 4}, "Floor");
    ParticleRope& rope = makeRope({{0, 1, 0}, {1, 1, 0}}, 10.0f);
    // A few ordinary steps first, so that the particle has finite positions to go back to.
    frames(3);
    // Both the position and the velocity are made non-finite, since either could carry into the
    // next step.
    rope.solver()->setParticle(rope.solverIndex(4), Vec3(NAN, 0, 0), Vec3(0, INFINITY, 0));
    frames(30);
    // All particles are checked, because the constraints between neighbours would pass a bad value
    // along the rope.
    for (int i = 0; i < rope.particleCount(); ++i) {
        const Vec3 p = rope.particlePosition(i);
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << i;
    }
}

TEST_F(RopeSolverTest, AParticleOutsideTheStorageIsRefusedAndSaid) {
    std::ostringstream said;
    // The warnings go to a string, and the system has to be in place before the refused calls.
    engine.addSystem(std::make_unique<Warnings>(said));
    ParticleRope& rope = makeRope({{0, 1, 0}, {1, 1, 0}}, 10.0f);
    RopeSolver& solver = *rope.solver();
    const std::vector<Vec3> before = solver.positions();
    // The two nearest misses: one before the first slot, and the slot count itself, which is one
    // past the last.
    for (int index : {-1, solver.particleSlots()})
        solver.setParticle(index, Vec3(5.0f), Vec3(1.0f));
    // A refused call must leave every particle of the solver untouched, not just skip the missing
    // one.
    EXPECT_EQ(solver.positions(), before);
    EXPECT_EQ(said.str(),
              "warning: setParticle refused: the rope solver on \"Rope\" has no particle -1\n"
              "warning: setParticle refused: the rope solver on \"Rope\" has no particle " +
                  std::to_string(solver.particleSlots()) + "\n");
}

TEST_F(RopeSolverTest, APinAwayFromItsParticleDoesNotFlingTheRope) {
    // Particle 0 starts a metre from where its pin wants it.
    BoxCollider& hook = staticBox({0, 0, 0}, {0.1f, 0.1f, 0.1f}, "Hook");
    ParticleRope& rope = makeRope({{0, 1, 0}, {2, 1, 0}}, 10.0f);
    rope.solver()->gravity = Vec3(0.0f);
    rope.collisions = false;
    // The first particle is at (0, 1, 0) and its pin at the origin. Gravity and collisions are
    // off, so any speed measured below comes from closing this gap.
    pin(rope, {{0, &hook}});
    frames(2);
    // The gap is closed within two frames, so the low speed is not bought by a slow approach.
    EXPECT_NEAR(glm::length(rope.particlePosition(0)), 0.0f, 1e-3f);
    // Snapped within one substep the metre would mean hundreds of metres per second.
    EXPECT_LT(maxSpeed(rope), 1.0f) << "brought to its pin nearly at rest";
    frames(30);
    EXPECT_LT(maxSpeed(rope), 0.5f);
    // With one end held at the origin, a 2 m rope cannot reach further than 2 m, and 5 cm are
    // allowed for stretch.
    for (int i = 0; i < rope.particleCount(); ++i)
        ASSERT_LT(glm::length(rope.particlePosition(i)), 2.05f) << "nothing flies off, " << i;
    EXPECT_NEAR(rope.currentLength(), 2.0f, 0.02f);
}

}  // namespace
}  // namespace engine::testing
