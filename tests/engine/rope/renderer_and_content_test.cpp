/*
 * Checks the tube mesh drawn around a rope, and ropes laid out by content. The renderer tests
 * build a still, straight rope on a turned object and compare vertices, winding, normals and
 * texture coordinates with values worked out by hand. The mesh is filled by an explicit rebuild or
 * by the refresh before a draw, and ticking the engine alone leaves it empty. The content test
 * parses a JSON scene, instantiates it, checks that its settings and pins arrived, then simulates
 * it to see that the pins hold.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/kits/register_kits.h"
#include "engine/kits/rope/rope_extruded_renderer.h"
#include "engine/kits/rope/rope_fixed_updater.h"
#include "engine/physics/register_physics.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_loaders.h"
#include "rope_fixture.h"

namespace engine::testing {
namespace {

class RopeRendererTest : public RopeFixture {
  protected:
    /// A still rope from local (0, 0, 0) to (0, 0, 1) on an object moved and turned in the world.
    RopeExtrudedRenderer& straightRope() {
        // The rope starts without points so that the object can be placed first. The real
        // blueprint is assigned after the move and turn, and its particles then start out from the
        // object's final pose.
        ParticleRope& rope = makeRope({}, 10.0f);
        rope.node().setPosition({5, 1, 0});
        rope.node().setEulerAngles({0, 90, 0});
        // With no gravity and no collisions nothing disturbs the particles, so the mesh can be
        // compared with exact shapes.
        rope.solver()->gravity = Vec3(0.0f);
        rope.collisions = false;
        rope.setBlueprint(blueprint({{0, 0, 0}, {0, 0, 1}}, 10.0f, 0.05f));
        auto& renderer = rope.sceneObject().addComponent<RopeExtrudedRenderer>();
        // Six sides, and a radius factor of 2 on the particle radius: thickness 0.05 means radius
        // 0.025, so the tube's radius is 0.05.
        renderer.section = RopeSection{6, 2.0f};
        return renderer;
    }
};

TEST_F(RopeRendererTest, ATubeOfTheSectionRunsAlongTheParticles) {
    RopeExtrudedRenderer& renderer = straightRope();
    renderer.rebuild();
    const Mesh& mesh = *renderer.mesh();
    // One metre at 10 per metre gives 11 particles. Each ring repeats its first corner, so that
    // the seam can carry both the first and the last U value.
    ASSERT_EQ(mesh.vertexCount(), 11 * 7) << "a ring of sides + 1 per particle";
    // Ten stretches between rings, six sides each, and two triangles of three indices per side:
    // 360 indices.
    EXPECT_EQ(mesh.triangles().size(), 10u * 6u * 6u);
    EXPECT_EQ(renderer.sceneObject().getComponent<MeshFilter>()->sharedMesh(), renderer.mesh())
        << "drawn by the object's mesh renderer";
    EXPECT_NE(renderer.sceneObject().getComponent<MeshRenderer>(), nullptr);

    // Local space: the rope runs along local +Z, radius = particle radius x section radius.
    for (const Vec3& p : mesh.positions()) {
        ASSERT_NEAR(std::hypot(p.x, p.y), 0.05f, 1e-4f);
        ASSERT_GE(p.z, -1e-4f);
        ASSERT_LE(p.z, 1.0f + 1e-4f);
    }
    // Every face looks outwards.
    const auto& tris = mesh.triangles();
    const auto& pos = mesh.positions();
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        const Vec3 a = pos[tris[t]], b = pos[tris[t + 1]], c = pos[tris[t + 2]];
        // The cross product gives the side a triangle faces by its winding. The axis is local Z,
        // so the triangle's centre with z dropped points straight outwards, and a positive dot
        // product means the two agree.
        const Vec3 face = glm::cross(b - a, c - a);
        const Vec3 centre = (a + b + c) / 3.0f;
        ASSERT_GT(glm::dot(face, Vec3(centre.x, centre.y, 0)), 0) << "triangle " << t / 3;
    }
    // Normals point away from the axis at each vertex and not along the flat faces, so the six
    // sides shade as a round tube.
    for (std::size_t i = 0; i < pos.size(); ++i)
        ASSERT_NEAR(glm::dot(mesh.normals()[i], glm::normalize(Vec3(pos[i].x, pos[i].y, 0))), 1,
                    1e-3f);
}

TEST_F(RopeRendererTest, VRunsAlongTheRopeFromItsAnchor) {
    struct UvCase {
        const char* name;
        bool normalizeV;
        float anchor;
        Vec2 scale;
        float firstV, lastV;
    };
    // In metres V is the distance from the anchor times the scale. Anchored at the end of a 1 m
    // rope with scale 5, the start gets (0 - 1) * 5 = -5 and the end 0. Normalised, the whole rope
    // spans 0 to 1.
    for (const UvCase& c : {UvCase{"normalised from the start", true, 0, {1, 1}, 0, 1},
                            UvCase{"metres, anchored at the end", false, 1, {1, 5}, -5, 0}}) {
        SCOPED_TRACE(c.name);
        RopeExtrudedRenderer& renderer = straightRope();
        renderer.normalizeV = c.normalizeV;
        renderer.uvAnchor = c.anchor;
        renderer.uvScale = c.scale;
        renderer.rebuild();
        const auto& uvs = renderer.mesh()->uvs();
        EXPECT_NEAR(uvs.front().y, c.firstV, 1e-4f);
        EXPECT_NEAR(uvs.back().y, c.lastV, 1e-4f);
        // Index 6 is the seventh and last vertex of the first ring, where U has gone the whole way
        // round.
        EXPECT_NEAR(uvs[6].x, c.scale.x, 1e-5f) << "U wraps once round";
        renderer.sceneObject().setActive(false);
    }
}

TEST_F(RopeRendererTest, TheTubeIsBuiltOnlyToBeDrawnAndNothingWithoutASimulatedRope) {
    RopeExtrudedRenderer& renderer = straightRope();
    frames(2);
    EXPECT_EQ(renderer.mesh()->vertexCount(), 0) << "frames that draw nothing build nothing";
    // Nothing is drawn in this test, so the step that comes before a draw is called by hand.
    renderer.refreshBeforeDraw();
    EXPECT_GT(renderer.mesh()->vertexCount(), 0) << "built for every drawn frame";
    auto& rope = *renderer.sceneObject().getComponent<ParticleRope>();
    rope.setEnabled(false);
    frames(1);
    renderer.refreshBeforeDraw();
    EXPECT_EQ(renderer.mesh()->vertexCount(), 0) << "disabled";
    // The rope is enabled again before it loses its blueprint, so the empty mesh below is due to
    // the lack of particles alone.
    rope.setEnabled(true);
    rope.setBlueprint(nullptr);
    frames(1);
    renderer.refreshBeforeDraw();
    EXPECT_EQ(renderer.mesh()->vertexCount(), 0) << "no particles";
}

class RopeContentTest : public RopeFixture {
  protected:
    RopeContentTest() {
        // Component types and loaders have to be registered before build() parses, since the
        // parser looks up the names in the JSON through them.
        registerPhysicsComponents(registry);
        registerKitComponents(registry);
        addRenderLoaders(library);
    }
    SceneObject& build(const char* json) {
        const Template t = parseTemplate(json, "Test.json", registry, engine.layers(), &library);
        return *instantiate(t, engine.scene());
    }

    ComponentRegistry registry;
    ContentLibrary library{HR_FIXTURES_DIR};
};

TEST_F(RopeContentTest, ContentLaysOutAPinnedRope) {
    // Pins name their colliders by path from the root. The plug sits at z = 1.1 and the pin's
    // offset is -0.1, so the pin lands at z = 1, where the cord ends and needs no pull to meet it.
    SceneObject& root = build(R"({
        "name": "Tv",
        "components": [{"BoxCollider": {"size": [0.5, 0.5, 0.5]}},
                       {"RopeSolver": {"damping": 1, "iterations": 3, "friction": 0.5,
                                       "collisionLayers": 513}},
                       {"RopeFixedUpdater": {"substeps": 2}}],
        "children": [
            {"name": "Cord", "components": [
                {"ParticleRope": {"points": [[0, 0, 0], [0, 0, 1]], "resolution": 10,
                                  "thickness": 0.02, "particleMass": 0.05, "maxBending": 0.01,
                                  "pins": [{"particle": 0, "collider": "Tv"},
                                           {"particle": -1, "collider": "Tv/Plug",
                                            "offset": [0, 0, -0.1]}]}},
                {"RopeExtrudedRenderer": {"section": {"sides": 5, "radius": 1.5},
                                          "uvScale": [1, 5], "normalizeV": false,
                                          "uvAnchor": 1}}]},
            {"name": "Plug", "position": [0, 0, 1.1], "components": [
                {"Rigidbody": {"isKinematic": true}}, "BoxCollider"]}]
    })");
    auto* rope = root.node().find("Cord")->sceneObject().getComponent<ParticleRope>();
    ASSERT_NE(rope, nullptr);
    EXPECT_EQ(rope->particleCount(), 11);
    EXPECT_FLOAT_EQ(rope->maxBending, 0.01f);
    // Thickness is a diameter, so 0.02 gives a radius of 0.01.
    EXPECT_NEAR(rope->particleRadius(0), 0.01f, 1e-6f);
    ASSERT_EQ(rope->activePins().size(), 2u);
    // Particle -1 counts from the far end: with 11 particles it is number 10. Active pins hold
    // solver slots and not the rope's own numbering, hence the conversion.
    EXPECT_EQ(rope->activePins()[1].particle, rope->solverIndex(10));
    EXPECT_EQ(rope->activePins()[1].offset, Vec3(0, 0, -0.1f));
    EXPECT_EQ(rope->solver(), root.getComponent<RopeSolver>()) << "the solver above it";
    EXPECT_EQ(rope->solver()->iterations, 3);
    // 513 is 512 + 1, which sets bits 9 and 0.
    EXPECT_EQ(rope->solver()->collisionLayers, 513u) << "Default and layer 9";
    // The root already carries an updater, and a second one would step the same solver twice.
    EXPECT_EQ(root.getComponents<RopeFixedUpdater>().size(), 1u) << "no second updater";
    EXPECT_EQ(root.getComponent<RopeFixedUpdater>()->substeps, 2);
    auto* renderer = rope->sceneObject().getComponent<RopeExtrudedRenderer>();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->section.sides, 5);
    EXPECT_FALSE(renderer->normalizeV);

    // Half a second is enough for the middle to drop while both ends are still held.
    frames(30);
    EXPECT_NEAR(glm::length(rope->particlePosition(10) - Vec3(0, 0, 1)), 0, 1e-3f)
        << "held by the plug";
    EXPECT_LT(rope->particlePosition(5).y, -0.01f) << "sags between its pins";
}

}  // namespace
}  // namespace engine::testing
