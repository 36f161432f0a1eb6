#pragma once

#include "engine/gl/effect_geometry.h"
#include "engine/gl/sprite_program.h"
#include "engine/render/pixel_image.h"

namespace engine {

class FontLibrary;
class GlState;
class ParticleSystem;
class Renderer;
class TextMesh;
class TextureCache;
class TrailRenderer;
struct RenderStats;

/// Draws particles, trails and 3D text of one camera's view, each in one draw call, blended over
/// the scene with the depth test on and depth writes off. Needs a current context.
class EffectPass {
  public:
    explicit EffectPass(SpriteProgram& program);

    void beginView(const Mat4& viewProj, const Vec3& eye, const Billboard& facing);
    /// `renderer`: a renderer on the system's object, whose slot 0 material gives the blending,
    /// texture and tint; null for plain alpha-blended soft dots.
    void drawParticles(const ParticleSystem& system, const Renderer* renderer,
                       TextureCache& textures, GlState& state, RenderStats& stats);
    void drawTrail(const TrailRenderer& trail, TextureCache& textures, GlState& state,
                   RenderStats& stats);
    void drawText(const TextMesh& text, FontLibrary& fonts, TextureCache& textures, GlState& state,
                  RenderStats& stats);

  private:
    /// `coverage`: the texture is one channel of coverage (see SpriteProgram::setCoverage).
    void draw(unsigned texture, bool coverage, bool additive, GlState& state, RenderStats& stats);

    SpriteProgram& program_;
    StreamGeometry stream_;
    EffectGeometry geometry_;
    /// What a particle without a texture looks like: a disc with a soft rim.
    PixelImage dot_;
    Mat4 viewProj_{1.0f};
    Vec3 eye_{0.0f};
    Billboard facing_;
};

}  // namespace engine
