/*
 * Shared ground for the rope tests: an engine, builders for blueprints, ropes, pins and colliders,
 * a fixed-rate frame loop, and two measures of a rope's state. A rope must have its blueprint
 * before it is pinned, because pins are stored by solver slot and the slots come with the
 * particles. Everything made here lives in the fixture's own engine, so tests share no state. The
 * measures read the solver's current arrays and are meant to be called after some frames have run.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_blueprint.h"
#include "engine/kits/rope/rope_solver.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace engine::testing {

/// An engine with helpers to lay out ropes through points and pin their particles.
class RopeFixture : public ::testing::Test {
  protected:
    static constexpr float kFrame = 1.0f / 60.0f;

    /// A blueprint through `points` (straight segments) with `resolution` particles per metre.
    static std::shared_ptr<RopeBlueprint> blueprint(const std::vector<Vec3>& points,
                                                    float resolution, float thickness = 0.05f,
                                                    float mass = 0.1f) {
        auto bp = std::make_shared<RopeBlueprint>(resolution);
        // Zero handles make each segment straight. Every point gets the same mass and thickness,
        // so all particles of the rope are alike.
        for (const Vec3& p : points)
            bp->path().addControlPoint(p, Vec3(0.0f), Vec3(0.0f), Vec3(0, 1, 0), mass, mass,
                                       thickness, 0, Color(1.0f), "point");
        bp->path().flushEvents();
        // Generation is finished within the call, so callers can use the blueprint at once.
        EXPECT_TRUE(bp->generate()->isDone());
        return bp;
    }

    ParticleRope& makeRope(const std::vector<Vec3>& points, float resolution,
                           const std::string& name = "Rope") {
        // The object is left at the origin unturned, so the points given are also world positions.
        SceneObject& o = engine.scene().createObject(name);
        ParticleRope& rope = o.addComponent<ParticleRope>();
        rope.setBlueprint(blueprint(points, resolution));
        return rope;
    }

    /// Pins particle `particle` (negative from the far end) of `rope` to `collider`.
    static void pin(ParticleRope& rope, const std::vector<std::pair<int, Collider*>>& pins,
                    const Vec3& offset = Vec3(0.0f)) {
        RopePinBatch batch;
        for (const auto& [particle, collider] : pins) {
            // With 11 particles, -1 becomes 10. The result is still the rope's own numbering and
            // has to go through solverIndex().
            const int p = particle < 0 ? rope.particleCount() + particle : particle;
            // An infinite break threshold means that no load on the rope tears these pins off.
            batch.addPin(rope.solverIndex(p), collider, offset, Quat(1, 0, 0, 0), 0, 0,
                         std::numeric_limits<float>::infinity());
        }
        batch.setActiveConstraintCount(batch.constraintCount());
        // Earlier pins are dropped first, so a second call replaces the set and does not add to
        // it. Marking the change comes last, since pins take effect only then.
        rope.pinConstraints().clear();
        rope.pinConstraints().addBatch(std::move(batch));
        rope.markPinConstraintsChanged();
    }

    /// A static box collider (no body) centred at `at`.
    BoxCollider& staticBox(const Vec3& at, const Vec3& size, const std::string& name = "Box") {
        SceneObject& o = engine.scene().createObject(name);
        o.node().setPosition(at);
        BoxCollider& box = o.addComponent<BoxCollider>();
        box.setSize(size);
        return box;
    }

    /// A sphere of `radius` on a body of `mass`, kinematic or not.
    SphereCollider& ball(const Vec3& at, float radius, float mass, bool kinematic,
                         const std::string& name = "Ball") {
        SceneObject& o = engine.scene().createObject(name);
        o.node().setPosition(at);
        Rigidbody& body = o.addComponent<Rigidbody>();
        body.setMass(mass);
        body.setIsKinematic(kinematic);
        SphereCollider& sphere = o.addComponent<SphereCollider>();
        sphere.setRadius(radius);
        return sphere;
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.tick(kFrame);
    }

    static float maxSpeed(const ParticleRope& rope) {
        float fastest = 0;
        // Velocities are stored per solver and ropes can share one, so only this rope's slots are
        // read. A rope without particles gives 0.
        for (int index : rope.solverIndices())
            fastest = std::max(
                fastest, glm::length(rope.solver()->velocities()[static_cast<std::size_t>(index)]));
        return fastest;
    }

    /// The largest distance of a middle particle from the centre of it and its neighbours.
    static float maxBend(const ParticleRope& rope) {
        float worst = 0;
        // The ends have a single neighbour and are left out, so fewer than three particles give 0.
        // With neighbours level and the middle one raised by h, the centre is at h / 3 and the
        // result is 2h / 3, while an even, straight run gives 0.
        for (int i = 1; i + 1 < rope.particleCount(); ++i) {
            const Vec3 centre = (rope.particlePosition(i - 1) + rope.particlePosition(i) +
                                 rope.particlePosition(i + 1)) /
                                3.0f;
            worst = std::max(worst, glm::length(rope.particlePosition(i) - centre));
        }
        return worst;
    }

    Engine engine;
};

}  // namespace engine::testing
