// What a camera draws and in which order, worked out without GL.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include <glm/ext/matrix_clip_space.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/gl/camera_draw_list.h"
#include "engine/gl/frustum.h"
#include "engine/gl/render_system.h"
#include "engine/gl/scene_drawables.h"
#include "engine/gl/shadow_fit.h"
#include "engine/gl/shadow_map.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitive_mesh.h"
#include "tests/engine/render/print_values.h"

namespace engine::testing {
namespace {

struct DrawOrderTest : ::testing::Test {
    Engine e;
    std::shared_ptr<const Mesh> cube = createPrimitiveMesh(PrimitiveType::Cube);
    std::shared_ptr<const Mesh> sphere = createPrimitiveMesh(PrimitiveType::Sphere);
    Camera* camera = nullptr;

    DrawOrderTest() {
        e.setScreenSize(100, 200);
        SceneObject& o = e.scene().createObject("camera");
        o.node().setPosition({0, 0, -10});
        camera = &o.addComponent<Camera>();
    }

    MeshRenderer& add(const std::string& name, std::shared_ptr<const Mesh> mesh, const Vec3& at,
                      std::shared_ptr<const Material> material) {
        SceneObject& o = e.scene().createObject(name);
        o.node().setPosition(at);
        o.addComponent<MeshFilter>().setSharedMesh(std::move(mesh));
        MeshRenderer& r = o.addComponent<MeshRenderer>();
        r.setSharedMaterial(std::move(material));
        return r;
    }

