#pragma once

#include <memory>

#include "engine/core/math.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace engine {

/// Blend factors by the codes materials store in "_SrcBlend" / "_DstBlend".
enum class BlendFactor {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

/// The factor of a blend code; `fallback` for a code outside 0..10.
BlendFactor blendFactorFromCode(int code, BlendFactor fallback);

/// The queue the standard shader gives a material that asks for "the shader's own".
constexpr int kDefaultRenderQueue = 2000;
/// Queues from here on are drawn after the opaque ones, back to front.
constexpr int kFirstTransparentQueue = 2500;

/// Everything the standard shader and the fixed-function state need from one material, read
/// once per draw so sorting and batching compare plain values.
struct MaterialState {
    int queue = kDefaultRenderQueue;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor dstBlend = BlendFactor::Zero;
    bool zWrite = true;
    bool alphaTest = false;
    float cutoff = 0.5f;
    bool premultiplyAlpha = false;
    Color color{1.0f};
    /// "_MainTex", or null for plain white.
    std::shared_ptr<const Texture> mainTexture;

    /// One, Zero is the same as no blending at all.
    bool blends() const { return !(srcBlend == BlendFactor::One && dstBlend == BlendFactor::Zero); }
    bool transparent() const { return queue >= kFirstTransparentQueue; }
};

/// Reads a material the way the standard shader does. Blend codes and "_ZWrite" are ints; a
/// float of the same name is read when the int is missing (content written by hand). A null
/// material draws as plain opaque white.
MaterialState readMaterialState(const Material* material);

/// How a particle system or trail blends with what is behind it.
enum class EffectBlend { Alpha, Additive };

/// Additive when the material adds (destination factor One, or an additive shader by name);
/// alpha blending otherwise and when there is no material.
EffectBlend effectBlendOf(const Material* material);

}  // namespace engine
