/*
 * Draws batches of meshes by instancing: per-draw matrices and colours go into one shared buffer,
 * and each batch is a run of consecutive entries in it. For the lit pass the order is beginView,
 * uploadInstances, then drawBatches, which picks a shader variant per batch and compiles it on
 * first use. drawDepth fills the same instance buffer with its own list, so uploadInstances must
 * run again before drawBatches follows it. View uniforms are sent lazily, once per program and
 * view, tracked by a stamp.
 */
#include "engine/gl/mesh_pass.h"

#include <GLES3/gl3.h>

#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/gl/gl_state.h"
#include "engine/gl/gpu_mesh_cache.h"
#include "engine/gl/render_stats.h"
#include "engine/gl/shader_sources.h"
#include "engine/gl/shadow_map.h"
#include "engine/gl/texture_cache.h"
#include "engine/render/texture.h"

namespace engine {

namespace {

constexpr GLint kMainTextureUnit = 0;

/// The standard shader's variants, one bit a feature: which of them a draw uses is in
/// `MeshPass::standardFor`.
constexpr int kAlphaTestBit = 1;
constexpr int kPremultiplyAlphaBit = 2;
constexpr int kMainTextureBit = 4;
constexpr int kReceiveShadowsBit = 8;

// Adds one define for each set bit: variant 5 (1 + 4) gives ALPHA_TEST and MAIN_TEXTURE, and
// variant 0 gives an empty string.
std::string variantDefines(int variant) {
    std::string defines;
    if (variant & kAlphaTestBit)
        defines += "#define ALPHA_TEST 1\n";
    if (variant & kPremultiplyAlphaBit)
        defines += "#define PREMULTIPLY_ALPHA 1\n";
    if (variant & kMainTextureBit)
        defines += "#define MAIN_TEXTURE 1\n";
    if (variant & kReceiveShadowsBit)
        defines += "#define RECEIVE_SHADOWS 1\n";
    return defines;
}

void uploadInto(unsigned buffer, const std::vector<InstanceData>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    // A fresh store each time, so draws still reading the last one need not wait.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(InstanceData)),
                 data.data(), GL_STREAM_DRAW);
}

// Draws one submesh `instances` times, reading instance data from entry `firstInstance` of
// `buffer`. It leaves the vertex array bound; callers unbind it after their last batch.
void drawInstanced(const GpuMesh& gpu, int subMesh, std::size_t instances, unsigned buffer,
                   std::size_t firstInstance, RenderStats& stats) {
    const GpuMesh::Range& range = gpu.subMeshes[static_cast<std::size_t>(subMesh)];
    glBindVertexArray(gpu.vertexArray);
    // OpenGL ES 3.0 has no base-instance parameter, so the attribute pointers are moved instead: a
    // batch starting at draw 3 reads from byte 3 * sizeof(InstanceData). The pointers are vertex
    // array state, so the array must be bound first.
    pointInstanceAttributes(buffer, firstInstance * sizeof(InstanceData));
    // With an element buffer bound, the pointer argument is a byte offset into it: firstIndex 300
    // becomes 1200.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(range.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(range.firstIndex * sizeof(std::uint32_t)),
                            static_cast<GLsizei>(instances));
    ++stats.drawCalls;
    // Counts every instance: 36 indices drawn 5 times add 12 * 5 = 60 triangles.
    stats.triangles +=
        static_cast<std::int64_t>(range.indexCount / 3) * static_cast<std::int64_t>(instances);
}

}  // namespace

MeshPass::MeshPass() {
    depth_ = std::make_unique<ShaderProgram>("Depth", depthVertexSource(), depthFragmentSource());
    depthViewProj_ = depth_->uniform("u_viewProj");
    glUseProgram(0);
    glGenBuffers(1, &instanceBuffer_);
}

