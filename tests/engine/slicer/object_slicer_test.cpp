/*
 * Tests slicing at the level of scene objects: the plane is given in world space, and the result
 * makes new objects on request. The fixture builds one crate with an awkward transform, so
 * mistakes in carrying the plane into mesh space show up. Each test calls sliceObject, then
 * usually asks the result for hull objects and inspects their transform, mesh and materials. Hulls
 * start with an identity transform, so they must be placed like the crate before world distances
 * mean anything.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/slicer/object_slicer.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/slicer/test_meshes.h"

namespace {

using engine::Material;
using engine::Vec3;

// Each call makes a separate object, so the tests can tell materials apart by comparing pointers.
std::shared_ptr<const Material> namedMaterial(const char* name) {
    auto m = std::make_shared<Material>();
    m->setName(name);
    return m;
}

/// A unit cube object under a moved parent, turned and stretched, drawn with one material.
class ObjectSlicerTest : public ::testing::Test {
  protected:
    // Member initialisers run before this body, so the engine and the wood material already exist
    // here.
    ObjectSlicerTest() {
        engine::SceneObject& parent = scene().createObject("Shelf");
        parent.node().setPosition({0, 1, 0});
        crate = &scene().createObject("Crate", &parent.node());
        crate->node().setLocalPosition({2, 0.5f, -1});
        crate->node().setLocalEulerAngles({0, 0, 30});
        // The uneven scale matters: with an even one, a normal carried over the wrong way would
        // still point in the right direction.
        crate->node().setLocalScale({3, 1, 1});
        mesh = slicer_test::unitCube();
        crate->addComponent<engine::MeshFilter>().setSharedMesh(mesh);
        renderer = &crate->addComponent<engine::MeshRenderer>();
        renderer->setSharedMaterial(wood);
        // Set so that a test can see the renderer's settings carried over to the hulls.
        renderer->setShadowCastingMode(engine::ShadowCastingMode::Off);
    }
    engine::Scene& scene() { return engine.scene(); }

    /// Puts a hull where the crate is, as a game places it.
    void placeLikeCrate(engine::SceneObject& hull) const {
        // A hull has no parent, so the crate's world scale can go straight into its local scale;
        // here that is (3, 1, 1), as the parent is not scaled.
        hull.node().setPosition(crate->node().position());
        hull.node().setRotation(crate->node().rotation());
        hull.node().setLocalScale(crate->node().lossyScale());
    }
    /// Signed distances of a hull's vertices from the world plane, smallest and largest.
    static std::pair<float, float> sideRange(const engine::SceneObject& hull, const Vec3& point,
                                             const Vec3& normal) {
        // If the mesh had no vertices these starting values would come back unchanged, and the
        // range checks in the calling test would fail.
        float lo = 1e9f, hi = -1e9f;
        const auto& m = *hull.getComponent<engine::MeshFilter>()->sharedMesh();
        for (const Vec3& p : m.positions()) {
            const float d = glm::dot(hull.node().transformPoint(p) - point, glm::normalize(normal));
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        return {lo, hi};
    }

    // Declared first, so it is destroyed after the other members. The raw pointers below refer to
    // objects in its scene and do not own them.
    engine::Engine engine;
    engine::SceneObject* crate = nullptr;
    engine::MeshRenderer* renderer = nullptr;
    std::shared_ptr<engine::Mesh> mesh;
    std::shared_ptr<const Material> wood = namedMaterial("Wood");
    std::shared_ptr<const Material> inside = namedMaterial("Inside");
};

TEST_F(ObjectSlicerTest, HullsAreNewRootObjectsOnTheirSideOfTheWorldPlane) {
    // A tilted plane through the crate: under the crate's stretch the normal only stays at right
    // angles to the plane if it is carried into mesh space the proper way.
    const Vec3 point = crate->node().position() + Vec3(0.3f, 0.1f, 0);
    // Leaving the crate's turn aside, the stretch of 3 along x takes this normal to (3, 1, 0.2) in
    // mesh space. Treating it like an ordinary direction would give (1/3, 1, 0.2) and cut along
    // another plane.
    const Vec3 normal(1, 1, 0.2f);
    const auto result = engine::sliceObject(*crate, point, normal);
    ASSERT_TRUE(result.has_value());

    engine::SceneObject& upper = result->createUpperHull(*crate, inside);
    engine::SceneObject& lower = result->createLowerHull(*crate, inside);
    for (engine::SceneObject* hull : {&upper, &lower}) {
        EXPECT_EQ(hull->node().parent(), nullptr);
        EXPECT_EQ(hull->node().position(), Vec3(0));
        EXPECT_EQ(hull->node().localScale(), Vec3(1));
        const auto* r = hull->getComponent<engine::MeshRenderer>();
        ASSERT_NE(r, nullptr);
        // One slot for the cube's single sub-mesh and one for the cap.
        ASSERT_EQ(r->materialCount(), 2);
        EXPECT_EQ(r->sharedMaterials()[0], wood);
        EXPECT_EQ(r->sharedMaterials()[1], inside) << "the cut face's own slot";
        EXPECT_EQ(r->shadowCastingMode(), engine::ShadowCastingMode::Off);
        // Comes after the transform checks, which look at the hull as it was created.
        placeLikeCrate(*hull);
    }
    EXPECT_EQ(upper.name(), "Crate Upper Hull");
    EXPECT_EQ(lower.name(), "Crate Lower Hull");

    const auto [upLo, upHi] = sideRange(upper, point, normal);
    const auto [downLo, downHi] = sideRange(lower, point, normal);
    EXPECT_GE(upLo, -1e-4f);
    // With the check above, this rules out a hull that is merely flat against the plane: it has to
    // reach more than 0.1 into its own side.
    EXPECT_GT(upHi, 0.1f);
    EXPECT_LE(downHi, 1e-4f);
    EXPECT_LT(downLo, -0.1f);
    EXPECT_EQ(crate->getComponent<engine::MeshFilter>()->sharedMesh(), mesh)
        << "the original is left as it was";
}

TEST_F(ObjectSlicerTest, HullsDrawTheOriginalsOwnMaterialInstances) {
    // The colour goes on the renderer's own instance, since wood is held as const. The hull must
    // show this red and not the shared material's colour.
    renderer->material()->setColor({1, 0, 0, 1});
    const auto result = engine::sliceObject(*crate, crate->node().position(), {0, 1, 0});
    ASSERT_TRUE(result.has_value());
    const auto* r = result->createUpperHull(*crate, inside).getComponent<engine::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterials()[0]->color(), engine::Color(1, 0, 0, 1));
}

// The cut face takes the first material given in this order: the one passed when the hull is
// created, the one passed to sliceObject, the original's own.
TEST_F(ObjectSlicerTest, TheCutFaceFallsBackToTheCutsMaterialThenTheOriginals) {
    const Vec3 point = crate->node().position();
    const auto withCutMaterial = engine::sliceObject(*crate, point, {0, 1, 0}, inside);
    ASSERT_TRUE(withCutMaterial.has_value());
    const auto* r = withCutMaterial->createUpperHull(*crate).getComponent<engine::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterials()[1], inside);

    const auto without = engine::sliceObject(*crate, point, {0, 1, 0});
    ASSERT_TRUE(without.has_value());
    // An explicit null counts as giving no material, so with none on the cut either, the choice
    // falls to wood.
    r = without->createLowerHull(*crate, nullptr).getComponent<engine::MeshRenderer>();
    EXPECT_EQ(r->sharedMaterials()[1], wood);
}

// One result can create the same hull more than once. The copies must not share a mesh, or editing
// one would change the other.
TEST_F(ObjectSlicerTest, EachHullHasAMeshOfItsOwn) {
    const auto result = engine::sliceObject(*crate, crate->node().position(), {0, 1, 0});
    ASSERT_TRUE(result.has_value());
    auto* a = result->createUpperHull(*crate).getComponent<engine::MeshFilter>();
    auto* b = result->createUpperHull(*crate).getComponent<engine::MeshFilter>();
    EXPECT_NE(a->mesh(), b->mesh());
}

// Covers three ways to get nothing: a plane far from the crate, an object without a mesh filter,
// and a filter with no mesh set.
TEST_F(ObjectSlicerTest, NothingWithoutAMeshOrWhenThePlaneMisses) {
    const std::size_t objects = scene().objectCount();
    EXPECT_FALSE(engine::sliceObject(*crate, {0, 100, 0}, {0, 1, 0}).has_value());
    engine::SceneObject& bare = scene().createObject("Bare");
    EXPECT_FALSE(engine::sliceObject(bare, Vec3(0), {0, 1, 0}).has_value());
    bare.addComponent<engine::MeshFilter>();
    EXPECT_FALSE(engine::sliceObject(bare, Vec3(0), {0, 1, 0}).has_value());
    // The count was taken before the bare object was made, so a difference of exactly one shows
    // that the failed cuts left nothing in the scene.
    EXPECT_EQ(scene().objectCount(), objects + 1) << "only the bare object was made";
}

}  // namespace
