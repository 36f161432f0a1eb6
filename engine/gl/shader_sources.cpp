/*
 * Holds the GLSL text of three vertex and fragment pairs: lit surfaces, depth only, and unlit
 * sprites. A depth pass fills the shadow map's layers, which the lit pair then compares against to
 * find what the light reaches. The lit pair's defines must be the same in both stages, because
 * MAIN_TEXTURE and RECEIVE_SHADOWS decide which values pass from one to the other. The depth pair
 * reads position and model matrix from the same attribute locations as the lit one, so one vertex
 * layout serves both.
 */
#include "engine/gl/shader_sources.h"

namespace engine {

// Cofactors stand in for the inverse transpose without a division. With a model scaled (2, 1, 1)
// they are the diagonal (1, 2, 2), the inverse transpose (0.5, 1, 1) times the determinant 2, so
// directions agree. A mirroring scale of (-1, 1, 1) gives a negative determinant, and handedness
// flips the result back. A zero normal leaves unit at zero, so such a mesh gets no offset along
// its normal. The slack runs from 0.004 facing away to 0.0008 facing the light, 0.0024 halfway.
// The arrays of two must match kShadowCascades.
const char* standardVertexSource() {
    return R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;
layout(location = 8) in vec4 i_color;

uniform mat4 u_viewProj;
// The way the light travels (world, unit length).
uniform vec3 u_lightDirection;
#ifdef RECEIVE_SHADOWS
// The near cascade's view-projection, then the far one's.
uniform mat4 u_shadowViewProj[2];
// World metres a surface is pushed out along its normal before each cascade is looked up.
uniform float u_shadowNormalOffset[2];
#endif

// How squarely the surface faces the light, 0 to 1. Worked out at the corners: the meshes are
// low-poly, mostly flat-shaded, and a per-pixel normal cost the software driver more than it
// showed.
out float v_facing;
#ifdef MAIN_TEXTURE
out vec2 v_uv;
#endif
out vec4 v_color;
#ifdef RECEIVE_SHADOWS
// Where the surface lies in each cascade's map: texture coordinates and the depth it is
// compared at. The cascades' projections are orthographic (w is 1), so this interpolates as it
// is, with no divide.
out vec3 v_shadowPosNear;
out vec3 v_shadowPosFar;
#endif

void main() {
    mat4 model = mat4(i_model0, i_model1, i_model2, i_model3);
    vec4 world = model * vec4(a_position, 1.0);
    // Normals go through the inverse transpose; the cofactor matrix is that times the
    // determinant, so it is right up to a length (normalised later) and the determinant's sign.
    mat3 m = mat3(model);
    mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
    float handedness = dot(m[0], cofactors[0]) < 0.0 ? -1.0 : 1.0;
    vec3 normal = handedness * (cofactors * a_normal);
    float len = length(normal);
    vec3 unit = len > 1e-6 ? normal / len : vec3(0.0);
    // A mesh without normals is lit as if it faced the light.
    v_facing = len > 1e-6 ? max(dot(unit, -u_lightDirection), 0.0) : 1.0;
#ifdef MAIN_TEXTURE
    v_uv = a_uv;
#endif
    v_color = a_color * i_color;
#ifdef RECEIVE_SHADOWS
    vec4 nearClip = u_shadowViewProj[0] * vec4(world.xyz + unit * u_shadowNormalOffset[0], 1.0);
    vec4 farClip = u_shadowViewProj[1] * vec4(world.xyz + unit * u_shadowNormalOffset[1], 1.0);
    // Surfaces turned away from the light need more slack against shadowing themselves.
    vec3 slack = vec3(0.0, 0.0, mix(0.004, 0.0008, v_facing));
    v_shadowPosNear = nearClip.xyz * 0.5 + 0.5 - slack;
    v_shadowPosFar = farClip.xyz * 0.5 + 0.5 - slack;
#endif
    gl_Position = u_viewProj * world;
}
)";
}

