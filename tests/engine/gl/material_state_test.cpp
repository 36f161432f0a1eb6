// How the standard shader reads a material; no GL needed.
#include <gtest/gtest.h>

#include <string>

#include "engine/gl/material_state.h"

namespace engine::testing {
namespace {

// The table is indexed by the code itself, so its order is the numbering under test: entry 5 is
// SrcAlpha and entry 10 is OneMinusSrcAlpha. Moving an entry changes which factor a code is
// expected to give.
TEST(MaterialStateTest, EveryBlendCodeHasItsFactorAndUnknownCodesFallBack) {
    const BlendFactor table[] = {
        BlendFactor::Zero,
        BlendFactor::One,
        BlendFactor::DstColor,
        BlendFactor::SrcColor,
        BlendFactor::OneMinusDstColor,
        BlendFactor::SrcAlpha,
        BlendFactor::OneMinusSrcColor,
        BlendFactor::DstAlpha,
        BlendFactor::OneMinusDstAlpha,
        BlendFactor::SrcAlphaSaturate,
        BlendFactor::OneMinusSrcAlpha,
    };
    for (int code = 0; code <= 10; ++code)
        EXPECT_EQ(blendFactorFromCode(code, BlendFactor::One), table[code]) << code;
    // The codes just outside 0 to 10 get different fallbacks, One and then Zero, so a lookup that
    // returned one fixed factor for both would fail.
    EXPECT_EQ(blendFactorFromCode(-1, BlendFactor::One), BlendFactor::One);
    EXPECT_EQ(blendFactorFromCode(11, BlendFactor::Zero), BlendFactor::Zero);
}

TEST(MaterialStateTest, NothingSetIsOpaqueWhiteInTheShadersQueue) {
    // A null pointer and a material with no properties set must give the same state, so the same
    // expectations run for both.
    for (const bool null : {true, false}) {
        Material m;
        const MaterialState s = readMaterialState(null ? nullptr : &m);
        EXPECT_EQ(s.queue, 2000);
        EXPECT_FALSE(s.blends());
        EXPECT_FALSE(s.transparent());
        EXPECT_TRUE(s.zWrite);
        EXPECT_FALSE(s.alphaTest);
        EXPECT_FLOAT_EQ(s.cutoff, 0.5f);
        EXPECT_FALSE(s.premultiplyAlpha);
        EXPECT_EQ(s.color, Color(1));
        EXPECT_EQ(s.mainTexture, nullptr);
    }
}

TEST(MaterialStateTest, ReadsWhatTheRenderingModesWrite) {
    // Opaque and Cutout write the same factors and depth flag and differ only in queue and
    // keyword, while Fade and Transparent differ in source factor and keyword. Codes 5 and 10, for
    // example, must come back as SrcAlpha and OneMinusSrcAlpha.
    const struct {
        std::string name;
        int src, dst, zWrite, queue;
        const char* keyword;
        BlendFactor wantSrc, wantDst;
        bool blends, transparent, alphaTest, premultiply;
    } cases[] = {
        {"Opaque", 1, 0, 1, -1, nullptr, BlendFactor::One, BlendFactor::Zero, false, false, false,
         false},
        {"Cutout", 1, 0, 1, 2450, "_ALPHATEST_ON", BlendFactor::One, BlendFactor::Zero, false,
         false, true, false},
        {"Fade", 5, 10, 0, 3000, "_ALPHABLEND_ON", BlendFactor::SrcAlpha,
         BlendFactor::OneMinusSrcAlpha, true, true, false, false},
        {"Transparent", 1, 10, 0, 3000, "_ALPHAPREMULTIPLY_ON", BlendFactor::One,
         BlendFactor::OneMinusSrcAlpha, true, true, false, true},
    };
    for (const auto& c : cases) {
        Material m;
        m.setInt("_SrcBlend", c.src);
        m.setInt("_DstBlend", c.dst);
        m.setInt("_ZWrite", c.zWrite);
        m.setRenderQueue(c.queue);
        if (c.keyword)
            m.enableKeyword(c.keyword);
        const MaterialState s = readMaterialState(&m);
        EXPECT_EQ(s.srcBlend, c.wantSrc) << c.name;
        EXPECT_EQ(s.dstBlend, c.wantDst) << c.name;
        EXPECT_EQ(s.zWrite, c.zWrite != 0) << c.name;
        // A queue of -1 stands for the shader's own, so Opaque expects 2000, while Cutout keeps
        // the 2450 it wrote.
        EXPECT_EQ(s.queue, c.queue < 0 ? 2000 : c.queue) << c.name;
        EXPECT_EQ(s.blends(), c.blends) << c.name;
        EXPECT_EQ(s.transparent(), c.transparent) << c.name;
        EXPECT_EQ(s.alphaTest, c.alphaTest) << c.name;
        EXPECT_EQ(s.premultiplyAlpha, c.premultiply) << c.name;
    }
}

TEST(MaterialStateTest, IntPropertiesWinOverFloatsOfTheSameName) {
    Material m;
    m.setFloat("_SrcBlend", 5);
    m.setFloat("_ZWrite", 0);
    MaterialState s = readMaterialState(&m);
    EXPECT_EQ(s.srcBlend, BlendFactor::SrcAlpha);  // a float alone is read
    EXPECT_FALSE(s.zWrite);
    // The floats set above stay in the material, so the new values can only come from the ints
    // taking precedence: the source code goes from 5 to 1 although the float still says 5.
    m.setInt("_SrcBlend", 1);
    m.setInt("_ZWrite", 1);
    s = readMaterialState(&m);
    EXPECT_EQ(s.srcBlend, BlendFactor::One);
    EXPECT_TRUE(s.zWrite);
}

TEST(MaterialStateTest, EffectsAddOnlyWhenTheMaterialAdds) {
    Material alpha;
    alpha.setInt("_SrcBlend", 5);
    alpha.setInt("_DstBlend", 10);
    Material adds;
    adds.setInt("_SrcBlend", 5);
    adds.setInt("_DstBlend", 1);
    // No blend property is set here, so the string given to the constructor is all that can make
    // this one additive. The two materials above differ only in destination code, 10 against 1.
    Material byName("Particles/Additive");
    EXPECT_EQ(effectBlendOf(nullptr), EffectBlend::Alpha);
    EXPECT_EQ(effectBlendOf(&alpha), EffectBlend::Alpha);
    EXPECT_EQ(effectBlendOf(&adds), EffectBlend::Additive);
    EXPECT_EQ(effectBlendOf(&byName), EffectBlend::Additive);
}

}  // namespace
}  // namespace engine::testing
