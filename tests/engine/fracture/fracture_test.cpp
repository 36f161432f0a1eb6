/*
 * Drives FractureObject and Blast through a real Engine, ticking frames and then reading nodes,
 * bodies and renderers. Pieces either stand ready under the object or are cut from its mesh or a
 * child's mesh; both kinds wait hidden and kinematic until switchToDynamic frees them. The
 * prepared-piece tests use addPreparedCopy, which fills the fixture's pieces and blast, and move
 * time on with run(). The cutting tests build their own objects inside a ConstructionScope, so the
 * cut settings are in place before the pieces are made.
 */
#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/fracture/blast.h"
#include "engine/kits/fracture/fracture_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/slicer/test_meshes.h"

namespace {

using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;

/// A fracture object at (0, 5, 0) with three cube pieces 2 m apart along X (left, middle, right)
/// and a blast object under it, in a world without gravity unless a test turns it on.
class FractureTest : public ::testing::Test {
  protected:
    // Gravity starts at zero so that any movement comes from the blast or from the test itself.
    // The cube and material are shared by everything a test builds.
    FractureTest() {
        engine::PhysicsWorld::of(engine).setGravity(Vec3(0));
        cube = slicer_test::unitCube();
        material = std::make_shared<engine::Material>();
    }

    // Builds the whole copy inside one construction scope, which ends on return, so the
    // FractureObject is added with its pieces and blast already under it. Each call appends to
    // pieces and replaces blast, so the indices used in the tests hold for one call per test.
    engine::FractureObject& addPreparedCopy() {
        engine::Scene::ConstructionScope scope(scene());
        engine::SceneObject& root = scene().createObject("Copy");
        root.node().setPosition({0, 5, 0});
        for (float x : {-2.0f, 0.0f, 2.0f}) {
            engine::SceneObject& piece = scene().createObject("Piece", &root.node());
            piece.node().setLocalPosition({x, 0, 0});
            piece.addComponent<engine::MeshFilter>().setSharedMesh(cube);
            piece.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
            pieces.push_back(&piece);
        }
        engine::SceneObject& blastObject = scene().createObject("Blast", &root.node());
        // A renderer under the blast (its flash, say) is no piece.
        blastObject.addComponent<engine::MeshFilter>().setSharedMesh(cube);
        blastObject.addComponent<engine::MeshRenderer>();
        blast = &blastObject.addComponent<engine::Blast>();
        return root.addComponent<engine::FractureObject>();
    }

    engine::Scene& scene() { return engine.scene(); }
    void run(float seconds) {
        // Adding a half rounds to the nearest whole frame: 0.1 s gives 6 ticks even if the
        // division lands just under 6, where plain truncation would give 5.
        for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i)
            engine.tick(kFrame);
    }
    // Dereferences without a check, so the piece must have a Rigidbody. The fixture adds none
    // itself; the bodies come with the fracture object.
    static engine::Rigidbody& body(engine::SceneObject* piece) {
        return *piece->getComponent<engine::Rigidbody>();
    }

    engine::Engine engine;
    std::shared_ptr<engine::Mesh> cube;
    std::shared_ptr<engine::Material> material;
    // In order along X: index 0 at -2, index 1 at 0 and index 2 at +2 from the copy. Stays empty
    // in the tests that cut a mesh.
    std::vector<engine::SceneObject*> pieces;
    // Null until addPreparedCopy has run.
    engine::Blast* blast = nullptr;
};

TEST_F(FractureTest, PiecesWaitHiddenAndStillUntilSwitched) {
    engine::PhysicsWorld::of(engine).setGravity({0, -9.81f, 0});
    engine::FractureObject& copy = addPreparedCopy();
    ASSERT_EQ(copy.pieces().size(), 3u) << "the renderer under the blast is left out";
    run(1.0f);
    for (engine::SceneObject* piece : pieces) {
        EXPECT_TRUE(body(piece).isKinematic());
        EXPECT_FALSE(piece->getComponent<engine::MeshRenderer>()->enabled());
        for (engine::Collider* c : piece->getComponents<engine::Collider>())
            EXPECT_FALSE(c->enabled()) << "nothing bumps into a waiting piece";
        // A free body would have dropped several metres in that second of gravity, so an unchanged
        // height shows the pieces are held.
        EXPECT_FLOAT_EQ(piece->node().position().y, 5.0f);
    }
    // Waiting is done through the pieces' own components; the copy itself stays active.
    EXPECT_TRUE(copy.sceneObject().activeInHierarchy());

    copy.switchToDynamic();
    EXPECT_TRUE(copy.isDynamic());
    run(0.5f);
    for (engine::SceneObject* piece : pieces) {
        EXPECT_FALSE(body(piece).isKinematic());
        EXPECT_TRUE(piece->getComponent<engine::MeshRenderer>()->enabled());
        EXPECT_EQ(piece->node().parent(), nullptr) << "free of the copy";
        // Half a second of free fall is about 1.2 m (0.5 * 9.81 * 0.25), so asking for 0.5 m
        // leaves room for the stepping of the simulation.
        EXPECT_LT(piece->node().position().y, 5.0f - 0.5f) << "falling under gravity";
    }
}

