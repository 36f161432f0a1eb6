/*
 * Checks how a Material keeps its values and how a MeshRenderer turns a shared material into one
 * of its own. The early tests write to a lone Material and read back through its getters,
 * including defaults, fallbacks and copies. The later tests hang one green material on two
 * renderers and follow the switch: a renderer draws the shared pointer until material() or
 * materials() is called, then draws the instance made for it. Assigning a shared material again
 * throws that instance away.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "tests/engine/render/print_values.h"

namespace engine::testing {
namespace {

TEST(MaterialTest, PropertyTablesAreSeparateAndDefaultToZero) {
    Material m;
    // The same name goes into three tables, one for each value type, so 0.5, 1 and red exist side
    // by side and no setter overwrites another's value.
    m.setFloat("_ZWrite", 0.5f);
    m.setInt("_ZWrite", 1);
    m.setColor("_ZWrite", Color(1, 0, 0, 1));
    EXPECT_FLOAT_EQ(m.getFloat("_ZWrite"), 0.5f);
    EXPECT_EQ(m.getInt("_ZWrite"), 1);
    EXPECT_EQ(m.getColor("_ZWrite"), Color(1, 0, 0, 1));

    // Never set: zero, black, no texture, and not "had".
    EXPECT_FALSE(m.hasProperty("_Glossiness"));
    EXPECT_FLOAT_EQ(m.getFloat("_Glossiness"), 0.0f);
    EXPECT_EQ(m.getInt("_SrcBlend"), 0);
    EXPECT_EQ(m.getColor("_EmissionColor"), Color(0.0f));
    EXPECT_EQ(m.getTexture("_MainTex"), nullptr);
    // ...except the main colour, which the standard shader starts white.
    EXPECT_EQ(m.color(), Color(1.0f));

    m.setFloat("_ZWrite", 0.75f);  // overwrite, not a second entry
    EXPECT_EQ(m.floats().size(), 1u);
    EXPECT_FLOAT_EQ(m.getFloat("_ZWrite"), 0.75f);
}

TEST(MaterialTest, MainColourAndTextureAreTheirNamedProperties) {
    Material m;
    m.setColor(Color(0.2f, 0.3f, 0.4f, 0.5f));
    EXPECT_EQ(m.getColor("_Color"), Color(0.2f, 0.3f, 0.4f, 0.5f));
    m.setColor("_Color", Color(1, 1, 1, 0.4f));
    EXPECT_EQ(m.color(), Color(1, 1, 1, 0.4f));

    auto wood = std::make_shared<const Texture>("Textures/wood", "content/Textures/wood.png", 8, 4);
    m.setMainTexture(wood);
    EXPECT_EQ(m.getTexture("_MainTex"), wood);
    EXPECT_TRUE(m.hasProperty("_MainTex"));
    // A stored null counts as no texture, so this is how a texture is taken off again.
    m.setTexture("_MainTex", nullptr);
    EXPECT_FALSE(m.hasTexture("_MainTex"));
}

TEST(MaterialTest, KeywordsTagsAndQueue) {
    Material m;
    // kShaderQueue stands for "no queue set on this material"; the -1 further down leads back to
    // it after 3000 was set.
    EXPECT_EQ(m.renderQueue(), Material::kShaderQueue);
    EXPECT_EQ(m.getTag("RenderType"), "");
    EXPECT_EQ(m.getTag("RenderType", "Opaque"), "Opaque");  // never set: the fallback

    m.enableKeyword("_ALPHATEST_ON");
    m.enableKeyword("_ALPHABLEND_ON");
    m.enableKeyword("_ALPHABLEND_ON");  // twice is once
    m.disableKeyword("_ALPHATEST_ON");
    m.disableKeyword("_ALPHAPREMULTIPLY_ON");  // never on: nothing happens
    // The set goes from ALPHATEST, to both, to ALPHABLEND alone. The doubled enable adds no second
    // entry, or the one disable in the copy test would not be enough in general.
    EXPECT_EQ(m.enabledKeywords(), std::vector<std::string>{"_ALPHABLEND_ON"});
    EXPECT_TRUE(m.isKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_FALSE(m.isKeywordEnabled("_ALPHATEST_ON"));

    m.setOverrideTag("RenderType", "Transparent");
    m.setRenderQueue(3000);
    EXPECT_EQ(m.getTag("RenderType"), "Transparent");
    EXPECT_EQ(m.renderQueue(), 3000);
    // An opaque material carries an empty tag, which is not the same as no tag.
    m.setOverrideTag("RenderType", "");
    EXPECT_EQ(m.getTag("RenderType", "Opaque"), "");
    m.setRenderQueue(-1);
    EXPECT_EQ(m.renderQueue(), Material::kShaderQueue);
}

TEST(MaterialTest, CopiesAreIndependent) {
    Material a("Standard");
    a.setName("Door");
    a.setColor(Color(0, 1, 0, 1));
    a.enableKeyword("_ALPHABLEND_ON");
    // A plain value copy. Colour, keyword and tag are each changed on b and read on a, so a table
    // shared between the two would show up here.
    Material b = a;
    b.setColor(Color(1, 0, 0, 1));
    b.disableKeyword("_ALPHABLEND_ON");
    b.setOverrideTag("RenderType", "Transparent");
    EXPECT_EQ(a.color(), Color(0, 1, 0, 1));
    EXPECT_TRUE(a.isKeywordEnabled("_ALPHABLEND_ON"));
    EXPECT_TRUE(a.tags().empty());
}

/// Two renderers sharing one material, as two doors sharing the green door material.
class RendererMaterialTest : public ::testing::Test {
  protected:
    // The body runs after the members below are initialised, which is why it can already use
    // green, a and b.
    RendererMaterialTest() {
        green->setName("Green");
        green->setColor(Color(0, 1, 0, 1));
        a.setSharedMaterial(green);
        b.setSharedMaterial(green);
    }
    // Must stay ahead of a and b: members are initialised in the order they are declared, and both
    // references are made through e.scene().
    Engine e;
    std::shared_ptr<Material> green = std::make_shared<Material>();
    MeshRenderer& a = e.scene().createObject("a").addComponent<MeshRenderer>();
    MeshRenderer& b = e.scene().createObject("b").addComponent<MeshRenderer>();
};

TEST_F(RendererMaterialTest, OwnInstanceIsMadeOnceAndLeavesTheSharedOneAlone) {
    EXPECT_FALSE(a.hasOwnMaterial(0));
    EXPECT_EQ(a.drawnMaterial(0), green);

    // The first call makes the copy, adds " (Instance)" to its name and keeps it for slot 0. From
    // then on sharedMaterial() still gives green while drawnMaterial(0) gives the copy.
    std::shared_ptr<Material> mine = a.material();
    ASSERT_NE(mine, nullptr);
    EXPECT_NE(mine, green);
    EXPECT_EQ(mine->name(), "Green (Instance)");
    EXPECT_EQ(a.material(), mine);  // the second call gives the same instance
    EXPECT_EQ(a.materials().front(), mine);

    mine->setColor(Color(0.5f, 0.5f, 0.5f, 1));
    mine->setOverrideTag("RenderType", "Transparent");
    EXPECT_EQ(green->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(a.sharedMaterial(), green);
    EXPECT_EQ(b.drawnMaterial(0)->color(), Color(0, 1, 0, 1));
    EXPECT_EQ(a.drawnMaterial(0), mine);
    EXPECT_EQ(b.sharedMaterial()->getTag("RenderType", "none"), "none");
}

TEST_F(RendererMaterialTest, AssigningASharedMaterialDropsTheInstance) {
    // Holding this pointer keeps the old instance alive, so the new one cannot land at the same
    // address and make the last comparison fail by chance.
    auto mine = a.material();
    auto red = std::make_shared<const Material>();
    a.setSharedMaterial(red);
    EXPECT_FALSE(a.hasOwnMaterial(0));
    EXPECT_EQ(a.drawnMaterial(0), red);
    EXPECT_NE(a.material(), mine);
}

TEST_F(RendererMaterialTest, EverySlotGetsItsOwnInstance) {
    auto grey = std::make_shared<const Material>();
    a.setSharedMaterials({green, nullptr, grey});
    EXPECT_EQ(a.materialCount(), 3);
    auto own = a.materials();
    // An assertion, because the lines below index own[0] to own[2] and must not run on a shorter
    // list.
    ASSERT_EQ(own.size(), 3u);
    EXPECT_NE(own[0], nullptr);
    EXPECT_EQ(own[1], nullptr);  // an empty slot stays empty
    EXPECT_NE(own[2], nullptr);
    EXPECT_EQ(a.materialAt(2), own[2]);
    // Slots run from 0 to 2 here. Index 3 is past the end and gives null, the same answer as the
    // empty slot 1, so null alone does not tell the two apart.
    EXPECT_EQ(a.materialAt(3), nullptr);
    EXPECT_EQ(a.drawnMaterial(1), nullptr);
    // An instance of slot 2 only: slot 0 of another renderer is untouched.
    own[2]->setFloat("_Mode", 3);
    EXPECT_FALSE(grey->hasFloat("_Mode"));
}

TEST_F(RendererMaterialTest, NoMaterialGivesNoInstance) {
    MeshRenderer& bare = e.scene().createObject("bare").addComponent<MeshRenderer>();
    // With nothing to copy from, material() gives null and makes no default material, so callers
    // have to check the result.
    EXPECT_EQ(bare.material(), nullptr);
    EXPECT_TRUE(bare.materials().empty());
    EXPECT_EQ(bare.sharedMaterial(), nullptr);
}

}  // namespace
}  // namespace engine::testing
