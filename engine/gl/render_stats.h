#pragma once

#include <cstdint>

namespace engine {

/// Counts of one rendered frame.
struct RenderStats {
    /// Every draw call: meshes, shadow map, particles, trails, 3D text and UI.
    int drawCalls = 0;
    /// Triangles those draw calls made, instances counted one by one.
    std::int64_t triangles = 0;
    /// Instanced mesh draw calls that drew more than one sub-mesh of a renderer at once.
    int batches = 0;
    /// Renderer sub-meshes drawn in the cameras' views: the draw calls there would be without
    /// instancing. Shadow-map draws are not counted here.
    int meshDraws = 0;
    /// Of drawCalls, those that went into shadow maps.
    int shadowDrawCalls = 0;
    /// Of triangles, those drawn into shadow maps.
    std::int64_t shadowTriangles = 0;
    /// Times a draw switched the 2D texture it samples, and the shader program it runs.
    int textureBinds = 0;
    int programSwitches = 0;
    /// Cameras that drew.
    int cameras = 0;
    /// Errors the GL reported during the frame (0 when all is well).
    int glErrors = 0;
};

}  // namespace engine
