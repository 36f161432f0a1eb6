#include "engine/gl/camera_draw_list.h"

#include <algorithm>
#include <tuple>

#include <glm/geometric.hpp>

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/gl/frustum.h"
#include "engine/gl/scene_drawables.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

/// Effects blend over what is behind them, so they sort with the transparent queue.
constexpr int kEffectQueue = 3000;

/// Everything but the colour, which goes per instance.
auto stateKey(const MaterialState& s) {
    return std::make_tuple(s.queue, s.alphaTest, s.premultiplyAlpha, s.srcBlend, s.dstBlend,
                           s.zWrite, s.mainTexture.get(), s.cutoff);
}

bool opaqueOrder(const MeshDraw& a, const MeshDraw& b) {
    const auto ka = std::tuple_cat(stateKey(a.state),
                                   std::make_tuple(a.mesh.get(), a.subMesh, a.receiveShadows));
    const auto kb = std::tuple_cat(stateKey(b.state),
                                   std::make_tuple(b.mesh.get(), b.subMesh, b.receiveShadows));
    if (ka != kb)
        return ka < kb;
    return a.distance < b.distance;  // front to back inside a batch: less overdraw
}

/// How far from the eye a draw reaches: the far side of its bounding sphere. A ground or a
/// road is as near as what stands on it but far bigger, so by this it goes after those things
/// and the software rasteriser rejects its hidden pixels by depth instead of shading them and
/// then shading over them.
float farReach(const MeshDraw& d) {
    return d.distance + glm::length(d.worldBounds.extents);
}

/// Batches nearest first within each queue, by the reach of their nearest draw: the road drawn
/// after what stands on it leaves the software rasteriser those pixels to reject by depth
/// instead of shading them twice. Queues keep their order (alpha-tested after plain).
void orderBatchesFrontToBack(const std::vector<MeshDraw>& draws, std::vector<MeshBatch>& batches) {
    std::stable_sort(batches.begin(), batches.end(), [&](const MeshBatch& a, const MeshBatch& b) {
        const MeshDraw& da = draws[a.first];
        const MeshDraw& db = draws[b.first];
        if (da.state.queue != db.state.queue)
            return da.state.queue < db.state.queue;
        return farReach(da) < farReach(db);
    });
}

bool sameMesh(const MeshDraw& a, const MeshDraw& b) {
    return a.mesh == b.mesh && a.subMesh == b.subMesh;
}

template <class Joins>
void cutBatches(const std::vector<MeshDraw>& draws, std::vector<MeshBatch>& out, Joins joins) {
    for (std::size_t i = 0; i < draws.size(); ++i) {
        if (!out.empty() && out.back().first + out.back().count == i &&
            joins(draws[out.back().first], draws[i]))
            ++out.back().count;
        else
            out.push_back({i, 1});
    }
}

/// What the camera sees of one renderer: each drawn sub-mesh goes to `opaque` or, blending, to
/// `addTransparent`; those casting shadows also go to `casters`, even out of view.
template <class AddTransparent>
void gatherMesh(const SceneDrawables::MeshItem& item, const Camera& camera, const Frustum& frustum,
                const Vec3& eye, MaterialStateCache& materials, std::vector<MeshDraw>& opaque,
                std::vector<MeshDraw>& casters, AddTransparent addTransparent) {
    const MeshRenderer& renderer = *item.renderer;
    if (!camera.drawsLayer(renderer.sceneObject().layer()))
        return;
    std::shared_ptr<const Mesh> mesh = item.filter->sharedMesh();
    if (!mesh || mesh->vertexCount() == 0)
        return;
    const Bounds bounds = renderer.worldBounds();
    const bool inView = frustum.intersects(bounds);
    const bool casts = renderer.shadowCastingMode() == ShadowCastingMode::On;
    if (!inView && !casts)
        return;
    const Mat4& model = renderer.node().localToWorld();
    const int slots = renderer.materialCount();
    for (int i = 0; i < mesh->subMeshCount(); ++i) {
        // Sub-meshes past the last material slot are not drawn; no slots at all draws
        // every sub-mesh plain white, so a renderer set up in code is still seen.
        if (mesh->triangles(i).empty() || (slots > 0 && i >= slots))
            continue;
        const std::shared_ptr<const Material> material =
            slots > 0 ? renderer.drawnMaterial(i) : nullptr;
        MeshDraw draw{
            mesh,   i,     materials.get(material.get()), model,
            bounds, casts, renderer.receiveShadows(),     glm::length(bounds.center - eye)};
        draw.castShadows = casts && !draw.state.transparent();
        if (draw.castShadows)
            casters.push_back(draw);
        if (!inView)
            continue;
        if (draw.state.transparent())
            addTransparent(std::move(draw));
        else
            opaque.push_back(std::move(draw));
    }
}

