/*
 * Handles two kinds of trigger contact by the tag of the other object. The shield contact only
 * puts the player's upper body into the attack state; the weapon contact cuts, and does so only
 * while that state is not idle, so the swing has to start first. A cut builds two new objects with
 * their own bodies and colliders, then destroys the box.
 */
#include "game/props/box.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/slicer/object_slicer.h"
#include "engine/physics/collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/player.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_sounds.h"
#include "game/props/freeze_when_left_behind.h"

namespace game {

void Box::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& weapon = other.sceneObject();
    if (sceneObject().isDestroying())
        return;  // already cut by an earlier contact of this step
    if (weapon.compareTag("Slice")) {
        // The player is looked up from the weapon itself, so a blade with no player above it never
        // cuts.
        const Player* player = weapon.getComponentInParent<Player>();
        if (!player || player->GetUpperBodyState() == Actor::UpperBodyState::Idle)
            return;
        const engine::Vec3 right = weapon.node().right();
        const auto result = engine::sliceObject(sceneObject(), weapon.node().position(), right);
        // When the slicer yields no pieces the box stays whole and silent.
        if (!result)
            return;
        auto* renderer = sceneObject().getComponent<engine::MeshRenderer>();
        // The cut faces take the box's own material, or null when it has no renderer.
        const std::shared_ptr<const engine::Material> inside =
            renderer ? renderer->material() : nullptr;
        engine::SceneObject& upper = result->createUpperHull(sceneObject(), inside);
        engine::SceneObject& lower = result->createLowerHull(sceneObject(), inside);

        const engine::Vec3 push = glm::normalize(right) * kHalfImpulse;
        // The halves are new objects, so they are given the box's world pose and size before they
        // get bodies.
        const engine::Vec3 position = node().position();
        const engine::Quat rotation = node().rotation();
        const engine::Vec3 scale = node().lossyScale();
        for (engine::SceneObject* half : {&upper, &lower}) {
            half->node().setPosition(position);
            half->node().setRotation(rotation);
            half->node().setLocalScale(scale);
            // Equal and opposite pushes: a heavier half moves off slower.
            half->addComponent<engine::Rigidbody>().addForce(half == &upper ? push : -push,
                                                             engine::ForceMode::Impulse);
            half->addComponent<engine::MeshCollider>().setConvex(true);
            half->addComponent<FreezeWhenLeftBehind>();
        }
        // Comes after everything that reads the box. From here isDestroying() turns away further
        // contacts, so one box is not cut twice.
        scene().destroy(sceneObject());
        GameSounds::play(engine(), Sound::BoxChop);
    } else if (weapon.compareTag("PlayerShield")) {
        // Here the player comes from the game controller, not from the contact, and either may be
        // absent.
        Player* player = GameController::ins ? GameController::ins->player.get() : nullptr;
        if (player && player->GetState() != Actor::State::Dead) {
            // One swing is heard once, however many boxes it meets.
            if (player->GetUpperBodyState() == Actor::UpperBodyState::Idle)
                GameSounds::play(engine(), Sound::Swing);
            // Set after the idle test above, which would otherwise never see the idle state and
            // never play the swing.
            player->SetUpperBodyState(Actor::UpperBodyState::Attack);
        }
    }
}

}  // namespace game
