/*
 * Turns a material's loosely typed properties and keywords into plain values for drawing.
 * readMaterialState falls back to defaults for missing blend codes, depth write and cutoff, and
 * effectBlendOf builds on it to reduce a material to one of two blend kinds.
 */
#include "engine/gl/material_state.h"

#include <string>

namespace engine {

namespace {

/// The int property, else the float of the same name, else `fallback`.
int readCode(const Material& material, std::string_view property, int fallback) {
    if (material.hasInt(property))
        return material.getInt(property);
    // The cast drops the fraction, so a stored 5.0 reads as code 5.
    if (material.hasFloat(property))
        return static_cast<int>(material.getFloat(property));
    return fallback;
}

}  // namespace

BlendFactor blendFactorFromCode(int code, BlendFactor fallback) {
    // Checked before the cast so that only named factors come out: 10 passes, while -1 and 11 give
    // the fallback.
    if (code < 0 || code > static_cast<int>(BlendFactor::OneMinusSrcAlpha))
        return fallback;
    return static_cast<BlendFactor>(code);
}

MaterialState readMaterialState(const Material* material) {
    MaterialState s;
    if (!material)
        return s;
    s.queue = material->renderQueue() == Material::kShaderQueue ? kDefaultRenderQueue
                                                                : material->renderQueue();
    // With both codes missing this reads 1 and 0, which is One, Zero: no blending.
    s.srcBlend = blendFactorFromCode(readCode(*material, "_SrcBlend", 1), BlendFactor::One);
    s.dstBlend = blendFactorFromCode(readCode(*material, "_DstBlend", 0), BlendFactor::Zero);
    s.zWrite = readCode(*material, "_ZWrite", 1) != 0;
    s.alphaTest = material->isKeywordEnabled("_ALPHATEST_ON");
    s.cutoff = material->hasFloat("_Cutoff") ? material->getFloat("_Cutoff") : 0.5f;
    s.premultiplyAlpha = material->isKeywordEnabled("_ALPHAPREMULTIPLY_ON");
    s.color = material->color();
    s.mainTexture = material->mainTexture();
    return s;
}

EffectBlend effectBlendOf(const Material* material) {
    if (!material)
        return EffectBlend::Alpha;
    // The shader's name decides before the blend codes are read, so such a material is additive
    // whatever its destination factor.
    if (material->shader().find("Additive") != std::string::npos)
        return EffectBlend::Additive;
    const MaterialState s = readMaterialState(material);
    return s.dstBlend == BlendFactor::One ? EffectBlend::Additive : EffectBlend::Alpha;
}

}  // namespace engine
