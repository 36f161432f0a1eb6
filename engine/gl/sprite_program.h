#pragma once

#include "engine/core/math.h"
#include "engine/gl/shader_program.h"

namespace engine {

/// The unlit program (texture x vertex colour x tint) with its uniform locations.
class SpriteProgram {
  public:
    SpriteProgram();

    unsigned id() const { return program_.id(); }
    /// For the program in use.
    void setViewProj(const Mat4& viewProj) const;
    void setTint(const Color& tint) const;
    /// Whether the bound texture is one channel of coverage (TextureCache::get(PixelImage) of a
    /// single-channel image), drawn as white with that alpha.
    void setCoverage(bool coverage);

  private:
    ShaderProgram program_;
    int viewProj_ = -1;
    int tint_ = -1;
    int coverage_ = -1;
    bool coverageSet_ = false;
};

/// A vertex array whose buffers are refilled for each draw: geometry that changes every frame.
class StreamGeometry {
  public:
    /// The layout of SpriteVertex, or, with `uiVertices`, of UiVertex.
    explicit StreamGeometry(bool uiVertices = false);
    ~StreamGeometry();
    StreamGeometry(const StreamGeometry&) = delete;
    StreamGeometry& operator=(const StreamGeometry&) = delete;

    /// Replaces the buffers' contents and leaves the vertex array bound.
    void upload(const void* vertices, std::size_t vertexBytes, const std::uint32_t* indices,
                std::size_t indexCount);
    /// Indices [first, first + count) of the last upload; the vertex array must be bound.
    void drawRange(std::size_t first, std::size_t count) const;

  private:
    unsigned vertexArray_ = 0;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
};

}  // namespace engine
