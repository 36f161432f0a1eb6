#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/pixel_image.h"
#include "engine/render/texture.h"

namespace engine {

/// One corner of a UI quad: screen pixels (origin bottom-left), texture coordinates (v = 0 at
/// the bottom) and a colour with every canvas-group alpha already applied.
struct UiVertex {
    Vec2 position{0.0f};
    Vec2 uv{0.0f};
    Color color{1.0f};
};

/// A run of triangles that share what they sample: a content texture, run-time pixels (a glyph
/// atlas, single channel = coverage), or neither (plain colour).
struct UiBatch {
    std::shared_ptr<const Texture> texture;
    const PixelImage* pixels = nullptr;
    std::uint32_t firstIndex = 0;
    std::uint32_t indexCount = 0;
};

/// Everything the canvases show this frame, in drawing order (back to front): the drawing
/// backend uploads the two arrays once and draws the batches in order with blending on and no
/// depth test.
struct UiDrawList {
    std::vector<UiVertex> vertices;
    std::vector<std::uint32_t> indices;
    std::vector<UiBatch> batches;

    void clear() {
        vertices.clear();
        indices.clear();
        batches.clear();
    }
};

}  // namespace engine
