#pragma once

namespace engine {

/// The texture unit the standard shader samples the shadow map from.
constexpr int kShadowMapTextureUnit = 1;

/// A depth texture and its framebuffer, drawn from a directional light before a camera's view
/// and sampled with depth comparison by the standard shader. Needs a current context.
class ShadowMap {
  public:
    explicit ShadowMap(int size);
    ~ShadowMap();
    ShadowMap(const ShadowMap&) = delete;
    ShadowMap& operator=(const ShadowMap&) = delete;

    /// Binds the map's framebuffer, sets its viewport and clears its depth (depth writes must
    /// be on). `previousFramebuffer` is bound again by end().
    void begin(unsigned previousFramebuffer);
    void end();

    unsigned texture() const { return texture_; }
    int size() const { return size_; }

  private:
    int size_;
    unsigned texture_ = 0;
    unsigned framebuffer_ = 0;
    unsigned previous_ = 0;
};

}  // namespace engine
