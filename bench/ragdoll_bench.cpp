// One physics step (a whole Engine::tick of one fixed step) of limp seven-bone figures, each
// hanging by its head from a kinematic handle that swerves along, with every joint projected:
// the cost of carried figures. The same figures shown (puppet disabled: kinematic bones that
// only follow their nodes) for comparison.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/ragdoll/puppet.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/sphere_collider.h"

namespace {

using namespace engine;

// This one value both advances the handle path's clock and is the time passed to the tick, so a
// figure's motion per tick stays the same however fast the benchmark runs.
constexpr float kStep = 0.02f;

struct Bone {
    const char* name;
    int parent;  // index into the bones, -1 for the handle
    // Position is relative to the figure's root, not to the parent bone, since step-by-step every
    // bone is created directly under the root.
    Vec3 position;
    Vec3 size;
    // Joint pivot as an offset from the bone's own centre: the head's 0.27 + 0.09 gives 0.36,
    // exactly the handle's height above the root.
    Vec3 anchor;
};

// A parent must come before its children, because the constructor looks it up among the bones
// already made.
const Bone kBones[] = {
    {"head", -1, {0, 0.27f, 0}, {0.14f, 0.14f, 0.14f}, {0, 0.09f, 0}},
    {"spine", 0, {0, 0.09f, 0}, {0.2f, 0.2f, 0.11f}, {0, 0.11f, 0}},
    {"pelvis", 1, {0, -0.05f, 0}, {0.18f, 0.07f, 0.1f}, {0, 0.045f, 0}},
    {"arm L", 1, {-0.14f, 0.04f, 0}, {0.06f, 0.26f, 0.06f}, {0, 0.13f, 0}},
    {"arm R", 1, {0.14f, 0.04f, 0}, {0.06f, 0.26f, 0.06f}, {0, 0.13f, 0}},
    {"leg L", 2, {-0.05f, -0.225f, 0}, {0.07f, 0.26f, 0.07f}, {0, 0.135f, 0}},
    {"leg R", 2, {0.05f, -0.225f, 0}, {0.07f, 0.26f, 0.07f}, {0, 0.135f, 0}},
};

struct Figures {
    Engine engine;
    // Non-owning pointers into the engine's scene; the index is also the figure's x offset in
    // step().
    std::vector<Node*> handles;
    int steps = 0;

    Figures(int count, PuppetMode mode) {
        Scene& scene = engine.scene();
        for (int f = 0; f < count; ++f) {
            SceneObject& root = scene.createObject("figure");
            root.node().setPosition({1.0f * static_cast<float>(f), 1.1f, 0});
            SceneObject& handle = scene.createObject("handle", &root.node());
            handle.node().setLocalPosition({0, 0.36f, 0});
            handle.addComponent<SphereCollider>().setRadius(0.03f);
            handle.addComponent<Rigidbody>().setIsKinematic(true);
            handles.push_back(&handle.node());
            std::vector<SceneObject*> made;
            for (const Bone& b : kBones) {
                SceneObject& o = scene.createObject(b.name, &root.node());
                o.node().setLocalPosition(b.position);
                o.addComponent<BoxCollider>().setSize(b.size);
                o.addComponent<Rigidbody>().setAngularDrag(2);
                auto& j = o.addComponent<ConfigurableJoint>();
                // The bones are siblings in the scene, so this joint link is what hangs one from
                // another; -1 ties the head to the handle.
                SceneObject& parent = b.parent < 0 ? handle : *made[b.parent];
                j.connectedBody = parent.getComponent<Rigidbody>();
                j.anchor = b.anchor;
                j.axis = {0, 1, 0};
                j.secondaryAxis = {1, 0, 0};
                j.swingLimit1 = 60;
                j.swingLimit2 = 40;
                j.setProjectionMode(JointProjectionMode::PositionAndRotation);
                j.projectionDistance = 0.02f;
                made.push_back(&o);
            }
            auto& puppet = root.addComponent<Puppet>();
            for (SceneObject* o : made)
                puppet.bones.push_back(o->getComponent<Rigidbody>());
            // The bone list is filled first, so both the state and the mode are set on a puppet
            // that already has its seven bodies.
            puppet.setState(PuppetState::Dead);
            puppet.setMode(mode);
        }
        // Runs one simulated second (50 x 0.02) before any timing, so the start from the built
        // pose is not measured.
        for (int i = 0; i < 50; ++i)
            step();
    }

    // All handles share one phase, so figures keep their spacing of 1. Height 1.46 is the root's
    // 1.1 plus the handle's 0.36, and at t = 0 the path starts where the handle was built. Each
    // step adds 0.16 to z, which returns to 0 about every 1000 steps.
    void step() {
        const float t = static_cast<float>(steps++) * kStep;
        for (std::size_t f = 0; f < handles.size(); ++f)
            handles[f]->setPosition(
                {1.0f * static_cast<float>(f) + std::sin(t * 3), 1.46f, 8 * std::fmod(t, 20.0f)});
        engine.tick(kStep);
    }
};

void BM_HangingFigures(benchmark::State& state) {
    Figures figures(static_cast<int>(state.range(0)), PuppetMode::Active);
    for (auto _ : state)
        figures.step();
    // Counts figure-steps, so 100 iterations with 10 figures are 1000 items and the rates for 1
    // and 10 figures compare directly.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_HangingFigures)->Arg(1)->Arg(10);

// Differs from the hanging run in the puppet mode alone; build, warm-up and handle path are the
// same.
void BM_ShownFigures(benchmark::State& state) {
    Figures figures(static_cast<int>(state.range(0)), PuppetMode::Disabled);
    for (auto _ : state)
        figures.step();
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShownFigures)->Arg(1)->Arg(10);

}  // namespace