void MeshPass::buildStandard(StandardProgram& p, int variant) {
    // Built on first use: a scene rarely needs all four, and the software driver spends a
    // large share of the first frame compiling shaders.
    p.program = std::make_unique<ShaderProgram>("Standard", standardVertexSource(),
                                                standardFragmentSource(), variantDefines(variant));
    ShaderProgram& s = *p.program;
    p.viewProj = s.uniform("u_viewProj");
    p.shadowViewProj = s.uniform("u_shadowViewProj");
    p.shadowNormalOffset = s.uniform("u_shadowNormalOffset");
    p.mainTex = s.uniform("u_mainTex");
    p.shadowMap = s.uniform("u_shadowMap");
    p.lightDirection = s.uniform("u_lightDirection");
    p.lightColor = s.uniform("u_lightColor");
    p.ambient = s.uniform("u_ambient");
    p.cutoff = s.uniform("u_cutoff");
    p.shadowTexel = s.uniform("u_shadowTexel");
    // glUniform calls act on the program in use. The sampler units are constant and stay with the
    // program, so setting them once here is enough.
    glUseProgram(s.id());
    glUniform1i(p.mainTex, kMainTextureUnit);
    glUniform1i(p.shadowMap, kShadowMapTextureUnit);
}

MeshPass::~MeshPass() {
    glDeleteBuffers(1, &instanceBuffer_);
}

void MeshPass::beginView(const Mat4& viewProj, const SceneLighting& lighting) {
    viewProj_ = viewProj;
    lighting_ = lighting;
    // A new stamp marks the view uniforms of every built program as out of date without touching
    // any of them. The first call also moves the stamp off 0, the value a new StandardProgram
    // starts with; without it setViewUniforms would take a new program as already filled.
    ++viewStamp_;
}

MeshPass::StandardProgram& MeshPass::standardFor(const MaterialState& state, bool shadowed) {
    // A material without a texture samples plain white: the same colour without the lookup.
    const bool textured = state.mainTexture && !state.mainTexture->path().empty();
    // The bits combine to a number from 0 to 15, one slot each in standard_. Alpha test with a
    // texture and shadows is 1 + 4 + 8 = 13. A further feature bit would need that array doubled.
    const int variant = (state.alphaTest ? kAlphaTestBit : 0) |
                        (state.premultiplyAlpha ? kPremultiplyAlphaBit : 0) |
                        (textured ? kMainTextureBit : 0) | (shadowed ? kReceiveShadowsBit : 0);
    StandardProgram& p = standard_[static_cast<std::size_t>(variant)];
    if (!p.program)
        buildStandard(p, variant);
    return p;
}

void MeshPass::setViewUniforms(StandardProgram& p) {
    // Programs keep their uniform values while others are in use, so switching back to this one
    // within a view needs no new upload. The program must be current when this is called.
    if (p.viewStamp == viewStamp_)
        return;
    p.viewStamp = viewStamp_;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(viewProj_));
    // Sends all cascades from the address of the first matrix, which relies on them lying one
    // after another in memory.
    glUniformMatrix4fv(p.shadowViewProj, kShadowCascades, GL_FALSE,
                       glm::value_ptr(lighting_.shadowViewProj[0]));
    glUniform3fv(p.lightDirection, 1, glm::value_ptr(lighting_.direction));
    glUniform3fv(p.lightColor, 1, glm::value_ptr(lighting_.color));
    glUniform3fv(p.ambient, 1, glm::value_ptr(lighting_.ambient));
    glUniform1f(p.shadowTexel, lighting_.shadowTexel);
    glUniform1fv(p.shadowNormalOffset, kShadowCascades, lighting_.shadowNormalOffset.data());
}

void MeshPass::uploadInstances(const std::vector<MeshDraw>& draws) {
    if (draws.empty())
        return;
    instances_.resize(draws.size());
    // Entry i belongs to draw i. That match is what lets a batch's first index into `draws` serve
    // as its first instance too.
    for (std::size_t i = 0; i < draws.size(); ++i)
        instances_[i] = {draws[i].model, draws[i].state.color};
    uploadInto(instanceBuffer_, instances_);
}

