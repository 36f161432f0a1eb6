#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/math.h"
#include "engine/gl/camera_draw_list.h"
#include "engine/gl/scene_lighting.h"
#include "engine/gl/shader_program.h"
#include "engine/gl/vertex_layout.h"

namespace engine {

class GlState;
class GpuMeshCache;
class TextureCache;
struct RenderStats;

/// Draws mesh batches with the standard shader (one instanced draw call per batch) and shadow
/// casters into a depth map. Needs a current context for its life.
class MeshPass {
  public:
    MeshPass();
    ~MeshPass();
    MeshPass(const MeshPass&) = delete;
    MeshPass& operator=(const MeshPass&) = delete;

    /// The camera (and its light) the following draws are for.
    void beginView(const Mat4& viewProj, const SceneLighting& lighting);
    /// Sends every draw's model matrix and colour to the GPU; batches of `draws` can then be
    /// drawn. Call again for another list.
    void uploadInstances(const std::vector<MeshDraw>& draws);
    /// Draws the batches, of the list uploaded last, with their materials.
    void drawBatches(const std::vector<MeshDraw>& draws, std::span<const MeshBatch> batches,
                     GpuMeshCache& meshes, TextureCache& textures, GlState& state,
                     RenderStats& stats);
    /// Depth only, into whatever depth buffer is bound; uploads its own instances.
    void drawDepth(const std::vector<MeshDraw>& draws, std::span<const MeshBatch> batches,
                   const Mat4& viewProj, GpuMeshCache& meshes, GlState& state, RenderStats& stats);

  private:
    struct StandardProgram {
        std::unique_ptr<ShaderProgram> program;
        int viewProj = -1, shadowViewProj = -1, shadowNormalOffset = -1, mainTex = -1,
            shadowMap = -1;
        int lightDirection = -1, lightColor = -1, ambient = -1, cutoff = -1;
        int shadowTexel = -1;
        std::uint64_t viewStamp = 0;  // the view whose uniforms it has
    };

    StandardProgram& standardFor(const MaterialState& state, bool shadowed);
    static void buildStandard(StandardProgram& p, int variant);
    void setViewUniforms(StandardProgram& p);

    // By alpha test, premultiplied alpha, main texture and shadows received.
    std::array<StandardProgram, 16> standard_;
    std::unique_ptr<ShaderProgram> depth_;
    int depthViewProj_ = -1;
    unsigned instanceBuffer_ = 0;
    std::vector<InstanceData> instances_;
    Mat4 viewProj_{1.0f};
    SceneLighting lighting_;
    std::uint64_t viewStamp_ = 0;
};

}  // namespace engine