/// The particles, trails and 3D texts the camera draws, each handed to `addEffect` with its
/// index in its SceneDrawables list and its distance from the eye.
template <class AddEffect>
void gatherEffects(const SceneDrawables& drawables, const Camera& camera, const Frustum& frustum,
                   const Vec3& eye, AddEffect addEffect) {
    using Kind = CameraDrawList::TransparentStep::Kind;
    const auto distanceTo = [&](const Vec3& p) { return glm::length(p - eye); };
    for (std::size_t i = 0; i < drawables.particles.size(); ++i) {
        const ParticleSystem& system = *drawables.particles[i].system;
        if (system.particles().empty() || !camera.drawsLayer(system.sceneObject().layer()))
            continue;
        addEffect(Kind::Particles, i, distanceTo(system.node().position()));
    }
    for (std::size_t i = 0; i < drawables.trails.size(); ++i) {
        const TrailRenderer& trail = *drawables.trails[i];
        if (trail.points().size() < 2 || !camera.drawsLayer(trail.sceneObject().layer()))
            continue;
        const Bounds bounds = trail.worldBounds();
        if (!frustum.intersects(bounds))
            continue;
        addEffect(Kind::Trail, i, distanceTo(bounds.center));
    }
    for (std::size_t i = 0; i < drawables.texts.size(); ++i) {
        const TextMesh& text = *drawables.texts[i];
        if (text.text.empty() || !camera.drawsLayer(text.sceneObject().layer()))
            continue;
        addEffect(Kind::Text, i, distanceTo(text.node().position()));
    }
}

void sortCasters(std::vector<MeshDraw>& casters) {
    std::sort(casters.begin(), casters.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return std::make_tuple(a.mesh.get(), a.subMesh) < std::make_tuple(b.mesh.get(), b.subMesh);
    });
}

/// Puts the transparent pass in order and cuts its neighbouring meshes into batches. `pending`
/// holds the kind, index (into `unsorted` for meshes), queue and distance of every step.
template <class Pending>
void orderTransparent(std::vector<Pending>& pending, const std::vector<MeshDraw>& unsorted,
                      std::vector<MeshDraw>& transparent,
                      std::vector<CameraDrawList::TransparentStep>& steps) {
    using Kind = CameraDrawList::TransparentStep::Kind;
    // Lower queues first; inside a queue the furthest first, so nearer surfaces blend over.
    std::stable_sort(pending.begin(), pending.end(), [](const Pending& a, const Pending& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        return a.distance > b.distance;
    });
    for (const Pending& p : pending) {
        if (p.kind != Kind::Meshes) {
            steps.push_back({p.kind, {}, p.index});
            continue;
        }
        const std::size_t at = transparent.size();
        transparent.push_back(unsorted[p.index]);
        CameraDrawList::TransparentStep* last = steps.empty() ? nullptr : &steps.back();
        if (last && last->kind == Kind::Meshes &&
            sameBatch(transparent[last->batch.first], transparent[at]))
            ++last->batch.count;
        else
            steps.push_back({Kind::Meshes, {at, 1}, 0});
    }
}

}  // namespace

bool sameBatch(const MeshDraw& a, const MeshDraw& b) {
    return sameMesh(a, b) && a.receiveShadows == b.receiveShadows &&
           stateKey(a.state) == stateKey(b.state);
}

void appendBatches(const std::vector<MeshDraw>& draws, std::vector<MeshBatch>& out) {
    cutBatches(draws, out, sameBatch);
}

void appendDepthBatches(const std::vector<MeshDraw>& draws, std::vector<MeshBatch>& out) {
    cutBatches(draws, out, sameMesh);
}

const MaterialState& MaterialStateCache::get(const Material* material) {
    auto it = states_.find(material);
    if (it == states_.end())
        it = states_.emplace(material, readMaterialState(material)).first;
    return it->second;
}

void CameraDrawList::build(const SceneDrawables& drawables, const Camera& camera,
                           const Mat4& viewProj, MaterialStateCache& materials) {
    opaque_.clear();
    opaqueBatches_.clear();
    transparent_.clear();
    steps_.clear();
    casters_.clear();
    casterBatches_.clear();
    pending_.clear();
    unsortedTransparent_.clear();

    const Frustum frustum(viewProj);
    const Vec3 eye = camera.node().position();
    const auto addTransparent = [this](MeshDraw draw) {
        pending_.push_back({TransparentStep::Kind::Meshes, unsortedTransparent_.size(),
                            draw.state.queue, draw.distance});
        unsortedTransparent_.push_back(std::move(draw));
    };
    for (const SceneDrawables::MeshItem& item : drawables.meshes)
        gatherMesh(item, camera, frustum, eye, materials, opaque_, casters_, addTransparent);
    gatherEffects(drawables, camera, frustum, eye,
                  [this](TransparentStep::Kind kind, std::size_t index, float distance) {
                      pending_.push_back({kind, index, kEffectQueue, distance});
                  });

    std::sort(opaque_.begin(), opaque_.end(), opaqueOrder);
    appendBatches(opaque_, opaqueBatches_);
    orderBatchesFrontToBack(opaque_, opaqueBatches_);
    sortCasters(casters_);
    appendDepthBatches(casters_, casterBatches_);
    orderTransparent(pending_, unsortedTransparent_, transparent_, steps_);
}

}  // namespace engine
