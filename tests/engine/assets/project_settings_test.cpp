/*
 * Follows project settings from JSON text into a LayerTable and checks which names and collision
 * pairs the table then holds. Inline JSON goes through the helper below, which parses, builds the
 * settings and applies them; the last two tests load from a content folder instead. Applying must
 * be repeatable and all or nothing, so the tests look at the table after a second application and
 * after a failed one.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/assets/project_settings.h"
#include "engine/core/layer_table.h"

using ::testing::HasSubstr;

namespace engine::testing {
namespace {

using Kind = ContentError::Kind;

// The file name goes to both parsing steps because the error messages begin with it.
void apply(const char* json, LayerTable& layers) {
    applyProjectSettings(
        parseProjectSettings(parseContentJson(json, "project.json"), "project.json"), layers);
}

TEST(ProjectSettingsTest, NamesLayersAndRewritesTheCollisionMatrix) {
    LayerTable layers;
    // UI and Default are built in at layers 5 and 0, so the last pair works although this file
    // gives neither a number.
    apply(R"({"layers": {"Player": 8, "Obstacle": 9, "Ghost": 31},
              "ignoreCollisions": [["Player", "Obstacle"], ["Ghost", "Ghost"], ["UI", "Default"]]})",
          layers);
    EXPECT_EQ(layers.nameToLayer("Player"), 8);
    EXPECT_EQ(layers.nameToLayer("Ghost"), 31);
    EXPECT_EQ(layers.nameToLayer("Default"), 0);  // built-ins stay
    // One pair clears both directions, 8 against 9 and 9 against 8. A name paired with itself
    // clears just that one cell: 31 no longer meets 31 but still meets 0.
    EXPECT_FALSE(layers.collides(8, 9));
    EXPECT_FALSE(layers.collides(9, 8));
    EXPECT_FALSE(layers.collides(31, 31));
    EXPECT_FALSE(layers.collides(5, 0));
    EXPECT_TRUE(layers.collides(8, 8));
    EXPECT_TRUE(layers.collides(8, 0));
    EXPECT_TRUE(layers.collides(31, 0));
}

TEST(ProjectSettingsTest, ApplyingAgainGivesTheSameTable) {
    LayerTable layers;
    layers.setCollides(3, 4, false);  // whatever was there before is replaced
    const char* json = R"({"layers": {"Player": 8}, "ignoreCollisions": [["Player", "Default"]]})";
    apply(json, layers);
    apply(json, layers);
    EXPECT_TRUE(layers.collides(3, 4));
    EXPECT_FALSE(layers.collides(8, 0));
    // ~1u has every bit set except bit 0, so layer 8 still collides with everything but Default.
    EXPECT_EQ(layers.collisionMask(8), ~1u);
}

struct BadSettings {
    const char* json;
    Kind kind;
    const char* message;
};

TEST(ProjectSettingsTest, MistakesAreErrorsThatChangeNothing) {
    const BadSettings cases[] = {
        {R"({"layers": {"Player": 32}})", Kind::BadValue,
         "project.json: layers.Player: expected a layer number 0..31, got 32"},
        {R"({"layers": {"Player": "8"}})", Kind::BadValue,
         "layers.Player: expected a layer number"},
        {R"({"layers": {"Player": 8, "Enemy": 8}})", Kind::BadValue,
         R"(layers.Enemy: layer 8 is already "Player")"},
        {R"({"layers": {"UI": 9}})", Kind::BadValue, R"(layers.UI: "UI" is already layer 5)"},
        {R"({"layers": {"Player": 8}, "ignoreCollisions": [["Player", "Enemy"]]})",
         Kind::UnknownLayer, R"(project.json: ignoreCollisions[0]: unknown layer "Enemy")"},
        {R"({"ignoreCollisions": [["Default"]]})", Kind::BadValue,
         "ignoreCollisions[0]: expected a pair of layer names"},
        {R"({"ignoreCollisions": {}})", Kind::BadValue, "ignoreCollisions: expected an array"},
        {R"({"layer": {}})", Kind::UnknownField, R"(project.json: layer: unknown key "layer")"},
        {R"([])", Kind::BadFormat, "project.json: expected an object"},
    };
    for (const BadSettings& c : cases) {
        // A fresh table for each case, so a Player layer found afterwards could only come from the
        // apply that failed.
        LayerTable layers;
        try {
            apply(c.json, layers);
            ADD_FAILURE() << "accepted " << c.json;
        } catch (const ContentError& e) {
            // Kinds are compared as text so that a mismatch prints readable names; the std::string
            // on one side makes this a comparison of characters, not of pointers.
            EXPECT_EQ(toString(e.kind()), std::string(toString(c.kind))) << c.json;
            EXPECT_THAT(e.what(), HasSubstr(c.message)) << c.json;
        }
        // All or nothing: the layer named before the mistake is not there either.
        EXPECT_EQ(layers.nameToLayer("Player"), -1) << c.json;
        EXPECT_TRUE(layers.collides(0, 0)) << c.json;
    }
}

TEST(ProjectSettingsTest, AFolderWithoutProjectFileKeepsTheBuiltInLayers) {
    ContentLibrary library(HR_FIXTURES_DIR "/content/library");
    LayerTable layers;
    loadProjectSettings(library, layers);
    EXPECT_EQ(layers.nameToLayer("UI"), 5);
    EXPECT_EQ(layers.nameToLayer("Player"), -1);
}

TEST(ProjectSettingsTest, TheGamesProjectFileHasTheLayersTheGameNames) {
    ContentLibrary library(HR_SOURCE_DIR "/content");
    LayerTable layers;
    loadProjectSettings(library, layers);
    EXPECT_EQ(layers.nameToLayer("Default"), 0);
    EXPECT_EQ(layers.nameToLayer("UI"), 5);
    // An unknown name gives -1, so zero or more means the name is defined.
    for (const char* name : {"Player", "Obstacle", "Enemy", "NoCollison"})
        EXPECT_GE(layers.nameToLayer(name), 0) << name;
    // A thrown item on "NoCollison" must not hit the runner.
    EXPECT_FALSE(layers.collides(layers.nameToLayer("NoCollison"), layers.nameToLayer("Player")));
    EXPECT_TRUE(layers.collides(layers.nameToLayer("Player"), layers.nameToLayer("Obstacle")));
    EXPECT_TRUE(layers.collides(layers.nameToLayer("NoCollison"), layers.nameToLayer("Default")));
}

}  // namespace
}  // namespace engine::testing
