/*
 * Keeps a scene object's tag, layer, active flag and components in step with its scene. The two
 * hot queries, activeInHierarchy and contactHookMask, answer from caches that are not cleared but
 * stamped with a scene version and recomputed once that version has moved. A change made here
 * therefore has to raise the matching scene counter, and does so before the scene is asked to
 * refresh or register anything.
 */
#include "engine/core/scene_object.h"

#include <string>

#include "engine/core/node_listener.h"
#include "engine/core/scene.h"
#include "engine/core/warnings.h"

namespace engine {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), node_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setTag(std::string tag) {
    // Templates set every object's tag, most often to the one it has.
    if (tag == tag_)
        return;
    tag_ = std::move(tag);
    ++scene_->tagVersion_;
}

void SceneObject::setLayer(int layer) {
    if (layer >= 0 && layer < LayerTable::kLayerCount) {
        if (layer == layer_)
            return;
        layer_ = layer;
        // Told only of real changes, and after layer_ already holds the new number.
        if (NodeListener* listener = node_.listener())
            listener->layerChanged(node_);
        return;
    }
    // Most often a layer name that nameToLayer did not know (-1).
    Warnings::of(scene_->engine())
        .once("setLayer refused: \"" + name_ + "\" cannot take layer " + std::to_string(layer) +
              " (layers are 0 to " + std::to_string(LayerTable::kLayerCount - 1) + ")");
}

bool SceneObject::activeInHierarchy() const {
    const std::uint64_t version = scene_->activationVersion_;
    if (activeInHierarchyVersion_ != version) {
        const Node* parent = node_.parent();
        // Asking the parent fills its cache too, so a sibling asked next climbs one step only. An
        // object that is itself inactive never asks its parent.
        activeInHierarchyCache_ =
            activeSelf_ && (!parent || parent->sceneObject().activeInHierarchy());
        activeInHierarchyVersion_ = version;
    }
    return activeInHierarchyCache_;
}

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    // Raised before the refresh: otherwise activeInHierarchy would still give the answer cached
    // before the flip.
    ++scene_->activationVersion_;
    scene_->refreshActivation(*this);
}

unsigned SceneObject::contactHookMask() const {
    const std::uint64_t version = scene_->hierarchyVersion_;
    if (contactHookMaskVersion_ != version) {
        unsigned mask = 0;
        for (const auto& c : components_)
            mask |= c->contactHookMask_;
        contactHookMaskCache_ = mask;
        contactHookMaskVersion_ = version;
    }
    return contactHookMaskCache_;
}

Component& SceneObject::addComponent(std::unique_ptr<Component> component, unsigned frameHookMask,
                                     unsigned contactHookMask) {
    Component& c = *component;
    // Owner and masks are set before registerComponent sees the component. The pointer passed in
    // must not be null, as it is dereferenced at once.
    c.owner_ = this;
    c.hookMask_ = frameHookMask;
    c.contactHookMask_ = contactHookMask;
    components_.push_back(std::move(component));
    ++scene_->hierarchyVersion_;
    scene_->registerComponent(c);
    return c;
}

bool SceneObject::sendMessageUpwards(std::string_view name, const std::any& arg) {
    bool handled = false;
    // Handles, since a handler may destroy what the message travels through.
    Ref<SceneObject> current(this);
    while (current) {
        // A list of its own, since a handler may add components and so reallocate components_; one
        // added meanwhile misses this message. A handled message still climbs on to the root.
        std::vector<Ref<Component>> targets;
        for (const auto& c : current->components_)
            if (!c->destroying_)
                targets.emplace_back(c.get());
        for (auto& t : targets)
            if (t && t->onMessage(name, arg))
                handled = true;
        if (!current)
            break;
        // Read after the handlers ran, so a change of parent made by one of them is followed.
        Node* parent = current->node_.parent();
        current = parent ? Ref<SceneObject>(&parent->sceneObject()) : Ref<SceneObject>();
    }
    return handled;
}

}  // namespace engine
