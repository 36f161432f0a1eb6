/*
 * Fades whatever stands on the line from the target to the camera and makes it solid again once it
 * is clear. Each update casts a ray, fades the objects hit and compares them with those of the
 * update before. Two lists carry that state from frame to frame, and the alpha given to the
 * materials also decides their rendering mode.
 */
#include "game/props/mask_camera.h"

#include <algorithm>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/layer_table.h"
#include "engine/core/math.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/query_results.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "game/flow/common.h"

namespace game {

namespace {

/// An object that is gone, or on its way out this frame, counts as nothing: it is never touched.
engine::SceneObject* live(const engine::Ref<engine::SceneObject>& entry) {
    // The null test comes first, as the reference may outlive its object.
    engine::SceneObject* obj = entry.get();
    return obj && !obj->isDestroying() ? obj : nullptr;
}

}  // namespace

std::uint32_t MaskCamera::layerMask() const {
    if (maskLayers.empty())
        return engine::kDefaultRaycastLayers;
    const engine::LayerTable& layers = engine().layers();
    std::uint32_t mask = 0;
    for (const std::string& name : maskLayers) {
        const int layer = layers.nameToLayer(name);
        // An unknown name gives a negative layer, which must not be used as a shift. Layers 3 and
        // 8 give 8 + 256 = 264; if no name is known the mask is 0.
        if (layer >= 0)
            mask |= 1u << layer;
    }
    return mask;
}

void MaskCamera::update() {
    engine::Node* target = Target.get();
    if (!target)
        return;

    const engine::Vec3 origin = target->position();
    const engine::Vec3 towardCamera = node().position() - origin;
    std::vector<engine::RaycastHit> hits;
    // A camera sitting on the target has no line to clear.
    if (glm::dot(towardCamera, towardCamera) > 0.0f)
        hits = engine::PhysicsWorld::of(engine()).raycastAll(origin, glm::normalize(towardCamera),
                                                             kRayLength, layerMask());

    // The hits of the last update become the old list. A moved-from vector has no guaranteed
    // content, so it is cleared before it is filled again.
    lastColliderObject = std::move(colliderObject);
    colliderObject.clear();

    for (const engine::RaycastHit& hit : hits) {
        engine::Collider* collider = hit.collider.get();
        if (!collider)
            continue;
        engine::SceneObject& obj = collider->sceneObject();
        // An object with several colliders may be listed more than once; the comparison below is
        // not affected.
        colliderObject.emplace_back(obj);
        SetMaterialsColor(obj, kFadedAlpha);
    }

    // Blanks the old entries that are still hit, so only the others are restored. With A and B
    // before and B and C now, B is blanked, A turns solid and C has just been faded.
    for (engine::Ref<engine::SceneObject>& last : lastColliderObject) {
        engine::SceneObject* obj = live(last);
        // As obj is not null here, a current entry that is gone can never match it.
        const bool stillInTheWay =
            obj && std::any_of(colliderObject.begin(), colliderObject.end(),
                               [obj](const auto& current) { return live(current) == obj; });
        if (stillInTheWay)
            last.reset();
    }
    for (const engine::Ref<engine::SceneObject>& last : lastColliderObject)
        if (engine::SceneObject* obj = live(last))
            SetMaterialsColor(*obj, kSolidAlpha);
}

void MaskCamera::SetMaterialsColor(engine::SceneObject& obj, float Transpa) {
    // Children are included, so an object made of several parts fades as a whole.
    for (engine::Renderer* renderer : obj.getComponentsInChildren<engine::Renderer>())
        SetMaterialsColor(*renderer, Transpa);
}

void MaskCamera::SetMaterialsColor(engine::Renderer& renderer, float Transpa) {
    // Only full alpha is drawn opaque; a lower one needs the transparent mode to show through.
    const RenderingMode mode =
        Transpa >= kSolidAlpha ? RenderingMode::Opaque : RenderingMode::Transparent;
    for (const std::shared_ptr<engine::Material>& material : renderer.materials()) {
        if (!material)
            continue;
        Common::SetRenderingMode(*material, mode);
        engine::Color color = material->color();
        // Replaces the alpha alone, so the material's own tint survives fading and restoring.
        color.w = Transpa;
        material->setColor("_Color", color);
    }
}

}  // namespace game
