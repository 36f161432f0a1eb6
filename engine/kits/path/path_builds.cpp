/*
 * Keeps two short first-in, first-out stores, one of sampled paths and one of road meshes, each
 * searched from the oldest entry. roadMesh() matches on the inputs and not on the path it is
 * given, so the caller must pass the path that belongs to those inputs. Paths are shared by
 * reference, while a mesh is handed out again only when the store is its sole owner.
 */
#include "engine/kits/path/path_builds.h"

#include <cstring>
#include <utility>

namespace engine {

namespace {

// Only for types without padding bytes, whose contents could differ between equal values.
template <class T>
bool sameBits(const T& a, const T& b) {
    return std::memcmp(&a, &b, sizeof(T)) == 0;
}

bool sameSettings(const RoadMeshSettings& a, const RoadMeshSettings& b) {
    return sameBits(a.roadWidth, b.roadWidth) && sameBits(a.thickness, b.thickness) &&
           a.flattenSurface == b.flattenSurface && sameBits(a.textureTiling, b.textureTiling);
}

}  // namespace

// Sizes are compared first so that memcmp stays inside both arrays, and empty lists skip it
// because data() may then be null.
bool sameInputs(const PathBuilds::PathInputs& a, const PathBuilds::PathInputs& b) {
    return a.anchors.size() == b.anchors.size() &&
           (a.anchors.empty() || std::memcmp(a.anchors.data(), b.anchors.data(),
                                             a.anchors.size() * sizeof(BezierAnchor)) == 0) &&
           a.closed == b.closed && a.controlMode == b.controlMode &&
           sameBits(a.autoHandleLength, b.autoHandleLength) && sameBits(a.spacing, b.spacing) &&
           sameBits(a.up, b.up) && sameBits(a.localToWorld, b.localToWorld);
}

PathBuilds& PathBuilds::of(Engine& engine) {
    if (PathBuilds* builds = engine.findSystem<PathBuilds>())
        return *builds;
    return engine.addSystem(std::make_unique<PathBuilds>());
}

const PathBuilds::SampledPath& PathBuilds::path(const PathInputs& inputs) {
    for (const KeptPath& kept : paths_)
        if (sameInputs(kept.inputs, inputs))
            return kept.built;
    BezierPath bezier(inputs.anchors, inputs.closed);
    if (inputs.controlMode == ControlMode::Automatic)
        bezier.setAutomaticHandles(inputs.autoHandleLength);
    VertexPath path(bezier, inputs.spacing, inputs.localToWorld, inputs.up);
    // Entries leave by age, not by last use. A deque keeps references to its other elements valid
    // here, so a returned path lasts until the eighth new path after it is built.
    if (paths_.size() >= kKept)
        paths_.pop_front();
    paths_.push_back({inputs, {std::move(bezier), std::move(path)}});
    return paths_.back().built;
}

std::shared_ptr<Mesh> PathBuilds::roadMesh(const PathInputs& inputs, const VertexPath& path,
                                           const RoadMeshSettings& settings,
                                           const Mat4& worldToMesh, const char* name) {
    for (auto it = roads_.begin(); it != roads_.end(); ++it) {
        if (!sameInputs(it->inputs, inputs) || !sameSettings(it->settings, settings) ||
            !sameBits(it->worldToMesh, worldToMesh))
            continue;
        // Refilled or renamed since, or still drawn by someone: not this one.
        if (it->mesh.use_count() == 1 && it->mesh->version() == it->version &&
            it->mesh->name() == name)
            return it->mesh;
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->setName(name);
    fillRoadMesh(*mesh, path, settings, worldToMesh);
    // One entry for these inputs: an older one that could not be handed out goes.
    std::erase_if(roads_, [&](const KeptRoad& kept) {
        // Dropping the entry only gives up this store's share; whoever still draws the old mesh
        // keeps it alive.
        return sameInputs(kept.inputs, inputs) && sameSettings(kept.settings, settings) &&
               sameBits(kept.worldToMesh, worldToMesh);
    });
    if (roads_.size() >= kKept)
        roads_.pop_front();
    // The version is read after naming and filling, so that those steps do not count as later
    // changes.
    roads_.push_back({inputs, settings, worldToMesh, mesh, mesh->version()});
    return mesh;
}

}  // namespace engine
