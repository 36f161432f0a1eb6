#pragma once

namespace engine {

// GLSL ES 3.00 sources of the backend's programs. Attribute locations are fixed so every vertex
// layout binds the same way: 0 position, 1 normal, 2 uv, 3 colour, 4..7 the instance's model
// matrix columns, 8 the instance's colour.

/// Lit surfaces: one directional light with an optional shadow map, ambient, _Color x _MainTex
/// x vertex colour. Variants by define: ALPHA_TEST, PREMULTIPLY_ALPHA.
const char* standardVertexSource();
const char* standardFragmentSource();

/// Depth only, for the shadow map.
const char* depthVertexSource();
const char* depthFragmentSource();

/// Unlit texture x vertex colour x tint: UI, particles, trails, 3D text.
const char* spriteVertexSource();
const char* spriteFragmentSource();

}  // namespace engine
