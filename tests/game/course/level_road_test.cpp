/*
 * Checks how a level joins its road to physics: the mesh that the road builder makes from its path
 * must become the shared mesh of the road's own collider. The tests build small scenes in a bare
 * engine, add each Level once its objects are in place, and tick, as the joining is done by the
 * end of the first tick.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/path/path_creator.h"
#include "engine/kits/path/road_mesh_creator.h"
#include "engine/physics/mesh_collider.h"
#include "engine/render/mesh_filter.h"
#include "game/course/level.h"

using namespace game;

namespace {

/// An object with a mesh filter and a mesh collider, named as the road's holder.
engine::MeshCollider& addHolder(engine::Scene& scene, engine::Node& parent) {
    // The name comes from the builder's constant, so both holders look alike and only their place
    // in the tree tells them apart.
    engine::SceneObject& o = scene.createObject(engine::RoadMeshCreator::kHolderName, &parent);
    o.addComponent<engine::MeshFilter>();
    return o.addComponent<engine::MeshCollider>();
}

TEST(LevelRoadTest, TheRoadCollidesWithTheMeshItIsDrawnWith) {
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    engine::SceneObject& root = scene.createObject("Level");
    // The builder sits in a group; the holder is looked for below the builder's parent, at
    // any depth, and a holder elsewhere in the level is not the road's.
    engine::SceneObject& course = scene.createObject("Course", &root.node());
    engine::SceneObject& road = scene.createObject("Road", &course.node());
    road.addComponent<engine::PathCreator>().setPoints({{0, 0, 0}, {0, 0, 20}, {3, 0, 40}});
    auto& builder = road.addComponent<engine::RoadMeshCreator>();
    builder.settings.roadWidth = 6;
    engine::SceneObject& parts = scene.createObject("Parts", &course.node());
    engine::MeshCollider& collider = addHolder(scene, parts.node());
    engine::SceneObject& decor = scene.createObject("Decor", &root.node());
    engine::MeshCollider& decoy = addHolder(scene, decor.node());
    // The level sits on the root above both holders, so the decoy is within its reach too.
    root.addComponent<Level>();

    engine.tick(1.0f / 60.0f);
    const std::shared_ptr<engine::Mesh> mesh = builder.mesh();
    // Stops on null, as the next line dereferences the mesh and a collider without one would pass
    // the comparison after it.
    ASSERT_NE(mesh, nullptr);
    EXPECT_GT(mesh->vertexCount(), 0) << "built from the path";
    EXPECT_EQ(collider.sharedMesh(), mesh) << "the very mesh the builder made, not a copy";
    EXPECT_EQ(decoy.sharedMesh(), nullptr);
}

TEST(LevelRoadTest, ALevelWithoutRoadOrHolderStillRuns) {
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    // The first level has neither builder nor holder, the second has a builder whose mesh finds no
    // collider to go to.
    engine::SceneObject& bare = scene.createObject("Bare");
    bare.addComponent<Level>();
    engine::SceneObject& noHolder = scene.createObject("No holder");
    engine::SceneObject& road = scene.createObject("Road", &noHolder.node());
    road.addComponent<engine::PathCreator>().setPoints({{0, 0, 0}, {0, 0, 10}});
    road.addComponent<engine::RoadMeshCreator>();
    noHolder.addComponent<Level>();
    engine.tick(1.0f / 60.0f);
    engine.tick(1.0f / 60.0f);
    // There is no value to compare: the test passes when both ticks return.
    SUCCEED();
}

}  // namespace
