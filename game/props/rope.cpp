/*
 * Builds a pinned rope between this object and a target node. LaunchHook turns the pointer
 * position into a ray hit and passes the hit node to AttachHook, which stores it and starts
 * AttachRoutine. The routine lays the path, waits for the blueprint to generate, pins both ends
 * and finally shows the mesh. It runs across several frames and reads its target from
 * hookAttachmentTf, so DetachHook has to stop it as well as clear that state.
 */
#include "game/props/rope.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_blueprint.h"
#include "engine/kits/rope/rope_extruded_renderer.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"

namespace game {

namespace {

constexpr float kResolution = 0.5f;
constexpr float kMaxBending = 0.02f;
constexpr float kPointMass = 0.1f;
constexpr int kPhase = 1;
const char* const kAttachRoutine = "AttachHook";

engine::MeshRenderer* meshRendererOf(engine::SceneObject& o) {
    return o.getComponent<engine::MeshRenderer>();
}

}  // namespace

Rope::Rope() = default;
Rope::~Rope() = default;

void Rope::awake() {
    rope = &sceneObject().addComponent<engine::ParticleRope>();
    auto& renderer = sceneObject().addComponent<engine::RopeExtrudedRenderer>();
    ropeRenderer = &renderer;
    renderer.section = section;
    renderer.uvScale = engine::Vec2(1, 5);
    renderer.normalizeV = false;
    renderer.uvAnchor = 1.0f;
    if (engine::MeshRenderer* mesh = meshRendererOf(sceneObject())) {
        mesh->setSharedMaterial(material);
        // Hidden until a hook is attached.
        mesh->setEnabled(false);
    }
    // One blueprint serves every attach: AttachRoutine clears its path and generates it again, so
    // awake must have run before a hook can be laid.
    blueprint = std::make_shared<engine::RopeBlueprint>(kResolution);
    rope->maxBending = kMaxBending;

    // Clicks arrive as the finger lifts, so the pointer is where a finger was last seen.
    auto& input = engine::Input::of(engine());
    pointerMoved_ = input.onFingerUpdate.subscribe(
        [this](const engine::Finger& f) { lastPointer_ = f.screenPosition; });
    pointerUp_ = input.onFingerUp.subscribe(
        [this](const engine::Finger& f) { lastPointer_ = f.screenPosition; });
}

void Rope::onDestroy() {
    // The handlers capture this, so they are unsubscribed before the component goes away.
    pointerMoved_.reset();
    pointerUp_.reset();
    if (rope)
        rope->setBlueprint(nullptr);
    blueprint.reset();
}

engine::Vec2 Rope::PointerPosition() const {
    // The first finger wins while several are down. With none down the stored position is used,
    // which is (0, 0) until a finger has been seen.
    const auto& fingers = engine::Input::of(engine()).fingers();
    return fingers.empty() ? lastPointer_ : fingers.front().screenPosition;
}

void Rope::LaunchHook() {
    const engine::Camera* camera = engine::Camera::main(scene());
    if (!camera)
        return;
    const engine::Ray ray = camera->screenPointToRay(PointerPosition());
    auto hit = engine::PhysicsWorld::of(engine()).raycast(ray.origin, ray.direction,
                                                          std::numeric_limits<float>::infinity(),
                                                          engine::kDefaultRaycastLayers);
    if (!hit || !hit->collider)
        return;
    // Stored only after a valid hit, so after a miss HookAttachment still returns the previous
    // one.
    hookAttachment = *hit;
    AttachHook(&hit->collider->node());
}

void Rope::AttachHook(engine::Node* hook) {
    // Set before the routine starts, because the routine takes its target from this member and not
    // from a parameter.
    hookAttachmentTf = hook;
    // One attach at a time: a new target replaces one still being set up.
    engine::stopRoutine(*this, kAttachRoutine);
    engine::startRoutine(*this, AttachRoutine(), kAttachRoutine);
}

engine::Routine Rope::AttachRoutine() {
    engine::Node* target = hookAttachmentTf.get();
    if (!target || !blueprint)
        co_return;
    // The path is laid in this object's local space. A target 4 units away along local z gives end
    // (0, 0, 4), length 4 and along (0, 0, 1), and tangents on that one line keep the rope
    // straight.
    const engine::Vec3 end = node().inverseTransformPoint(target->position());
    // A target on the rope's own origin gives no direction; its tangents are then zero.
    const float length = glm::length(end);
    const engine::Vec3 along = length > 0 ? end / length : engine::Vec3(0.0f);
    const engine::Color white(1, 1, 1, 1);
    engine::RopePath& path = blueprint->path();
    path.clear();
    path.addControlPoint(engine::Vec3(0.0f), -along, along, engine::kUp, kPointMass, kPointMass,
                         thickness, kPhase, white, "Hook start");
    path.addControlPoint(end, -along, along, engine::kUp, kPointMass, kPointMass, thickness, kPhase,
                         white, "Hook end");
    path.flushEvents();
    co_await engine::generation(blueprint->generate());

    // Both are tested again because the wait gives other code a chance to run, and onDestroy
    // releases the blueprint.
    if (!rope || !blueprint)
        co_return;
    rope->setBlueprint(blueprint);
    engine::RopePinConstraints& pins = rope->pinConstraints();
    pins.clear();
    const engine::Quat identity(1, 0, 0, 0);
    const float never = std::numeric_limits<float>::infinity();
    engine::RopePinBatch batch;
    // The pins refer to solver indices, so they are built after the blueprint is on the rope.
    // Particle 0 is the near end, held at the character collider's origin.
    batch.addPin(rope->solverIndex(0), character.get(), engine::Vec3(0.0f), identity, 0, 0, never);
    // Read afresh after the wait: the target may have gone meanwhile, in which case the far pin
    // gets no collider and a zero offset.
    engine::Node* hook = hookAttachmentTf.get();
    engine::Collider* hookCollider =
        hook ? hook->sceneObject().getComponent<engine::Collider>() : nullptr;
    // The far end holds on at the target's own origin, not where the ray happened to hit.
    const engine::Vec3 offset =
        hook ? hook->inverseTransformPoint(hook->position()) : engine::Vec3(0.0f);
    // The last active particle is the far end: with 10 active particles it is index 9.
    batch.addPin(rope->solverIndex(blueprint->activeParticleCount() - 1), hookCollider, offset,
                 identity, 0, 0, never);
    batch.setActiveConstraintCount(2);
    pins.addBatch(std::move(batch));
    rope->markPinConstraintsChanged();
    co_await engine::nextFrame();

    if (engine::MeshRenderer* mesh = meshRendererOf(sceneObject()))
        mesh->setEnabled(true);
}

void Rope::DetachHook() {
    hookAttachmentTf = nullptr;
    if (rope)
        rope->setBlueprint(nullptr);
    if (engine::MeshRenderer* mesh = meshRendererOf(sceneObject()))
        mesh->setEnabled(false);
    // Without this, a routine still waiting for generation would put the blueprint back on the
    // rope and show the mesh after the release.
    engine::stopRoutine(*this, kAttachRoutine);
}

}  // namespace game
