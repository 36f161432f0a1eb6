/*
 * Answers a component's questions about its surroundings and state through its owning object, and
 * has the scene refresh it when its enabled flag flips.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

Node& Component::node() const {
    return owner_->node();
}

Scene& Component::scene() const {
    return owner_->scene();
}

Engine& Component::engine() const {
    return owner_->scene().engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    owner_->scene().refreshComponent(*this);
}

bool Component::isActiveAndEnabled() const {
    // An object still under construction keeps its components from counting as active, even
    // enabled ones.
    return enabled_ && !isDestroying() && owner_->activeInHierarchy() && !owner_->constructing_;
}

bool Component::isDestroying() const {
    return destroying_ || owner_->isDestroying();
}

}  // namespace engine
