/*
 * Runs a small piece of level JSON through the loading path: the game fills the component registry
 * and content library, the parser turns the text into a template, and instantiating that puts live
 * objects in the scene. The checks then move from object references and plain numbers to materials
 * found by name and the pieces cut from the copy. Static user state is reset before the engine is
 * made and again after it is gone.
 */
#include <gtest/gtest.h>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/kits/fracture/blast.h"
#include "engine/kits/fracture/fracture_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/flow/user_model.h"
#include "game/props/box.h"
#include "game/props/obstacle.h"
#include "game/props/slice_test.h"

using namespace game;

namespace {

// A blade section as a level writes it, read with the game's own registry.
constexpr const char* kSection = R"json({"name": "Section", "children": [
  {"name": "Blade", "components": [{"Rigidbody": {"mass": 1}}, "BoxCollider",
     {"SliceTest": {"fracturedCopy": {"path": "../Copy", "component": "FractureObject"}}}],
   "children": [{"name": "Saw", "components": [{"AutoRotate": {"rotataSpeed": [720, 0, 0]}}]}]},
  {"name": "Copy", "components": [{"MeshFilter": {"mesh": "Primitives/Cube"}},
     {"MeshRenderer": {"material": "Mats/Block Sand"}},
     {"FractureObject": {"cuts": 2, "seed": 3, "insideMaterial": "Mats/Block Coral",
                         "pieceMass": 0.5}}],
   "children": [{"name": "Blast", "components": [
     {"Blast": {"radius": 3, "force": 1.5, "lift": 0.25}}]}]},
  {"name": "Crate", "tag": "Obstacle", "components": [{"MeshFilter": {"mesh": "Primitives/Cube"}},
     {"MeshRenderer": {"material": "Mats/Block Sand"}},
     {"Obstacle": {"sliceMaterial": "Mats/Block Coral"}}]},
  {"name": "Box", "components": [{"MeshFilter": {"mesh": "Primitives/Cube"}}, "MeshRenderer",
     {"BoxCollider": {"isTrigger": true}}, "Box"]}
]})json";

TEST(SlicingContentTest, TheBladeSectionReadsFromContent) {
    UserModel::ResetInstance();
    {
        engine::Engine engine;
        engine::ComponentRegistry registry;
        engine::ContentLibrary library{HR_SOURCE_DIR "/content"};
        UserModel::Configure(nullptr, &engine.random());
        app::installGame(engine, registry, library);
        const engine::Template section =
            engine::parseTemplate(kSection, "blade section", registry, engine.layers(), &library);
        engine::SceneObject* root = engine::instantiate(section, engine.scene());
        ASSERT_NE(root, nullptr);

        auto* blade = root->getComponentInChildren<SliceTest>();
        auto* copy = root->getComponentInChildren<engine::FractureObject>();
        ASSERT_NE(blade, nullptr);
        ASSERT_NE(copy, nullptr);
        // `../Copy` is resolved from Blade: up to Section, then down to Copy. The reference must
        // lead to the component of this very instance, so the pointers are compared.
        EXPECT_EQ(blade->fracturedCopy.get(), copy);
        EXPECT_EQ(copy->cuts, 2);
        EXPECT_EQ(copy->seed, 3u);
        EXPECT_FLOAT_EQ(copy->pieceMass, 0.5f);
        ASSERT_NE(copy->insideMaterial, nullptr);
        EXPECT_EQ(copy->insideMaterial->name(), "Mats/Block Coral");
        const auto pieces = copy->pieces();
        // Two cuts leave three pieces, one more than the `cuts` value read above.
        ASSERT_EQ(pieces.size(), 3u);
        // Slot 1 is where a piece carries the inside material. Comparing pointers shows that it is
        // the same loaded object and not merely one of the same name.
        EXPECT_EQ(pieces[0]->getComponent<engine::MeshRenderer>()->sharedMaterials()[1],
                  copy->insideMaterial);
        EXPECT_FLOAT_EQ(pieces[0]->getComponent<engine::Rigidbody>()->mass(), 0.5f);

        auto* blast = copy->sceneObject().getComponentInChildren<engine::Blast>();
        ASSERT_NE(blast, nullptr);
        EXPECT_FLOAT_EQ(blast->radius, 3.0f);
        EXPECT_FLOAT_EQ(blast->force, 1.5f);
        EXPECT_FLOAT_EQ(blast->lift, 0.25f);

        auto* obstacle = root->getComponentInChildren<Obstacle>();
        ASSERT_NE(obstacle, nullptr);
        ASSERT_NE(obstacle->sliceMaterial, nullptr);
        EXPECT_EQ(obstacle->sliceMaterial->name(), "Mats/Block Coral");
        EXPECT_NE(root->getComponentInChildren<Box>(), nullptr);
        // The objects go while the engine, registry and library they were made with are still
        // alive; all three end with this scope.
        engine.scene().destroyAll();
        engine.scene().flushDestroyed();
    }
    UserModel::ResetInstance();
    // The random source given to Configure belonged to the engine, which ended with the block
    // above, so the static pointer has to be cleared before another test uses it.
    UserModel::Configure(nullptr, nullptr);
}

}  // namespace
