/*
 * Draws one effect per call: a public draw function picks texture, tint and blending, rebuilds the
 * shared geometry_ and passes on to draw(), which sets the GL state, uploads and issues the draw
 * call. beginView must come first for each camera, because the matrix, eye and facing it stores
 * are used by the draws that follow. As geometry_ is reused, it has to be cleared before each
 * append, or the previous effect would be drawn again.
 */
#include "engine/gl/effect_pass.h"

#include <algorithm>
#include <cmath>

#include "engine/core/scene_object.h"
#include "engine/gl/gl_state.h"
#include "engine/gl/material_state.h"
#include "engine/gl/render_stats.h"
#include "engine/gl/texture_cache.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderer.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/world_text_layout.h"

namespace engine {

namespace {

constexpr int kDotSize = 32;

PixelImage softDot() {
    PixelImage image{kDotSize, kDotSize, 1, {}, 1};
    image.pixels.resize(static_cast<std::size_t>(kDotSize * kDotSize));
    // 15.5 for 32 pixels, the point between the four middle ones, which keeps the disc symmetric.
    const float centre = 0.5f * static_cast<float>(kDotSize - 1);
    for (int y = 0; y < kDotSize; ++y)
        for (int x = 0; x < kDotSize; ++x) {
            const float r =
                std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre) /
                (0.5f * static_cast<float>(kDotSize));
            // Full up to two thirds of the radius, then a linear fall to nothing at the rim: r =
            // 0.8 gives 0.6, stored as 153. Corners have r above 1 and clamp to 0.
            const float coverage = std::clamp((1.0f - r) * 3.0f, 0.0f, 1.0f);
            image.pixels[static_cast<std::size_t>(y * kDotSize + x)] =
                static_cast<std::uint8_t>(std::lround(coverage * 255.0f));
        }
    return image;
}

}  // namespace

// The program is held by reference and must outlive this pass.
EffectPass::EffectPass(SpriteProgram& program) : program_(program), dot_(softDot()) {}

void EffectPass::beginView(const Mat4& viewProj, const Vec3& eye, const Billboard& facing) {
    viewProj_ = viewProj;
    eye_ = eye;
    facing_ = facing;
}

void EffectPass::drawParticles(const ParticleSystem& system, const Renderer* renderer,
                               TextureCache& textures, GlState& state, RenderStats& stats) {
    // Null without a renderer or without material slots; the tint then falls back to white and the
    // texture to the dot.
    const std::shared_ptr<const Material> material =
        renderer && renderer->materialCount() > 0 ? renderer->drawnMaterial(0) : nullptr;
    geometry_.clear();
    appendParticleQuads(system, facing_, material ? material->color() : Color(1.0f), geometry_);
    const std::shared_ptr<const Texture> texture = material ? material->mainTexture() : nullptr;
    const bool dot = !texture;
    // Only the built-in dot is read as coverage; a material's own texture is drawn as colour.
    draw(dot ? textures.get(dot_) : textures.get(texture.get()), dot,
         effectBlendOf(material.get()) == EffectBlend::Additive, state, stats);
}

void EffectPass::drawTrail(const TrailRenderer& trail, TextureCache& textures, GlState& state,
                           RenderStats& stats) {
    // A trail carries its own materials, so it needs no separate renderer argument. There is no
    // dot fallback here.
    const std::shared_ptr<const Material> material =
        trail.materialCount() > 0 ? trail.drawnMaterial(0) : nullptr;
    geometry_.clear();
    appendTrailStrip(trail, eye_, material ? material->color() : Color(1.0f), geometry_);
    const std::shared_ptr<const Texture> texture = material ? material->mainTexture() : nullptr;
    draw(textures.get(texture.get()), false, effectBlendOf(material.get()) == EffectBlend::Additive,
         state, stats);
}

void EffectPass::drawText(const TextMesh& text, FontLibrary& fonts, TextureCache& textures,
                          GlState& state, RenderStats& stats) {
    // Text without an atlas or glyphs returns before any state changes. Its colours come from the
    // layout's vertices, and it is always alpha blended.
    const WorldTextQuads quads = layoutWorldText(fonts, text);
    if (!quads.atlas || quads.indices.empty())
        return;
    geometry_.clear();
    appendWorldText(quads, text.node().localToWorld(), geometry_);
    draw(textures.get(*quads.atlas), quads.atlas->channels == 1, false, state, stats);
}

void EffectPass::draw(unsigned texture, bool coverage, bool additive, GlState& state,
                      RenderStats& stats) {
    // Nothing to draw leaves both the GL state and the statistics untouched.
    if (geometry_.empty())
        return;
    state.useProgram(program_.id());
    program_.setViewProj(viewProj_);
    // White, because the material's tint is already multiplied into the vertex colours; setting it
    // here as well would apply it twice.
    program_.setTint(Color(1.0f));
    // Both modes weight the source by its alpha; additive keeps the whole destination, so it can
    // only brighten.
    state.setBlend(BlendFactor::SrcAlpha,
                   additive ? BlendFactor::One : BlendFactor::OneMinusSrcAlpha);
    // Solid things in front still hide effects, while effects leave no depth that would reject
    // what is drawn behind them later.
    state.setDepth(true, false);
    // Particle corners run counter-clockwise on screen, which GlState::reset() makes the back
    // side, so culling would drop them.
    state.setCullBackFaces(false);
    state.bindTexture(texture);
    program_.setCoverage(coverage);
    stream_.upload(geometry_.vertices.data(), geometry_.vertices.size() * sizeof(SpriteVertex),
                   geometry_.indices.data(), geometry_.indices.size());
    stream_.drawRange(0, geometry_.indices.size());
    ++stats.drawCalls;
    stats.triangles += static_cast<std::int64_t>(geometry_.indices.size() / 3);
}

}  // namespace engine
