#pragma once

namespace engine {

/// The texture unit the standard shader samples the shadow map from.
constexpr int kShadowMapTextureUnit = 1;

/// Shadow maps one view's shadows are split into, nearest first. One map stretched over the
/// whole shadow distance gives texels of centimetres, which a camera close to the ground (the
/// auction stand's) magnifies into jagged shadow edges; the near map keeps those sharp.
constexpr int kShadowCascades = 2;
/// Texels along each side of a cascade's map.
constexpr int kShadowMapSize = 2048;
/// Bits of depth a texel holds. Sixteen resolve a cascade's depth range finer than the slack
/// surfaces are compared with, and the software driver writes and filters half the memory.
constexpr int kShadowMapDepthBits = 16;

/// A depth texture with one layer per cascade and a framebuffer for drawing into a layer,
/// drawn from a directional light before a camera's view and sampled with depth comparison by
/// the standard shader. Needs a current context.
class ShadowMap {
  public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Binds the framebuffer to `layer`, sets its viewport and clears its depth (depth writes
    /// must be on). `previousFramebuffer` is bound again by end().
    void begin(unsigned previousFramebuffer, int layer);
    void end();

    /// A GL_TEXTURE_2D_ARRAY of kShadowCascades layers.
    unsigned texture() const { return texture_; }
    int size() const { return size_; }

  private:
    int size_;
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    unsigned previous_ = 0;
};

}  // namespace engine