TEST_F(FractureTest, WaitingPiecesMoveWithTheCopyAndLeaveItWhereTheyStand) {
    engine::FractureObject& copy = addPreparedCopy();
    run(0.1f);
    copy.node().setPosition({1, 2, 3});
    copy.node().setRotation(engine::angleAxis(90.0f, {0, 1, 0}));
    // Taken before the switch, so it serves twice: to check that the piece followed the copy, and
    // as the place it must still have afterwards.
    const Vec3 right = pieces[2]->node().position();
    // The right piece sits 2 m along the copy's own X axis, so its place follows from the turned
    // right() vector whichever way the 90 degree turn goes.
    EXPECT_NEAR(glm::length(right - (Vec3(1, 2, 3) + copy.node().right() * 2.0f)), 0, 1e-5f);
    copy.switchToDynamic();
    EXPECT_NEAR(glm::length(pieces[2]->node().position() - right), 0, 1e-5f);
    EXPECT_LT(engine::angleBetween(pieces[2]->node().rotation(), copy.node().rotation()), 0.01f);
}

TEST_F(FractureTest, TheCopyFallsFromWhereItWasMovedBeforeTheSwitch) {
    engine::PhysicsWorld::of(engine).setGravity({0, -9.81f, 0});
    engine::FractureObject& copy = addPreparedCopy();
    run(0.1f);
    // No frame runs between this move and the switch, so the bodies must start from the nodes'
    // present places. Starting from the last simulated pose would leave the middle piece near x =
    // 0 and y = 5.
    copy.node().setPosition({10, 2, 0});
    copy.switchToDynamic();
    run(0.1f);
    EXPECT_NEAR(pieces[1]->node().position().x, 10.0f, 1e-3f);
    EXPECT_LT(pieces[1]->node().position().y, 2.0f);
    // A tenth of a second of falling covers only about 5 cm, so the piece should be a little under
    // 2, far above this bound.
    EXPECT_GT(pieces[1]->node().position().y, 1.5f);
}

TEST_F(FractureTest, TheBlastPushesPiecesAwayFromItsCentreOnlyAfterItsDelay) {
    engine::FractureObject& copy = addPreparedCopy();
    // Puts the blast exactly on the middle piece, with the other two 2 m away on either side.
    blast->node().setLocalPosition({0, 0, 0});
    blast->lift = 0.0f;
    blast->radius = 4.0f;
    blast->force = 8.0f;
    run(0.1f);
    copy.switchToDynamic();
    // The velocities checked below are measured from the middle piece, so leaving the parent must
    // keep the blast's world position.
    blast->node().setParent(nullptr);
    blast->setOff(1.0f);

    // 54 frames of the 60 that make up the delay, so nothing may have gone off yet; the 12 frames
    // that follow carry it past one second.
    run(0.9f);
    EXPECT_EQ(blast->explosions(), 0);
    for (engine::SceneObject* piece : pieces)
        EXPECT_NEAR(glm::length(body(piece).velocity()), 0.0f, 1e-4f);

    run(0.2f);
    EXPECT_EQ(blast->explosions(), 1);
    // Unit mass, 2 m out of 4: half the centre's push, straight away from it.
    EXPECT_NEAR(body(pieces[0]).velocity().x, -4.0f, 1e-2f);
    EXPECT_NEAR(body(pieces[2]).velocity().x, 4.0f, 1e-2f);
    // With lift at zero and the side pieces level with the blast, their push has no upward part.
    EXPECT_NEAR(body(pieces[0]).velocity().y, 0.0f, 1e-2f);
    // This piece has no direction away from the centre, so it takes the full force of 8 straight
    // up.
    EXPECT_NEAR(body(pieces[1]).velocity().y, 8.0f, 1e-2f) << "the piece at the centre goes up";
    run(0.5f);
    // At 4 m/s for half a second a side piece travels about 2 m more, from 2 m out to about 4 m,
    // so 3 m is passed with room to spare.
    EXPECT_LT(pieces[0]->node().position().x, -3.0f);
    EXPECT_GT(pieces[2]->node().position().x, 3.0f);
}

