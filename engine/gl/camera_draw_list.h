#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/math.h"
#include "engine/gl/material_state.h"
#include "engine/render/bounds.h"
#include "engine/render/mesh.h"

namespace engine {

class Camera;
class Material;
struct SceneDrawables;

/// One sub-mesh of one renderer, as a camera sees it.
struct MeshDraw {
    std::shared_ptr<const Mesh> mesh;
    int subMesh = 0;
    MaterialState state;
    Mat4 model{1.0f};
    Bounds worldBounds;
    bool castShadows = true;
    bool receiveShadows = true;
    /// From the camera to the centre of the renderer's world bounds, metres.
    float distance = 0.0f;
};

/// A run of draws, next to each other in their list, that one instanced draw call can make:
/// the same mesh, sub-mesh and material state (colours may differ; they go per instance).
struct MeshBatch {
    std::size_t first = 0;
    std::size_t count = 0;
};

/// True when b can join a's instanced draw.
bool sameBatch(const MeshDraw& a, const MeshDraw& b);
/// Cuts a sorted list into batches of neighbours that sameBatch joins.
void appendBatches(const std::vector<MeshDraw>& draws, std::vector<MeshBatch>& out);
/// Cuts a list into batches of neighbours with the same mesh and sub-mesh, all a depth-only
/// draw needs.
void appendDepthBatches(const std::vector<MeshDraw>& draws, std::vector<MeshBatch>& out);

/// Reads each material once per frame, however many renderers share it.
class MaterialStateCache {
  public:
    const MaterialState& get(const Material* material);
    void clear() { states_.clear(); }

  private:
    std::unordered_map<const Material*, MaterialState> states_;
};

/// What one camera draws and in which order: the opaque queues sorted by state and cut into
/// instanced batches, then every transparent thing (meshes and effects) back to front.
class CameraDrawList {
  public:
    /// One step of the transparent pass.
    struct TransparentStep {
        enum class Kind { Meshes, Particles, Trail, Text };
        Kind kind = Kind::Meshes;
        /// Meshes: the batch in transparentMeshes(); other kinds: the index into the
        /// SceneDrawables list of that kind.
        MeshBatch batch;
        std::size_t index = 0;
    };

    /// Sorts what `drawables` holds for `camera`: its culling mask, the frustum of `viewProj`.
    void build(const SceneDrawables& drawables, const Camera& camera, const Mat4& viewProj,
               MaterialStateCache& materials);

    const std::vector<MeshDraw>& opaqueMeshes() const { return opaque_; }
    const std::vector<MeshBatch>& opaqueBatches() const { return opaqueBatches_; }
    const std::vector<MeshDraw>& transparentMeshes() const { return transparent_; }
    const std::vector<TransparentStep>& transparentSteps() const { return steps_; }
    /// Opaque draws whose renderer casts shadows, sorted and cut into batches; not culled by the
    /// camera's frustum (a caster out of sight can throw a shadow into it).
    const std::vector<MeshDraw>& shadowCasters() const { return casters_; }
    const std::vector<MeshBatch>& shadowCasterBatches() const { return casterBatches_; }

  private:
    struct Pending {
        TransparentStep::Kind kind;
        std::size_t index;
        int queue;
        float distance;
    };

    std::vector<MeshDraw> opaque_;
    std::vector<MeshBatch> opaqueBatches_;
    std::vector<MeshDraw> transparent_;
    std::vector<TransparentStep> steps_;
    std::vector<MeshDraw> casters_;
    std::vector<MeshBatch> casterBatches_;
    std::vector<Pending> pending_;
    std::vector<MeshDraw> unsortedTransparent_;
};

}  // namespace engine