void MeshPass::drawBatches(const std::vector<MeshDraw>& draws, std::span<const MeshBatch> batches,
                           GpuMeshCache& meshes, TextureCache& textures, GlState& state,
                           RenderStats& stats) {
    if (batches.empty())
        return;
    // The shadow map stays on its unit for the whole view; unit 0 is the materials'.
    glActiveTexture(GL_TEXTURE0 + kShadowMapTextureUnit);
    glBindTexture(GL_TEXTURE_2D_ARRAY, lighting_.shadowMap);
    // Selected last, so that texture binds in the loop do not replace the shadow map on its own
    // unit.
    glActiveTexture(GL_TEXTURE0 + kMainTextureUnit);
    for (const MeshBatch& batch : batches) {
        // The first draw speaks for the whole batch: mesh, submesh, shadows and material state
        // come from it, and only the matrix and colour vary by instance.
        const MeshDraw& first = draws[batch.first];
        const MaterialState& m = first.state;
        const bool shadowed = lighting_.shadowMap != 0 && first.receiveShadows;
        StandardProgram& p = standardFor(m, shadowed);
        state.useProgram(p.program->id());
        setViewUniforms(p);
        // Set for each batch, not once a view, because materials with different cutoffs can share
        // one program.
        glUniform1f(p.cutoff, m.cutoff);
        state.setBlend(m.srcBlend, m.dstBlend);
        state.setDepth(true, m.zWrite);
        state.setCullBackFaces(true);
        state.bindTexture(textures.get(m.mainTexture.get()));
        // May upload the mesh and leave no vertex array bound, so it has to come before
        // drawInstanced binds one.
        const GpuMesh& gpu = meshes.get(first.mesh);
        drawInstanced(gpu, first.subMesh, batch.count, instanceBuffer_, batch.first, stats);
        // Counts the draws merged into the batch, while `batches` below counts only calls that
        // merged at least two.
        stats.meshDraws += static_cast<int>(batch.count);
        if (batch.count > 1)
            ++stats.batches;
    }
    glBindVertexArray(0);
}

void MeshPass::drawDepth(const std::vector<MeshDraw>& draws, std::span<const MeshBatch> batches,
                         const Mat4& viewProj, GpuMeshCache& meshes, GlState& state,
                         RenderStats& stats) {
    instances_.resize(draws.size());
    // The colour is a fixed white here; the entry keeps the lit pass's layout so both share the
    // buffer and attribute setup.
    for (std::size_t i = 0; i < draws.size(); ++i)
        instances_[i] = {draws[i].model, Color(1.0f)};
    uploadInto(instanceBuffer_, instances_);
    state.useProgram(depth_->id());
    glUniformMatrix4fv(depthViewProj_, 1, GL_FALSE, glm::value_ptr(viewProj));
    state.setNoBlend();
    state.setDepth(true, true);
    for (const MeshBatch& batch : batches) {
        const MeshDraw& first = draws[batch.first];
        // Planes and open meshes throw shadows from either side; a closed mesh's faces turned
        // away from the light lie behind its lit ones and would only be drawn over. The road's
        // bottom alone covers as much of a cascade as its top.
        state.setCullBackFaces(first.mesh->enclosesVolume());
        // drawInstanced adds to the overall totals, so the difference around the call is this
        // batch's shadow share. The shadow counters are thus part of those totals, not an addition
        // to them.
        const int before = stats.drawCalls;
        const std::int64_t trianglesBefore = stats.triangles;
        drawInstanced(meshes.get(first.mesh), first.subMesh, batch.count, instanceBuffer_,
                      batch.first, stats);
        stats.shadowDrawCalls += stats.drawCalls - before;
        stats.shadowTriangles += stats.triangles - trianglesBefore;
    }
    glBindVertexArray(0);
}

}  // namespace engine