// Light scales albedo by ambient plus light colour times facing times shadow: ambient 0.3, light
// 0.8, facing 0.5 and no shadow give 0.7. The near cascade needs a margin of 1.5 texels, so with
// 2048 texels a point must lie within about 0.4993 of the map's centre on both axes. A point
// outside both cascades counts as lit, so shadows end at the far map's edge instead of smearing
// its border texels. ALPHA_TEST discards before the shadow lookup, and PREMULTIPLY_ALPHA scales
// the colour but leaves alpha as it was.
const char* standardFragmentSource() {
    // The software driver runs both sides of every branch for every pixel, so what a surface
    // does not need (a texture when it has none, shadows when it receives none) is left out by
    // the variant's defines rather than skipped by a uniform, and the cascades share one lookup.
    return R"(#version 300 es
precision highp float;

in float v_facing;
#ifdef MAIN_TEXTURE
in vec2 v_uv;
#endif
in vec4 v_color;
#ifdef RECEIVE_SHADOWS
in vec3 v_shadowPosNear;
in vec3 v_shadowPosFar;
#endif

#ifdef MAIN_TEXTURE
uniform sampler2D u_mainTex;
#endif
#ifdef RECEIVE_SHADOWS
// Layer 0 the near cascade, layer 1 the far one.
uniform highp sampler2DArrayShadow u_shadowMap;
uniform float u_shadowTexel;
#endif
// The light's colour times intensity.
uniform vec3 u_lightColor;
uniform vec3 u_ambient;
uniform float u_cutoff;

layout(location = 0) out vec4 o_color;

#ifdef RECEIVE_SHADOWS
bool inCascade(vec3 p, float margin) {
    vec2 fromCentre = abs(p.xy - 0.5);
    return max(fromCentre.x, fromCentre.y) < 0.5 - margin && p.z < 1.0;
}

float litByShadowMap() {
    // The near cascade wherever all its taps land on it, else the far one.
    bool inNear = inCascade(v_shadowPosNear, 1.5 * u_shadowTexel);
    vec3 p = inNear ? v_shadowPosNear : v_shadowPosFar;
    // One linearly filtered comparison: a 2 x 2 soft edge. Four of them (a 3 x 3 tent) looked
    // the same at phone size and cost the software driver a third of the frame.
    float lit = texture(u_shadowMap, vec4(p.xy, inNear ? 0.0 : 1.0, p.z));
    return inNear || inCascade(p, 0.0) ? lit : 1.0;
}
#endif

void main() {
#ifdef MAIN_TEXTURE
    vec4 albedo = texture(u_mainTex, v_uv) * v_color;
#else
    vec4 albedo = v_color;
#endif
#ifdef ALPHA_TEST
    if (albedo.a < u_cutoff)
        discard;
#endif
#ifdef RECEIVE_SHADOWS
    // Where the surface faces away the light adds nothing, whatever the map says.
    float shadow = litByShadowMap();
#else
    float shadow = 1.0;
#endif
    vec3 rgb = albedo.rgb * (u_ambient + u_lightColor * (v_facing * shadow));
#ifdef PREMULTIPLY_ALPHA
    rgb *= albedo.a;
#endif
    o_color = vec4(rgb, albedo.a);
}
)";
}

// Places an instance just as the lit vertex shader does, but with the light's view-projection in
// u_viewProj when a shadow map is drawn. The two must keep the same transform, or shadows would
// part from the surfaces that cast them.
const char* depthVertexSource() {
    return R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 4) in vec4 i_model0;
layout(location = 5) in vec4 i_model1;
layout(location = 6) in vec4 i_model2;
layout(location = 7) in vec4 i_model3;

uniform mat4 u_viewProj;

void main() {
    gl_Position = u_viewProj * mat4(i_model0, i_model1, i_model2, i_model3) * vec4(a_position, 1.0);
}
)";
}

// The body is empty because depth comes from the rasterised position and no colour is written.
// With no discard here, a cut-out surface drawn with this casts the shadow of its whole geometry.
const char* depthFragmentSource() {
    return R"(#version 300 es
precision mediump float;
void main() {}
)";
}

// There is no model matrix: vertices must arrive already in the space u_viewProj starts from.
const char* spriteVertexSource() {
    return R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;

uniform mat4 u_viewProj;

out vec2 v_uv;
out vec4 v_color;

void main() {
    v_uv = a_uv;
    v_color = a_color;
    gl_Position = u_viewProj * vec4(a_position, 1.0);
}
)";
}

// A coverage texel of 0.5 under an opaque red vertex and a white tint comes out as (1, 0, 0, 0.5).
// Colour is not multiplied by alpha here, so the blend mode has to suit straight alpha unless the
// inputs are premultiplied already.
const char* spriteFragmentSource() {
    return R"(#version 300 es
precision mediump float;

in vec2 v_uv;
in vec4 v_color;

uniform sampler2D u_mainTex;
uniform vec4 u_tint;
// The texture holds one channel of coverage (glyphs, the particle dot): white, that opaque.
// Read here rather than by texture swizzle, which WebGL 2 does not have.
uniform bool u_coverage;

layout(location = 0) out vec4 o_color;

void main() {
    vec4 texel = texture(u_mainTex, v_uv);
    if (u_coverage)
        texel = vec4(1.0, 1.0, 1.0, texel.r);
    o_color = texel * v_color * u_tint;
}
)";
}

}  // namespace engine