TEST_F(FractureTest, TheBlastLeavesFarAndWaitingPiecesAlone) {
    engine::FractureObject& copy = addPreparedCopy();
    // The pieces are then 0, 2 and 4 m from the blast, and a radius of 3 separates the second from
    // the third.
    blast->node().setPosition({-2, 5, 0});  // on the left piece
    blast->lift = 0.0f;
    blast->radius = 3.0f;
    run(0.1f);
    blast->explode();
    run(0.1f);
    // Height is the telling axis: a piece at the very centre of a blast is pushed upwards.
    EXPECT_FLOAT_EQ(pieces[0]->node().position().y, 5.0f) << "still waiting: not moved";

    copy.switchToDynamic();
    blast->explode();
    run(0.1f);
    EXPECT_GT(glm::length(body(pieces[1]).velocity()), 0.1f) << "2 m away, inside the radius";
    EXPECT_NEAR(glm::length(body(pieces[2]).velocity()), 0.0f, 1e-4f) << "4 m away, outside";
}

TEST_F(FractureTest, DeactivatingTheBlastCancelsIt) {
    engine::FractureObject& copy = addPreparedCopy();
    run(0.1f);
    copy.switchToDynamic();
    blast->setOff(0.5f);
    run(0.2f);
    // Switched off 0.2 s into a 0.5 s delay; the further second runs well past the moment it would
    // have gone off.
    blast->sceneObject().setActive(false);
    run(1.0f);
    EXPECT_EQ(blast->explosions(), 0);
}

TEST_F(FractureTest, CutsBreakTheObjectsOwnMeshIntoClosedPieces) {
    // Makes one object to be cut from its own mesh. The settings are assigned while the
    // construction scope is open, and returning closes it, so the caller gets an object whose
    // pieces are already cut.
    const auto makeCut = [&](std::uint32_t seed) -> engine::FractureObject& {
        engine::Scene::ConstructionScope scope(scene());
        engine::SceneObject& root = scene().createObject("Vase");
        root.node().setPosition({0, 5, 0});
        root.addComponent<engine::MeshFilter>().setSharedMesh(cube);
        root.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
        auto& f = root.addComponent<engine::FractureObject>();
        f.cuts = 4;
        f.seed = seed;
        f.insideMaterial = std::make_shared<engine::Material>();
        return f;
    };
    engine::FractureObject& a = makeCut(7);
    EXPECT_FALSE(a.sceneObject().getComponent<engine::MeshRenderer>()->enabled())
        << "the pieces stand in for the whole";
    const auto made = a.pieces();
    // Each cut adds one piece to the whole, so 4 cuts give 5.
    ASSERT_EQ(made.size(), 5u);
    double total = 0;
    for (engine::SceneObject* piece : made) {
        const auto& m = *piece->getComponent<engine::MeshFilter>()->sharedMesh();
        EXPECT_EQ(m.subMeshCount(), 2) << "one inside sub-mesh however often it was cut";
        // No open edges means each piece is a closed surface, which also gives the volume summed
        // below its meaning.
        EXPECT_EQ(slicer_test::openEdges(m), 0);
        total += slicer_test::volume(m);
        const auto* r = piece->getComponent<engine::MeshRenderer>();
        // Slot 1 is the inside sub-mesh, so the cut faces show insideMaterial.
        EXPECT_EQ(r->sharedMaterials()[1], a.insideMaterial);
        EXPECT_TRUE(body(piece).isKinematic());
    }
    // The volumes must add up to the unit cube's 1: a lost part would make the sum smaller and an
    // overlap would make it larger.
    EXPECT_NEAR(total, 1.0, 1e-4);
    EXPECT_EQ(made.front()->node().parent(), &a.node());

    // A second object with the same mesh, seed and count. Local positions are compared exactly,
    // piece by piece, so the order of the pieces has to repeat too.
    engine::FractureObject& b = makeCut(7);
    const auto again = b.pieces();
    ASSERT_EQ(again.size(), made.size());
    for (std::size_t i = 0; i < made.size(); ++i)
        EXPECT_EQ(again[i]->node().localPosition(), made[i]->node().localPosition())
            << "the same seed cuts the same pieces";
}

