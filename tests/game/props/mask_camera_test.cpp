/*
 * Checks that scenery on the line from the target through the camera is drawn transparent, and
 * turned opaque when it leaves that line. The fixture sets up a target, a camera and blocks that
 * share one material; a test places or moves blocks, ticks the engine, then inspects the material
 * each renderer draws with. The distinction between a renderer's own instance and the shared
 * material runs through the tests, because fading must not leak to other users of the paint.
 * Further tests cover the draw list, layers, ray length and destroyed objects, and the last one
 * loads the real game scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/gl/camera_draw_list.h"
#include "engine/gl/material_state.h"
#include "engine/gl/render_system.h"
#include "engine/gl/scene_drawables.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitive_mesh.h"
#include "game/characters/player.h"
#include "game/flow/common.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/props/mask_camera.h"

using namespace game;

namespace {

using engine::Color;
using engine::Material;
using engine::MeshRenderer;
using engine::SceneObject;
using engine::Vec3;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kObstacleLayer = 9;
constexpr int kSceneryLayer = 12;
// A shared colour with an alpha of its own, so restoring to 1 is told apart from "put back".
const Color kPaint{0.2f, 0.5f, 0.8f, 0.7f};

/// A target at the origin and a camera 10 m behind it (-Z), so the ray runs from the origin
/// along -Z; blocks are boxes with a renderer painted with one shared material.
class MaskCameraTest : public ::testing::Test {
  protected:
    MaskCameraTest() {
        engine.layers().define(kObstacleLayer, "Obstacle");
        engine.layers().define(kSceneryLayer, "Scenery");
        engine::PhysicsWorld::of(engine);
        SceneObject& target = scene.createObject("Target");
        SceneObject& cameraObject = scene.createObject("Camera");
        cameraObject.node().setPosition({0, 0, -10});
        camera = &cameraObject.addComponent<MaskCamera>();
        // The ray starts at this node; the camera's position only gives its direction.
        camera->Target = engine::Ref<engine::Node>(&target.node());
        auto material = std::make_shared<Material>();
        material->setName("Paint");
        material->setColor(kPaint);
        // Kept as a pointer to const, so tests can compare the shared paint but not change it by
        // accident.
        paint = material;
    }

    /// An object with a renderer; with `collider`, a 1 m box collider too.
    SceneObject& block(const std::string& name, const Vec3& position, bool collider = true,
                       SceneObject* parent = nullptr) {
        SceneObject& o = scene.createObject(name, parent ? &parent->node() : nullptr);
        // Set after parenting and meant as a world position: a wall given (0, 0, -5) under a base
        // at x 3 still stands on the line.
        o.node().setPosition(position);
        if (collider)
            o.addComponent<engine::BoxCollider>();
        o.addComponent<MeshRenderer>().setSharedMaterial(paint);
        return o;
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }
    static MeshRenderer& rendererOf(SceneObject& o) { return *o.getComponent<MeshRenderer>(); }
    static float drawnAlpha(SceneObject& o) { return rendererOf(o).drawnMaterial(0)->color().w; }
    // Both halves are needed: the alpha alone would not show whether it came from an instance or
    // from the shared paint. Exact comparison works because the alpha is set to the constant, not
    // blended towards it.
    static bool faded(SceneObject& o) {
        return rendererOf(o).hasOwnMaterial(0) && drawnAlpha(o) == MaskCamera::kFadedAlpha;
    }
    // Expects alpha 1, not the paint's own 0.7: restoring makes the material opaque instead of
    // bringing back its earlier alpha.
    static void expectSolid(const Material& m, const char* when) {
        EXPECT_EQ(m.color(), Color(kPaint.x, kPaint.y, kPaint.z, 1.0f)) << when;
        EXPECT_EQ(m.getFloat("_Mode"), 0.0f) << when;
        EXPECT_EQ(m.getInt("_ZWrite"), 1) << when;
        EXPECT_EQ(m.renderQueue(), Material::kShaderQueue) << when;
    }
    // The colour channels must survive the fade; only alpha and the render settings change.
    static void expectFaded(const Material& m, const char* when) {
        EXPECT_EQ(m.color(), Color(kPaint.x, kPaint.y, kPaint.z, MaskCamera::kFadedAlpha)) << when;
        EXPECT_EQ(m.getFloat("_Mode"), 3.0f) << when << ": transparent";
        EXPECT_EQ(m.getInt("_ZWrite"), 0) << when;
        EXPECT_EQ(m.renderQueue(), 3000) << when;
    }

    // Must stay declared before `scene`, which is bound to the engine's scene during construction.
    engine::Engine engine;
    engine::Scene& scene = engine.scene();
    MaskCamera* camera = nullptr;
    std::shared_ptr<const Material> paint;
};

TEST_F(MaskCameraTest, FadesWhatIsInTheWayThroughItsOwnInstancesOnly) {
    SceneObject& wall = block("Wall", {0, 0, -5});
    SceneObject& aside = block("Aside", {5, 0, -5});  // shares the material, out of the way
    frames();

    // Stops the test here if there is no instance, since the next check would then read the shared
    // paint.
    ASSERT_TRUE(rendererOf(wall).hasOwnMaterial(0));
    expectFaded(*rendererOf(wall).drawnMaterial(0), "the wall's own instance");
    EXPECT_EQ(paint->color(), kPaint) << "the shared material is untouched";
    // The paint never had this property, so finding it would mean the fade wrote to the shared
    // material.
    EXPECT_FALSE(paint->hasFloat("_Mode"));
    EXPECT_FALSE(rendererOf(aside).hasOwnMaterial(0));
    EXPECT_EQ(drawnAlpha(aside), kPaint.w);
}

TEST_F(MaskCameraTest, FadesEverySlotOfEveryRendererOnTheHitObject) {
    SceneObject& wall = block("Wall", {0, 0, -5});
    auto second = std::make_shared<Material>();
    // Differs from the paint in colour and alpha, so the check on slot 1 also proves that each
    // slot keeps its own colour.
    second->setColor({1, 0, 0, 1});
    rendererOf(wall).setSharedMaterials({paint, second});
    frames();
    EXPECT_EQ(rendererOf(wall).drawnMaterial(0)->color().w, MaskCamera::kFadedAlpha);
    EXPECT_EQ(rendererOf(wall).drawnMaterial(1)->color(), Color(1, 0, 0, MaskCamera::kFadedAlpha));
    EXPECT_EQ(second->color().w, 1.0f);
}

TEST_F(MaskCameraTest, TheFadedOccluderDrawsAloneWithTheTransparentOnesBackToFront) {
    // What a frame draws: a gantry's beam in the way (its root holds the collider, the beam
    // the renderer), a block beside it sharing the paint, and glass in front of and behind it.
    camera->sceneObject().addComponent<engine::Camera>();
    const std::shared_ptr<const engine::Mesh> cube =
        engine::createPrimitiveMesh(engine::PrimitiveType::Cube);
    const auto withMesh = [&](SceneObject& o) -> SceneObject& {
        o.addComponent<engine::MeshFilter>().setSharedMesh(cube);
        return o;
    };
    // The collider is on the parent and the renderer on the child, so the beam fades only if a hit
    // reaches down to descendants.
    SceneObject& gantry = scene.createObject("Gantry");
    gantry.node().setPosition({0, 0, -5});
    gantry.addComponent<engine::BoxCollider>();
    SceneObject& beam = withMesh(block("Beam", {0, 0, -5}, false, &gantry));
    // The beam spans x -0.5 to 0.5 and this block 0.7 to 1.7, so they stay apart while sharing
    // mesh and material, which makes them candidates for a merged draw.
    SceneObject& aside = withMesh(block("Aside", {1.2f, 0, -5}, false));
    auto glass = std::make_shared<Material>();
    Common::SetRenderingMode(*glass, RenderingMode::Fade);
    // Seen from the camera at z -10, the panes are 15 m and 2 m away and the beam is 5 m away,
    // between them. The panes have no colliders, so the ray cannot hit them.
    for (const float z : {5.0f, -8.0f}) {
        SceneObject& pane = withMesh(scene.createObject("Glass"));
        pane.node().setPosition({0, 0, z});
        pane.addComponent<MeshRenderer>().setSharedMaterial(glass);
    }

    // Runs the steps from scene to draw list without a GL window: gather the drawables, take the
    // first camera, then build the list with its view and projection. Each call starts afresh, so
    // it shows the scene as it is at that moment.
    const auto drawList = [&] {
        engine::SceneDrawables drawables;
        engine::gatherDrawables(scene, drawables);
        const engine::Camera& view = *drawables.cameras.at(0);
        const engine::Rect viewport = engine::RenderSystem::viewportOf(view, 1080, 1920);
        engine::CameraDrawList list;
        engine::MaterialStateCache materials;
        list.build(drawables, view,
                   engine::RenderSystem::projectionFor(view, viewport) * view.worldToCameraMatrix(),
                   materials);
        return list;
    };
    // Identifies a draw by the translation column of its model matrix. Exact equality is enough
    // for the simple coordinates used here, and a merged draw would not be found at its members'
    // positions.
    const auto drawsAt = [](const std::vector<engine::MeshDraw>& draws, const Vec3& at) {
        return std::count_if(draws.begin(), draws.end(),
                             [&](const engine::MeshDraw& d) { return Vec3(d.model[3]) == at; });
    };

    frames();
    ASSERT_TRUE(faded(beam));
    engine::CameraDrawList list = drawList();
    std::vector<float> order;
    for (const engine::MeshDraw& d : list.transparentMeshes()) {
        order.push_back(d.model[3].z);
        EXPECT_FALSE(d.state.zWrite) << "at z " << d.model[3].z;
    }
    EXPECT_EQ(order, (std::vector<float>{5, -5, -8})) << "back to front, the beam once";
    // Index 1 is the beam, as the order check has just shown. The name hides the fixture's faded()
    // for the rest of the test, and the reference must not be used after `list` is assigned again
    // below.
    const engine::MeshDraw& faded = list.transparentMeshes()[1];
    EXPECT_EQ(faded.state.color.w, MaskCamera::kFadedAlpha);
    // Premultiplied colour goes with a source factor of One: the colour is already scaled by
    // alpha, so blending must not scale it again.
    EXPECT_TRUE(faded.state.premultiplyAlpha);
    EXPECT_EQ(faded.state.srcBlend, engine::BlendFactor::One);
    EXPECT_EQ(faded.state.dstBlend, engine::BlendFactor::OneMinusSrcAlpha);
    // Merged with the block beside it, the box would be 2.2 wide, from -0.5 to 1.7.
    EXPECT_EQ(faded.worldBounds.size(), Vec3(1)) << "the beam's own box, nothing merged in";
    EXPECT_EQ(drawsAt(list.opaqueMeshes(), aside.node().position()), 1) << "the neighbour";
    EXPECT_EQ(drawsAt(list.opaqueMeshes(), beam.node().position()), 0);

    // The collider now spans y 0.5 to 1.5 and misses the ray at y 0. The beam moves along with its
    // parent, so its position below is the new one.
    gantry.node().setPosition({0, 1, -5});  // above the line, still in sight
    frames();
    list = drawList();
    EXPECT_EQ(drawsAt(list.opaqueMeshes(), beam.node().position()), 1) << "solid again";
    EXPECT_EQ(list.transparentMeshes().size(), 2u) << "only the glass";
}

TEST_F(MaskCameraTest, StaysFadedForAsLongAsItIsInTheWay) {
    SceneObject& wall = block("Wall", {0, 0, -5});
    // Checked after every tick, because a fade that flipped on and off between frames could look
    // right at the end.
    for (int frame = 0; frame < 120; ++frame) {
        frames();
        ASSERT_TRUE(faded(wall)) << "frame " << frame;
        ASSERT_EQ(rendererOf(wall).drawnMaterial(0)->getFloat("_Mode"), 3.0f) << "frame " << frame;
    }
}

TEST_F(MaskCameraTest, RestoredToOpaqueOnceInTheFirstFrameWithoutAHit) {
    SceneObject& wall = block("Wall", {0, 0, -5});
    frames(3);
    // Far enough sideways that the ray misses it, while the object and its faded instance live on.
    wall.node().setPosition({5, 0, -5});
    frames();
    const std::shared_ptr<const Material> own = rendererOf(wall).drawnMaterial(0);
    expectSolid(*own, "first frame out of the way");
    EXPECT_EQ(paint->color(), kPaint);

    // Whatever happens to the material afterwards is no longer the camera's business.
    rendererOf(wall).material()->setColor({0, 0, 0, 0.5f});
    // If the camera restored the material each frame, the alpha would be back at 1 by now.
    frames(2);
    EXPECT_EQ(drawnAlpha(wall), 0.5f) << "restored once, not every frame";

    // Also shows that an instance which was restored and then changed by others can be faded
    // again.
    wall.node().setPosition({0, 0, -5});
    frames();
    EXPECT_TRUE(faded(wall)) << "back in the way";
}

TEST_F(MaskCameraTest, OnlyTheHitObjectAndItsActiveDescendantsFade) {
    SceneObject& base = block("Base", {3, 0, -5}, false);
    SceneObject& wall = block("Wall", {0, 0, -5}, true, &base);
    // One metre above the ray and without a collider, so it can fade only as a child of the wall.
    SceneObject& trim = block("Trim", {0, 1, -5}, false, &wall);
    SceneObject& hidden = block("Hidden", {0, -1, -5}, false, &wall);
    // Must be inactive before the first frame, or the wall's fade would include it.
    hidden.setActive(false);
    frames();
    EXPECT_TRUE(faded(wall));
    EXPECT_TRUE(faded(trim)) << "an active descendant";
    // Asks for an instance rather than an alpha, because skipped renderers must not even get a
    // material of their own.
    EXPECT_FALSE(rendererOf(hidden).hasOwnMaterial(0)) << "an inactive descendant";
    EXPECT_FALSE(rendererOf(base).hasOwnMaterial(0)) << "the parent";
}

// The search for renderers goes down from the object that was hit, never up, so the parent's
// renderer stays as it is.
TEST_F(MaskCameraTest, AColliderOnAChildWithoutRenderersFadesNothing) {
    SceneObject& wall = block("Wall", {3, 0, -5}, false);
    SceneObject& blocker = scene.createObject("Blocker", &wall.node());
    blocker.node().setPosition({0, 0, -5});
    blocker.addComponent<engine::BoxCollider>();
    frames(2);
    EXPECT_FALSE(rendererOf(wall).hasOwnMaterial(0));
    EXPECT_EQ(drawnAlpha(wall), kPaint.w);
}

TEST_F(MaskCameraTest, AnObjectDestroyedWhileFadedIsNotTouchedAgain) {
    struct Case {
        const char* name;
        bool immediately;
    };
    // Both cases run on the same camera, so the second also starts from whatever the first left
    // behind.
    for (const Case c : {Case{"destroy, torn down at the end of the frame", false},
                         Case{"destroyImmediate", true}}) {
        SCOPED_TRACE(c.name);
        SceneObject& wall = block("Wall", {0, 0, -5});
        // Stands behind the wall on the same line, to show that the ray goes on past the first hit
        // and that losing one object does not stop the handling of the others.
        SceneObject& other = block("Other", {0, 0, -7});
        frames();
        // Holding the instance keeps it alive after its renderer is gone, so a late write to it
        // would still be seen.
        const std::shared_ptr<Material> own = rendererOf(wall).material();
        ASSERT_EQ(own->color().w, MaskCamera::kFadedAlpha);
        if (c.immediately)
            scene.destroyImmediate(wall);
        else
            scene.destroy(wall);
        frames(2);
        // Still faded means nobody restored it, although the wall has left the line by being
        // destroyed.
        expectFaded(*own, "the dead wall's instance");
        EXPECT_TRUE(faded(other)) << "the rest of the line is still handled";
        scene.destroyImmediate(other);
        // Gives the camera a frame with nothing in the way before the next case builds its wall.
        frames();
    }
}

TEST_F(MaskCameraTest, OnlyObjectsOnTheMaskLayersFade) {
    struct Case {
        const char* name;
        std::vector<std::string> maskLayers;
        int layer;
        bool fades;
    };
    // An empty mask takes in the layers tried here except Ignore Raycast, which has to be named to
    // count. A list holding only unknown names is not treated as empty: it matches nothing.
    const Case cases[] = {
        {"empty mask, Default", {}, 0, true},
        {"empty mask, a game layer", {}, kObstacleLayer, true},
        {"empty mask, Ignore Raycast", {}, 2, false},
        {"named layer", {"Obstacle"}, kObstacleLayer, true},
        {"layer not named", {"Obstacle"}, 0, false},
        {"second of two names", {"Obstacle", "Scenery"}, kSceneryLayer, true},
        {"Ignore Raycast named", {"Ignore Raycast"}, 2, true},
        {"unknown name only", {"No Such Layer"}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Changed on a camera that is already running, so each case also needs the new names to
        // take effect by the next frame.
        camera->maskLayers = c.maskLayers;
        SceneObject& wall = block("Wall", {0, 0, -5});
        wall.setLayer(c.layer);
        frames();
        EXPECT_EQ(faded(wall), c.fades);
        // Removed at once, because the next case puts its wall in the same place.
        scene.destroyImmediate(wall);
        frames();
    }
}

TEST_F(MaskCameraTest, TheRayRunsPastTheCameraFor100MetresFromTheTarget) {
    // Boxes are 1 m deep, so a box centred at z < 0 on the line is met at |z| - 0.5 m.
    struct Case {
        const char* name;
        Vec3 position;
        bool fades;
    };
    // The length counts from the target, not from the camera 10 m away. A box centred at z -100 is
    // met at 99.5 m and fades, while one at -102 is met at 101.5 m and does not.
    const Case cases[] = {
        {"between target and camera", {0, 0, -5}, true},
        {"just behind the camera", {0, 0, -12}, true},
        {"far behind the camera", {0, 0, -60}, true},
        {"met at 99.5 m", {0, 0, -100}, true},
        {"met at 101.5 m", {0, 0, -102}, false},
        {"beyond the target, away from the camera", {0, 0, 5}, false},
        {"above the line", {0, 3, -5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& wall = block("Wall", c.position);
        frames();
        EXPECT_EQ(faded(wall), c.fades);
        scene.destroyImmediate(wall);
        frames();
    }
}

TEST_F(MaskCameraTest, FollowsTheLineAsTheCameraMoves) {
    SceneObject& left = block("Left", {-5, 0, -5});
    SceneObject& ahead = block("Ahead", {0, 0, -5});
    frames();
    ASSERT_TRUE(faded(ahead));
    // On this diagonal x equals z. The block ahead covers x -0.5 to 0.5 but z -5.5 to -4.5, so the
    // line misses it.
    camera->node().setPosition({-10, 0, -10});  // the line now runs through (-5, 0, -5)
    frames();
    EXPECT_TRUE(faded(left));
    // Alpha 1 instead of the paint's 0.7 shows that the block was restored, not merely skipped.
    EXPECT_EQ(drawnAlpha(ahead), 1.0f);
}

TEST_F(MaskCameraTest, WithoutATargetNothingHappens) {
    SceneObject& wall = block("Wall", {0, 0, -5});
    // Cleared before the first tick, so no earlier fade can leave an instance behind.
    camera->Target = nullptr;
    frames(2);
    EXPECT_FALSE(rendererOf(wall).hasOwnMaterial(0));
}

// An unknown layer name fades nothing and says nothing, so the shipped scene is checked here.
TEST(MaskCameraContentTest, TheMainCameraKeepsTheRunnersHeadInSightPastTheScenery) {
    // Starts from a fresh model, so state left by other tests cannot reach the loaded scene.
    UserModel::Configure(nullptr, nullptr);
    UserModel::ResetInstance();
    {
        // The inner block ends the engine's life before the model is reset below.
        engine::Engine engine;
        engine::ComponentRegistry registry;
        engine::ContentLibrary library{HR_SOURCE_DIR "/content"};
        // Hands the model a pointer into this engine, which is why the last line of the test must
        // clear it again.
        UserModel::Configure(nullptr, &engine.random());
        app::installGame(engine, registry, library);
        engine.loadSceneNow("GameScene");
        engine.tick(kFrame);

        SceneObject* camera = engine.scene().findWithTag("MainCamera");
        ASSERT_NE(camera, nullptr);
        auto* mask = camera->getComponent<MaskCamera>();
        ASSERT_NE(mask, nullptr);
        ASSERT_TRUE(mask->Target);
        // The runner is reached through the controller, so both links are checked before the next
        // line follows them.
        ASSERT_TRUE(GameController::ins && GameController::ins->player);
        EXPECT_TRUE(mask->Target->isChildOf(GameController::ins->player->node()));
        // An empty list would let the loop below pass without checking a single name.
        ASSERT_FALSE(mask->maskLayers.empty());
        // A negative result means that no layer has this name.
        for (const std::string& name : mask->maskLayers)
            EXPECT_GE(engine.layers().nameToLayer(name), 0) << name;
    }
    UserModel::ResetInstance();
    UserModel::Configure(nullptr, nullptr);
}

}  // namespace
