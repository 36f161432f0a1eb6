/*
 * Loads materials, textures and meshes from fixture files through a ContentLibrary and checks what
 * comes out. The fixture registers the render loaders first, since the typed load calls go through
 * them. Good files are compared value by value, and broken ones must throw a ContentError that
 * names the file, the field and the kind of fault, leaving nothing in the cache.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_loader.h"
#include "engine/render/render_loaders.h"
#include "engine/render/texture.h"
#include "tests/engine/render/print_values.h"

using ::testing::HasSubstr;

namespace engine::testing {
namespace {

// HR_FIXTURES_DIR has to expand to a string literal, because the two parts are joined at compile
// time.
const char* const kDir = HR_FIXTURES_DIR "/render_ui";

class RenderContentTest : public ::testing::Test {
  protected:
    RenderContentTest() { addRenderLoaders(library); }
    ContentLibrary library{kDir};
};

TEST_F(RenderContentTest, LoadsAMaterialWithEveryKindOfValue) {
    auto m = library.load<Material>("Mats/Fade");
    EXPECT_EQ(m->name(), "Mats/Fade");
    EXPECT_EQ(m->shader(), "Standard");
    EXPECT_EQ(m->renderQueue(), 3000);
    EXPECT_FLOAT_EQ(m->getFloat("_Mode"), 2.0f);
    EXPECT_FLOAT_EQ(m->getFloat("_Glossiness"), 0.25f);
    EXPECT_EQ(m->getInt("_SrcBlend"), 5);
    EXPECT_EQ(m->getInt("_DstBlend"), 10);
    EXPECT_EQ(m->getInt("_ZWrite"), 0);
    // Needed beside the check above: getInt() also gives 0 for a name that was never set, so only
    // hasInt() proves the file's 0 was stored.
    EXPECT_TRUE(m->hasInt("_ZWrite"));
    EXPECT_FALSE(m->hasFloat("_ZWrite")) << "an int stays an int";
    EXPECT_EQ(m->color(), Color(1, 0.5f, 0, 0.4f));
    // The expected colour is written as bytes over 255, so 0x10 is 16 / 255, about 0.063, with
    // alpha at 1.
    EXPECT_THAT(m->getColor("_EmissionColor"),
                VecNear(Color(0x10 / 255.0f, 0x20 / 255.0f, 0x30 / 255.0f, 1), 1e-6f));
    EXPECT_EQ(m->enabledKeywords(), std::vector<std::string>{"_ALPHABLEND_ON"});
    EXPECT_EQ(m->getTag("RenderType"), "Transparent");

    auto tex = m->mainTexture();
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(tex->name(), "Textures/wood");
    EXPECT_EQ(tex->width(), 8);
    EXPECT_EQ(tex->height(), 4);
    EXPECT_THAT(tex->path(), HasSubstr("render_ui/Textures/wood.png"));
    // Loading the material already brought this texture in, so asking by name must give the same
    // pointer and not a second copy.
    EXPECT_EQ(library.load<Texture>("Textures/wood"), tex) << "one texture, shared";
}

TEST_F(RenderContentTest, EveryKeyMayBeLeftOut) {
    auto m = library.load<Material>("Mats/Plain");
    EXPECT_EQ(m->shader(), "Standard");
    EXPECT_EQ(m->renderQueue(), Material::kShaderQueue);
    EXPECT_TRUE(m->enabledKeywords().empty());
    EXPECT_TRUE(m->tags().empty());
}

// One load that must fail. The name is looked for in both file() and what(), and field is the path
// of the offending key, empty when the file itself is missing.
struct BadFile {
    std::string name;
    std::function<void(ContentLibrary&)> load;
    ContentError::Kind kind;
    std::string field;
};

TEST_F(RenderContentTest, BadFieldsNameTheFileAndTheField) {
    // The returned lambda captures n by value because it is called later, when this parameter is
    // gone.
    const auto material = [](std::string n) {
        return [n](ContentLibrary& l) { l.load<Material>(n); };
    };
    const auto mesh = [](std::string n) { return [n](ContentLibrary& l) { l.load<Mesh>(n); }; };
    // A texture that is missing or not a PNG is reported against the material that refers to it,
    // under "textures._MainTex". Nested keys are joined with dots, and list entries carry an
    // index, as in "subMeshes[0]".
    const std::vector<BadFile> cases{
        {"bad/BadColor.material.json", material("bad/BadColor"), ContentError::Kind::BadValue,
         "colors._Color"},
        {"bad/UnknownKey.material.json", material("bad/UnknownKey"),
         ContentError::Kind::UnknownField, "shine"},
        {"bad/MissingTexture.material.json", material("bad/MissingTexture"),
         ContentError::Kind::MissingResource, "textures._MainTex"},
        {"bad/NotPng.material.json", material("bad/NotPng"), ContentError::Kind::BadFormat,
         "textures._MainTex"},
        {"bad/FractionInt.material.json", material("bad/FractionInt"), ContentError::Kind::BadValue,
         "ints._ZWrite"},
        {"bad/KeywordsNotList.material.json", material("bad/KeywordsNotList"),
         ContentError::Kind::BadValue, "keywords"},
        {"bad/PastEnd.mesh.json", mesh("bad/PastEnd"), ContentError::Kind::BadValue,
         "subMeshes[0]"},
        {"bad/ShortUvs.mesh.json", mesh("bad/ShortUvs"), ContentError::Kind::BadValue, "uvs"},
        {"Mats/Nothing.material.json", material("Mats/Nothing"),
         ContentError::Kind::MissingResource, ""},
    };
    // All cases share one library, so the cache count after each also covers the failures before
    // it.
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            c.load(library);
            // Reached only if load() returned normally. It records a failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "loaded";
        } catch (const ContentError& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_THAT(e.file(), HasSubstr(c.name));
            EXPECT_EQ(e.field(), c.field) << e.what();
            EXPECT_THAT(e.what(), HasSubstr(c.name));
        }
        EXPECT_EQ(library.cachedCount(), 0u) << "a failed load caches nothing";
    }
}

TEST_F(RenderContentTest, LoadsMeshFilesAndBuiltInShapes) {
    auto tri = library.load<Mesh>("Meshes/Tri");
    EXPECT_EQ(tri->vertexCount(), 4);
    EXPECT_EQ(tri->subMeshCount(), 2);
    EXPECT_EQ(tri->triangles(1), (std::vector<std::uint32_t>{0, 2, 3}));
    EXPECT_EQ(tri->normals().size(), 4u) << "normals made when the file has none";
    EXPECT_THAT(tri->bounds().max(), VecNear(Vec3(1, 1, 1), 0.0f));

    // Built-in shapes are asked for through the same load call, by folder prefix and shape name.
    // The cube has 4 vertices for each of its 6 faces, 24 in all, not 8 shared corners.
    auto cube = library.load<Mesh>(std::string(kPrimitivesFolder) + "Cube");
    EXPECT_EQ(cube->vertexCount(), 24);
    EXPECT_THROW(library.load<Mesh>("Primitives/Teapot"), ContentError);
}

}  // namespace
}  // namespace engine::testing
