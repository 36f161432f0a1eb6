/*
 * Connects a path to the object that displays its road. rebuild() finds the path and the holder
 * afresh, builds or refills the one mesh kept in `mesh_`, and passes it to the holder's MeshFilter
 * if there is one. mesh() and start() build only when no mesh exists yet, so a later change of
 * path or settings shows after an explicit rebuild().
 */
#include "engine/kits/path/road_mesh_creator.h"

#include <string_view>

#include "engine/core/node.h"
#include "engine/kits/path/path_builds.h"
#include "engine/render/mesh_filter.h"

namespace engine {

namespace {

// Depth first, and `root` itself is not tested. An object being destroyed is skipped together with
// everything below it.
SceneObject* findByName(const Node& root, std::string_view name) {
    for (Node* child : root.children()) {
        SceneObject& o = child->sceneObject();
        if (o.isDestroying())
            continue;
        if (o.name() == name)
            return &o;
        if (SceneObject* found = findByName(*child, name))
            return found;
    }
    return nullptr;
}

}  // namespace

PathCreator* RoadMeshCreator::findPath() const {
    if (pathCreator)
        return pathCreator.get();
    if (auto* p = sceneObject().getComponentInParent<PathCreator>(true))
        return p;
    return sceneObject().getComponentInChildren<PathCreator>(true);
}

SceneObject& RoadMeshCreator::holder() const {
    if (meshHolder)
        return *meshHolder;
    // Starting at the parent brings siblings and their descendants into the search.
    const Node* searchRoot = node().parent() ? node().parent() : &node();
    if (SceneObject* found = findByName(*searchRoot, kHolderName))
        return *found;
    return sceneObject();
}

void RoadMeshCreator::rebuild() {
    PathCreator* path = findPath();
    // Without a path the existing mesh, if any, stays as it was.
    if (!path)
        return;
    SceneObject& target = holder();
    if (!mesh_) {
        // The first build may take the mesh of a road laid out before on the same path; a
        // rebuild refills this creator's own mesh in place, as its holders expect.
        mesh_ = PathBuilds::of(engine()).roadMesh(path->inputs(), path->path(), settings,
                                                  target.node().worldToLocal(), "Road Mesh");
    } else {
        fillRoadMesh(*mesh_, path->path(), settings, target.node().worldToLocal());
    }
    if (auto* filter = target.getComponent<MeshFilter>())
        filter->setMesh(mesh_);
}

std::shared_ptr<Mesh> RoadMeshCreator::mesh() {
    if (!mesh_)
        rebuild();
    return mesh_;
}

void RoadMeshCreator::start() {
    if (!mesh_)
        rebuild();
}

}  // namespace engine
