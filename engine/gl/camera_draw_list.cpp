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
    const auto distanceTo = [&](const Vec3& p) { return glm::length(p - eye); };

    for (const SceneDrawables::MeshItem& item : drawables.meshes) {
        const MeshRenderer& renderer = *item.renderer;
        if (!camera.drawsLayer(renderer.sceneObject().layer()))
            continue;
        std::shared_ptr<const Mesh> mesh = item.filter->sharedMesh();
        if (!mesh || mesh->vertexCount() == 0)
            continue;
        const Bounds bounds = renderer.worldBounds();
        const bool inView = frustum.intersects(bounds);
        const bool casts = renderer.shadowCastingMode() == ShadowCastingMode::On;
        if (!inView && !casts)
            continue;
        const Mat4& model = renderer.node().localToWorld();
        const int slots = renderer.materialCount();
        for (int i = 0; i < mesh->subMeshCount(); ++i) {
            // Sub-meshes past the last material slot are not drawn; no slots at all draws
            // every sub-mesh plain white, so a renderer set up in code is still seen.
            if (mesh->triangles(i).empty() || (slots > 0 && i >= slots))
                continue;
            const std::shared_ptr<const Material> material =
                slots > 0 ? renderer.drawnMaterial(i) : nullptr;
            MeshDraw draw{mesh,   i,     materials.get(material.get()), model,
                          bounds, casts, renderer.receiveShadows(),     distanceTo(bounds.center)};
            draw.castShadows = casts && !draw.state.transparent();
            if (draw.castShadows)
                casters_.push_back(draw);
            if (!inView)
                continue;
            if (draw.state.transparent()) {
                pending_.push_back({TransparentStep::Kind::Meshes, unsortedTransparent_.size(),
                                    draw.state.queue, draw.distance});
                unsortedTransparent_.push_back(std::move(draw));
            } else {
                opaque_.push_back(std::move(draw));
            }
        }
    }

    for (std::size_t i = 0; i < drawables.particles.size(); ++i) {
        const ParticleSystem& system = *drawables.particles[i].system;
        if (system.particles().empty() || !camera.drawsLayer(system.sceneObject().layer()))
            continue;
        pending_.push_back({TransparentStep::Kind::Particles, i, kEffectQueue,
                            distanceTo(system.node().position())});
    }
    for (std::size_t i = 0; i < drawables.trails.size(); ++i) {
        const TrailRenderer& trail = *drawables.trails[i];
        if (trail.points().size() < 2 || !camera.drawsLayer(trail.sceneObject().layer()))
            continue;
        const Bounds bounds = trail.worldBounds();
        if (!frustum.intersects(bounds))
            continue;
        pending_.push_back(
            {TransparentStep::Kind::Trail, i, kEffectQueue, distanceTo(bounds.center)});
    }
    for (std::size_t i = 0; i < drawables.texts.size(); ++i) {
        const TextMesh& text = *drawables.texts[i];
        if (text.text.empty() || !camera.drawsLayer(text.sceneObject().layer()))
            continue;
        pending_.push_back(
            {TransparentStep::Kind::Text, i, kEffectQueue, distanceTo(text.node().position())});
    }

    std::sort(opaque_.begin(), opaque_.end(), opaqueOrder);
    appendBatches(opaque_, opaqueBatches_);
    std::sort(casters_.begin(), casters_.end(), [](const MeshDraw& a, const MeshDraw& b) {
        return std::make_tuple(a.mesh.get(), a.subMesh) < std::make_tuple(b.mesh.get(), b.subMesh);
    });
    appendDepthBatches(casters_, casterBatches_);

    // Lower queues first; inside a queue the furthest first, so nearer surfaces blend over.
    std::stable_sort(pending_.begin(), pending_.end(), [](const Pending& a, const Pending& b) {
        if (a.queue != b.queue)
            return a.queue < b.queue;
        return a.distance > b.distance;
    });
    for (const Pending& p : pending_) {
        if (p.kind != TransparentStep::Kind::Meshes) {
            steps_.push_back({p.kind, {}, p.index});
            continue;
        }
        const std::size_t at = transparent_.size();
        transparent_.push_back(unsortedTransparent_[p.index]);
        TransparentStep* last = steps_.empty() ? nullptr : &steps_.back();
        if (last && last->kind == TransparentStep::Kind::Meshes &&
            sameBatch(transparent_[last->batch.first], transparent_[at]))
            ++last->batch.count;
        else
            steps_.push_back({TransparentStep::Kind::Meshes, {at, 1}, 0});
    }
}

}  // namespace engine
