#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/pixel_image.h"
#include "engine/render/rect.h"
#include "engine/render/texture.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {

/// Triangles of one UI element in its node's local space (UI units, y up), with texture
/// coordinates, before they are put on the screen. Quads and fans are counter-clockwise here;
/// a mirrored node turns them round, so the UI is drawn without face culling.
struct UiLocalMesh {
    std::vector<Vec2> positions;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    void clear();
    bool empty() const { return indices.empty(); }
    std::uint32_t addVertex(const Vec2& position, const Vec2& uv);
    void addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c);
    /// Two triangles over `rect` showing `uv`; nothing for an empty rectangle.
    void addQuad(const Rect& rect, const Rect& uv);
};

/// Where a local mesh goes on the screen and how it looks there.
struct UiPlacement {
    /// The node's local-to-world matrix (world = screen pixels on a canvas).
    Mat4 localToScreen{1.0f};
    /// Added to every local position first (an outline's shift).
    Vec2 localOffset{0.0f};
    /// Added to every screen position last (pixel snapping).
    Vec2 screenShift{0.0f};
    Color color{1.0f};
};

/// Appends meshes to a draw list, running consecutive meshes that sample the same texture (or
/// the same run-time pixels, or nothing) into one batch.
class UiDrawListWriter {
  public:
    explicit UiDrawListWriter(UiDrawList& out) : out_(out) {}

    void append(const UiLocalMesh& mesh, const UiPlacement& placement,
                const std::shared_ptr<const Texture>& texture, const PixelImage* pixels);

  private:
    UiDrawList& out_;
};

}  // namespace engine