// The cut pieces are kept for the next object cut from the same mesh: one changed in place since,
// or another seed or count, must be cut anew.
TEST_F(FractureTest, PiecesAreCutAgainWhenTheMeshSeedOrCountChanged) {
    // Cuts a new object from the shared cube and returns the number of pieces with their summed
    // volume.
    const auto cutVolume = [&](std::uint32_t seed, int cuts) {
        engine::Scene::ConstructionScope scope(scene());
        engine::SceneObject& root = scene().createObject("Vase");
        root.addComponent<engine::MeshFilter>().setSharedMesh(cube);
        root.addComponent<engine::MeshRenderer>().setSharedMaterial(material);
        auto& f = root.addComponent<engine::FractureObject>();
        f.cuts = cuts;
        f.seed = seed;
        // Closed by hand because the pieces are read further down in this same lambda, before the
        // scope would end by itself.
        scope.close();
        double total = 0;
        for (engine::SceneObject* piece : f.pieces())
            total += slicer_test::volume(*piece->getComponent<engine::MeshFilter>()->sharedMesh());
        return std::pair{f.pieces().size(), total};
    };
    const auto [firstCount, firstVolume] = cutVolume(7, 4);
    EXPECT_EQ(firstCount, 5u);
    EXPECT_NEAR(firstVolume, 1.0, 1e-4) << "a unit cube";
    // Mesh and seed are as before, so only the count tells this request apart; reusing the first
    // result would give 5 pieces instead of 3.
    EXPECT_EQ(cutVolume(7, 2).first, 3u) << "another count";

    std::vector<Vec3> doubled = cube->positions();
    for (Vec3& p : doubled)
        p *= 2.0f;
    // The mesh object stays the same and only its contents change, so comparing mesh pointers
    // would not notice that the kept pieces are out of date.
    cube->setPositions(std::move(doubled));
    cube->recalculateBounds();
    const auto [count, volume] = cutVolume(7, 4);
    EXPECT_EQ(count, 5u);
    // Doubling each side multiplies the volume by 2 * 2 * 2 = 8, while pieces kept from the first
    // cut would still add up to 1.
    EXPECT_NEAR(volume, 8.0, 1e-3) << "the cube grew in place: its pieces did too";
}

TEST_F(FractureTest, PiecesCutFromAChildKeepItsTurnAndScale) {
    // Declared outside the block because the construction scope has to end before the pieces are
    // looked at; the scene keeps the objects themselves.
    engine::FractureObject* f = nullptr;
    engine::SceneObject* disc = nullptr;
    {
        engine::Scene::ConstructionScope scope(scene());
        engine::SceneObject& root = scene().createObject("Saw Pieces");
        root.node().setPosition({0, 5, 0});
        disc = &scene().createObject("Disc", &root.node());
        disc->node().setLocalEulerAngles({0, 0, 90});
        // Unequal scale together with a turn: a piece that lost either one on leaving its parent
        // would change shape or place.
        disc->node().setLocalScale({2, 0.2f, 2});
        disc->addComponent<engine::MeshFilter>().setSharedMesh(cube);
        disc->addComponent<engine::MeshRenderer>().setSharedMaterial(material);
        // The root has no mesh of its own, so the cutting works on the mesh of its child.
        f = &root.addComponent<engine::FractureObject>();
        f->cuts = 3;
    }
    EXPECT_FALSE(disc->getComponent<engine::MeshRenderer>()->enabled());
    const auto made = f->pieces();
    ASSERT_EQ(made.size(), 4u);
    std::vector<Vec3> before;
    for (engine::SceneObject* piece : made) {
        // Waiting pieces hang under the object whose mesh was cut, not under the fracture object,
        // and so take on the disc's turn and scale.
        EXPECT_EQ(piece->node().parent(), &disc->node());
        before.push_back(piece->node().position());
    }
    f->switchToDynamic();
    double worldVolume = 0;
    for (std::size_t i = 0; i < made.size(); ++i) {
        engine::SceneObject* piece = made[i];
        EXPECT_EQ(piece->node().parent(), nullptr);
        EXPECT_NEAR(glm::length(piece->node().position() - before[i]), 0, 1e-5f);
        // Once a piece has no parent its local scale is its world scale, so the disc's (2, 0.2, 2)
        // must now be stored on the piece itself.
        const Vec3 s = piece->node().localScale();
        EXPECT_NEAR(s.x, 2, 1e-5f);
        EXPECT_NEAR(s.y, 0.2f, 1e-5f);
        const auto& m = *piece->getComponent<engine::MeshFilter>()->sharedMesh();
        // The mesh volume is measured before scaling, so it is multiplied by the three scale
        // factors; over all the pieces that gives 1 * 0.8 = 0.8.
        worldVolume += slicer_test::volume(m) * s.x * s.y * s.z;
    }
    EXPECT_NEAR(worldVolume, 2 * 0.2 * 2, 1e-4) << "nothing of the disc is lost";
}

}  // namespace
