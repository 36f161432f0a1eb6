#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"

namespace engine {

/// What `root.getComponentsInChildren<T>()` answers, for callers that ask every frame: the
/// search is walked again only when the hierarchy moved (a component added or destroyed, a
/// change of parent or sibling order) or the root changed; activation is read fresh each call.
template <class T>
class ComponentsBelow {
  public:
    /// Active, not dying components of type T on `root` and its descendants, in scene order.
    const std::vector<T*>& of(SceneObject& root) {
        if (root_.get() != &root || scene_ != &root.scene() ||
            hierarchyVersion_ != root.scene().hierarchyVersion()) {
            root_ = Ref<SceneObject>(&root);
            scene_ = &root.scene();
            hierarchyVersion_ = root.scene().hierarchyVersion();
            all_.clear();
            for (T* t : root.getComponentsInChildren<T>(true))
                all_.emplace_back(t);
        }
        active_.clear();
        for (const Ref<T>& t : all_)
            if (t && !t->isDestroying() && t->sceneObject().activeInHierarchy())
                active_.push_back(t.get());
        return active_;
    }

  private:
    Ref<SceneObject> root_;
    const Scene* scene_ = nullptr;
    std::uint64_t hierarchyVersion_ = 0;
    std::vector<Ref<T>> all_;  // inactive ones too, so activation needs no new search
    std::vector<T*> active_;
};

}  // namespace engine
