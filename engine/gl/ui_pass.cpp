/*
 * Turns a UI draw list into GL calls. It sets the shared state once and uploads all the geometry
 * in one go, then walks the batches in list order, choosing a texture for each and drawing its
 * range of indices. With depth off, that order alone decides what covers what.
 */
#include "engine/gl/ui_pass.h"

#include <GLES3/gl3.h>

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/gl/gl_state.h"
#include "engine/gl/render_stats.h"
#include "engine/gl/texture_cache.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

void UiPass::draw(const UiDrawList& list, int screenWidth, int screenHeight, TextureCache& textures,
                  GlState& state, RenderStats& stats) {
    if (list.batches.empty() || list.indices.empty())
        return;
    glViewport(0, 0, screenWidth, screenHeight);
    state.useProgram(program_.id());
    // Screen pixels, origin bottom-left.
    program_.setViewProj(glm::ortho(0.0f, static_cast<float>(screenWidth), 0.0f,
                                    static_cast<float>(screenHeight), -1.0f, 1.0f));
    program_.setTint(Color(1.0f));
    state.setBlend(BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha);
    state.setDepth(false, false);
    state.setCullBackFaces(false);
    stream_.upload(list.vertices.data(), list.vertices.size() * sizeof(UiVertex),
                   list.indices.data(), list.indices.size());
    for (const UiBatch& batch : list.batches) {
        if (batch.indexCount == 0)
            continue;
        // When a batch has both, `pixels` wins over `texture`; with neither it samples plain
        // white.
        unsigned texture = textures.white();
        if (batch.pixels)
            texture = textures.get(*batch.pixels);
        else if (batch.texture)
            texture = textures.get(batch.texture.get());
        state.bindTexture(texture);
        // Decided anew for each batch, so a single-channel image does not affect the batch after
        // it.
        program_.setCoverage(batch.pixels && batch.pixels->channels == 1);
        stream_.drawRange(batch.firstIndex, batch.indexCount);
        ++stats.drawCalls;
        // Three indices per triangle: a batch of 6 adds 2.
        stats.triangles += batch.indexCount / 3;
    }
    glBindVertexArray(0);
}

}  // namespace engine
