#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/core/math.h"

namespace engine {

/// Attribute locations shared by every program (see shader_sources.h).
enum AttributeLocation : unsigned {
    kPositionAttribute = 0,
    kNormalAttribute = 1,
    kUvAttribute = 2,
    kColorAttribute = 3,
    kInstanceModelAttribute = 4,  // four columns: 4..7
    kInstanceColorAttribute = 8,
};

/// One vertex of a mesh on the GPU.
struct MeshVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f};
    Vec2 uv{0.0f};
    std::uint32_t color = 0xffffffffu;  // RGBA8, red in the lowest byte
};

/// One vertex of the geometry built each frame: particles, trails, 3D text.
struct SpriteVertex {
    Vec3 position{0.0f};
    Vec2 uv{0.0f};
    Color color{1.0f};
};

/// Per-instance data of an instanced mesh draw.
struct InstanceData {
    Mat4 model{1.0f};
    Color color{1.0f};
};

/// A colour as RGBA8, channels clamped to 0..1.
std::uint32_t packColor(const Color& color);

// For the vertex array and array buffer bound now.
void setMeshVertexLayout();
void setSpriteVertexLayout();
/// The UI's own vertices (UiVertex: 2D position, uv, float colour).
void setUiVertexLayout();
/// Enables the instance attributes with divisor 1; pointInstanceAttributes says where they read.
void enableInstanceAttributes();
/// Points the instance attributes at `byteOffset` in `instanceBuffer` (binds it as the array
/// buffer).
void pointInstanceAttributes(unsigned instanceBuffer, std::size_t byteOffset);

}  // namespace engine