    CameraDrawList build() {
        SceneDrawables drawables;
        gatherDrawables(e.scene(), drawables);
        const Rect viewport = RenderSystem::viewportOf(*camera, 100, 200);
        const Mat4 viewProj =
            RenderSystem::projectionFor(*camera, viewport) * camera->worldToCameraMatrix();
        CameraDrawList list;
        MaterialStateCache materials;
        list.build(drawables, *camera, viewProj, materials);
        return list;
    }
};

std::shared_ptr<Material> fade(float alpha = 0.5f) {
    auto m = std::make_shared<Material>();
    m->setInt("_SrcBlend", 5);
    m->setInt("_DstBlend", 10);
    m->setInt("_ZWrite", 0);
    m->setRenderQueue(3000);
    m->setColor(Color(1, 1, 1, alpha));
    return m;
}

TEST_F(DrawOrderTest, OpaqueDrawsGroupByStateAndMeshIntoBatches) {
    auto white = std::make_shared<Material>();
    auto cutout = std::make_shared<Material>();
    cutout->enableKeyword("_ALPHATEST_ON");
    cutout->setRenderQueue(2450);
    // Interleaved in the scene; the list brings equal ones together.
    for (int i = 0; i < 3; ++i) {
        add("cube", cube, {float(i), 0, 0}, white);
        add("sphere", sphere, {float(i), 1, 0}, white);
        add("cut", cube, {float(i), 2, 0}, cutout);
    }
    const CameraDrawList list = build();
    ASSERT_EQ(list.opaqueMeshes().size(), 9u);
    ASSERT_EQ(list.opaqueBatches().size(), 3u);
    for (const MeshBatch& b : list.opaqueBatches()) {
        EXPECT_EQ(b.count, 3u);
        for (std::size_t i = b.first; i < b.first + b.count; ++i)
            EXPECT_TRUE(sameBatch(list.opaqueMeshes()[b.first], list.opaqueMeshes()[i]));
    }
    // The alpha-tested queue comes after the plain opaque one.
    EXPECT_EQ(list.opaqueMeshes().back().state.queue, 2450);
    EXPECT_TRUE(list.transparentSteps().empty());
}

TEST_F(DrawOrderTest, OpaqueBatchesGoNearestFirstWithinTheirQueue) {
    auto white = std::make_shared<Material>();
    auto cutout = std::make_shared<Material>();
    cutout->enableKeyword("_ALPHATEST_ON");
    cutout->setRenderQueue(2450);
    // The far one is the mesh that sorts first by state, so only the distance can put it last.
    const bool cubeFirst = cube.get() < sphere.get();
    const std::shared_ptr<const Mesh> far = cubeFirst ? cube : sphere;
    const std::shared_ptr<const Mesh> near = cubeFirst ? sphere : cube;
    add("far ground", far, {0, 0, 20}, white);
    add("near thing", near, {0, 0, 0}, white);
    add("nearest cutout", cube, {0, 0, -5}, cutout);
    const CameraDrawList list = build();
    ASSERT_EQ(list.opaqueBatches().size(), 3u);
    const auto meshOf = [&](std::size_t batch) {
        return list.opaqueMeshes()[list.opaqueBatches()[batch].first].mesh;
    };
    const auto queueOf = [&](std::size_t batch) {
        return list.opaqueMeshes()[list.opaqueBatches()[batch].first].state.queue;
    };
    EXPECT_EQ(meshOf(0), near);
    EXPECT_EQ(meshOf(1), far);
    EXPECT_EQ(queueOf(1), 2000);
    EXPECT_EQ(queueOf(2), 2450);
}

TEST_F(DrawOrderTest, AGroundGoesAfterWhatStandsOnItThoughItsCentreIsNearer) {
    auto white = std::make_shared<Material>();
    // The ground's centre is nearer the eye than the thing on it, but the ground reaches far
    // past it: drawn first it would be shaded where the thing then covers it.
    add("ground", cube, {0, -1, 5}, white).node().setLocalScale({60, 0.1f, 60});
    add("thing on it", sphere, {0, 0, 8}, white);
    const CameraDrawList list = build();
    ASSERT_EQ(list.opaqueBatches().size(), 2u);
    EXPECT_EQ(list.opaqueMeshes()[list.opaqueBatches()[0].first].mesh, sphere);
    EXPECT_EQ(list.opaqueMeshes()[list.opaqueBatches()[1].first].mesh, cube);
}

TEST_F(DrawOrderTest, TransparentThingsGoBackToFrontAndNeighboursStillBatch) {
    auto m = fade();
    add("near", cube, {0, 0, -5}, m);
    add("far", cube, {0, 0, 20}, m);
    add("middle", cube, {0, 0, 5}, m);
    add("middle too", cube, {0.1f, 0, 5}, m);
    SceneObject& sparks = e.scene().createObject("sparks");
    sparks.node().setPosition({0, 0, 0});
    ParticleSystem& p = sparks.addComponent<ParticleSystem>();
    p.burstCount = 3;
    p.play();

    const CameraDrawList list = build();
    using Kind = CameraDrawList::TransparentStep::Kind;
    const auto& steps = list.transparentSteps();
    ASSERT_EQ(steps.size(), 3u);
    // Far and middle ones are neighbours in the order: one instanced draw, whose instances
    // draw in order. The particles come between them and the near one.
    EXPECT_EQ(steps[0].kind, Kind::Meshes);
    EXPECT_EQ(steps[0].batch.count, 3u);
    EXPECT_EQ(steps[1].kind, Kind::Particles);
    EXPECT_EQ(steps[2].kind, Kind::Meshes);
    EXPECT_EQ(steps[2].batch.count, 1u);
    std::vector<float> z;
    for (const MeshDraw& d : list.transparentMeshes())
        z.push_back(d.model[3].z);
    EXPECT_EQ(z, (std::vector<float>{20, 5, 5, -5}));
}

TEST_F(DrawOrderTest, ShadowCastersIncludeThoseOutOfViewButNotTransparentOnes) {
    auto white = std::make_shared<Material>();
    add("seen", cube, {0, 0, 0}, white);
    add("behind the camera", cube, {0, 0, -30}, white);
    add("glass", cube, {1, 0, 0}, fade());
    add("no shadow", cube, {2, 0, 0}, white).setShadowCastingMode(ShadowCastingMode::Off);
    const CameraDrawList list = build();
    EXPECT_EQ(list.opaqueMeshes().size(), 2u);
    EXPECT_EQ(list.shadowCasters().size(), 2u);
    ASSERT_EQ(list.shadowCasterBatches().size(), 1u);
    EXPECT_EQ(list.shadowCasterBatches()[0].count, 2u);
}

TEST(RenderSystemMathTest, ProjectionIsTheCamerasAndMapsNearAndFarToTheDepthRange) {
    Engine e;
    e.setScreenSize(128, 256);
    SceneObject& o = e.scene().createObject("camera");
    o.node().setPosition({1, 2, 3});
    o.node().setRotation(lookRotation({0.2f, -0.3f, 1}));
    Camera& camera = o.addComponent<Camera>();
    camera.setNearClipPlane(0.5f);
    camera.setFarClipPlane(100);
    const Rect viewport = RenderSystem::viewportOf(camera, 128, 256);
    EXPECT_EQ(viewport, (Rect{0, 0, 128, 256}));
    const Mat4 projection = RenderSystem::projectionFor(camera, viewport);
    EXPECT_EQ(projection, camera.projectionMatrix());

    const Mat4 viewProj = projection * camera.worldToCameraMatrix();
    const auto ndc = [&](const Vec3& world) {
        const Vec4 clip = viewProj * Vec4(world, 1);
        EXPECT_GT(clip.w, 0) << "in front: clip w is the view depth";
        return Vec3(clip) / clip.w;
    };
    const Vec3 eye = o.node().position();
    const Vec3 forward = o.node().forward();
    EXPECT_THAT(ndc(eye + forward * 0.5f), VecNear(Vec3(0, 0, -1), 1e-4f));
    EXPECT_THAT(ndc(eye + forward * 100.0f), VecNear(Vec3(0, 0, 1), 1e-3f));
    // The same point on screen as the camera's own conversion says.
    const Vec3 world = eye + o.node().rotation() * Vec3(0.7f, -0.4f, 6);
    const Vec3 p = ndc(world);
    const Vec3 screen = camera.worldToScreenPoint(world);
    EXPECT_NEAR((p.x * 0.5f + 0.5f) * 128, screen.x, 1e-3f);
    EXPECT_NEAR((p.y * 0.5f + 0.5f) * 256, screen.y, 1e-3f);
    EXPECT_NEAR(Vec4(viewProj * Vec4(world, 1)).w, screen.z, 1e-4f);
}

TEST(RenderSystemMathTest, ShiftedRectKeepsItsSizeAndAspect) {
    Engine e;
    e.setScreenSize(100, 200);
    Camera& camera = e.scene().createObject("camera").addComponent<Camera>();
    camera.setRect({-0.01f, 0.02f, 1, 1});
    const Rect viewport = RenderSystem::viewportOf(camera, 100, 200);
    EXPECT_EQ(viewport, (Rect{-1, 4, 100, 200}));
    camera.setRect({0, 0, 1, 1});
    EXPECT_EQ(RenderSystem::projectionFor(camera, viewport), camera.projectionMatrix());
}

TEST(FrustumTest, KeepsBoxesThatTouchTheViewAndDropsThoseBeyondAPlane) {
    const Mat4 viewProj = glm::perspectiveLH_NO(glm::radians(60.0f), 1.0f, 1.0f, 50.0f);
    const Frustum f(viewProj);
    const struct {
        Vec3 centre;
        float half;
        bool kept;
    } cases[] = {
        {{0, 0, 10}, 0.5f, true},     // ahead
        {{0, 0, -3}, 0.5f, false},    // behind
        {{0, 0, 0.5f}, 0.6f, true},   // across the near plane
        {{0, 0, 60}, 5.0f, false},    // past the far plane
        {{0, 0, 52}, 5.0f, true},     // across it
        {{20, 0, 10}, 1.0f, false},   // off to the side
        {{6.5f, 0, 10}, 1.0f, true},  // reaching in from the side
    };
    for (const auto& c : cases)
        EXPECT_EQ(f.intersects({c.centre, Vec3(c.half)}), c.kept)
            << c.centre.x << ", " << c.centre.y << ", " << c.centre.z;
}

/// True when `m` takes `p` inside its clip box.
bool insideClip(const Mat4& m, const Vec3& p) {
    const Vec4 c = m * Vec4(p, 1);
    return glm::all(glm::lessThanEqual(glm::abs(Vec3(c) / c.w), Vec3(1.0001f)));
}

TEST(ShadowFitTest, MapCoversTheViewAndReachesBackToCasters) {
    Engine e;
    SceneObject& o = e.scene().createObject("camera");
    o.node().setPosition({0, 5, -5});
    o.node().setRotation(lookRotation({0, -1, 1}));
    Camera& camera = o.addComponent<Camera>();
    const Vec3 down(0, -1, 0);
    const auto corners = viewSliceCorners(camera, 0.5f, 0.3f, 20.0f);
    MeshDraw high;
    high.worldBounds = {{0, 40, 5}, Vec3(1)};  // far above the view, in the light's way
    MeshDraw aside;
    aside.worldBounds = {{500, 40, 5}, Vec3(1)};  // above, but throws its shadow elsewhere
    const Mat4 withCaster = fitShadowViewProjection(down, corners, {high, aside});
    for (const Vec3& p : corners)
        EXPECT_TRUE(insideClip(withCaster, p));
    EXPECT_TRUE(insideClip(withCaster, {0, 40, 5}));
    EXPECT_FALSE(insideClip(withCaster, {500, 40, 5}));
    const Mat4 without = fitShadowViewProjection(down, corners, {});
    EXPECT_FALSE(insideClip(without, {0, 40, 5}));
}

TEST(ShadowFitTest, CascadesCoverTheViewToTheShadowDistanceAndStaySharpNearALowCamera) {
    // The auction view: a camera under 3 m up looking 30 degrees down at the stand, where a
    // single map over the whole 40 m gave texels of 2 to 3 cm that the camera blew up into a
    // jagged shadow edge along the bottom of the picture.
    Engine e;
    SceneObject& o = e.scene().createObject("camera");
    o.node().setPosition({30.76f, 2.73f, 158.2f});
    o.node().setRotation(lookRotation({-0.01f, -0.51f, 0.86f}));
    Camera& camera = o.addComponent<Camera>();
    const float aspect = 540.0f / 960.0f;
    const float reach = 40.0f;
    const Vec3 light = glm::normalize(Vec3(-0.321f, -0.766f, 0.557f));
    MeshDraw banner;  // behind and above the camera, throwing its shadow into the view
    banner.worldBounds = {{30.7f, 3.7f, 156.6f}, {4.1f, 0.45f, 0.1f}};

    const auto ends = shadowCascadeEnds(camera.nearClipPlane(), reach);
    EXPECT_FLOAT_EQ(ends.back(), reach);
    std::array<Mat4, kShadowCascades> maps;
    float from = camera.nearClipPlane();
    for (std::size_t i = 0; i < maps.size(); ++i) {
        EXPECT_GT(ends[i], from) << "cascade " << i;
        const auto corners = viewSliceCorners(camera, aspect, from, ends[i]);
        maps[i] = fitShadowViewProjection(light, corners, {banner});
        for (const Vec3& p : corners)
            EXPECT_TRUE(insideClip(maps[i], p)) << "cascade " << i;
        EXPECT_TRUE(insideClip(maps[i], banner.worldBounds.center)) << "cascade " << i;
        from = ends[i];
    }

    // The road where the bottom of the picture meets it, and a metre into the picture.
    for (const float ahead : {1.6f, 2.6f}) {
        const Vec3 ground(30.74f, 0.0f, 158.2f + ahead);
        const auto covering = std::find_if(maps.begin(), maps.end(),
                                           [&](const Mat4& m) { return insideClip(m, ground); });
        ASSERT_NE(covering, maps.end()) << ahead;
        // Clip space spans 2 across the map: metres per texel along the map's x and y.
        const Mat4& m = *covering;
        const float texelX = 2.0f / (glm::length(Vec3(m[0][0], m[1][0], m[2][0])) * kShadowMapSize);
        const float texelY = 2.0f / (glm::length(Vec3(m[0][1], m[1][1], m[2][1])) * kShadowMapSize);
        EXPECT_LT(std::max(texelX, texelY), 0.01f) << ahead << " m ahead";
    }
}

}  // namespace
}  // namespace engine::testing
