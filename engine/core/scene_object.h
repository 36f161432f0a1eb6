#pragma once

#include <any>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"
#include "engine/core/object.h"

namespace engine {

class Scene;

/// An object of the scene hierarchy: name, tag, layer, active flag, one node and its components.
/// Created and owned by `Scene`.
class SceneObject : public Object {
  public:
    SceneObject(Scene& scene, std::string name);
    ~SceneObject() override;

    Scene& scene() const { return *scene_; }
    Node& node() { return node_; }
    const Node& node() const { return node_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    /// The tag every object starts with.
    static constexpr std::string_view kDefaultTag = "Untagged";
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(std::string_view tag) const { return tag_ == tag; }
    /// Layer number 0..31 (see LayerTable).
    int layer() const { return layer_; }
    /// A number out of that range leaves the layer as it was and says so on the engine's
    /// warnings.
    void setLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    /// Active itself and every ancestor active.
    bool activeInHierarchy() const;
    /// Runs onDisable (and stops owned routines) on every component that leaves the active
    /// hierarchy, or awake (if pending) and onEnable on every one that joins it.
    void setActive(bool active);
    /// True from the moment destroy() is asked for this object or an ancestor.
    bool isDestroying() const { return destroying_; }

    /// Adds a component; on an active object it is awake and enabled inside this call.
    template <class T, class... Args>
    T& addComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        addComponent(std::move(c), frameHookMaskOf<T>(), contactHookMaskOf<T>());
        return ref;
    }
    /// For components made where their class is not known; without a contact-hook mask every
    /// contact event reaches the component.
    Component& addComponent(std::unique_ptr<Component> component, unsigned frameHookMask,
                            unsigned contactHookMask = kAllContactHooks);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    /// The contact hooks at least one of the components overrides (ContactHook bits); may keep
    /// the bits of a component being destroyed until the next change of the hierarchy.
    unsigned contactHookMask() const;

    /// First component of type T on this object (not being destroyed), or nullptr.
    template <class T>
    T* getComponent() const {
        for (const auto& c : components_)
            if (!c->destroying_)
                if (T* t = componentAs<T>(c.get()))
                    return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (!c->destroying_)
                if (T* t = componentAs<T>(c.get()))
                    out.push_back(t);
        return out;
    }
    /// Whether `pred(T&)` holds for one of the components getComponents<T> would list, asked
    /// in that order up to the first yes; for the hot paths that only look, without the list.
    template <class T, class Pred>
    bool anyComponent(Pred&& pred) const {
        for (const auto& c : components_)
            if (!c->destroying_)
                if (T* t = componentAs<T>(c.get()); t && pred(*t))
                    return true;
        return false;
    }
    /// This object, then its descendants depth first in child order; inactive objects are
    /// skipped (with their sub-trees) unless `includeInactive`.
    template <class T>
    T* getComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        visit(includeInactive, [&](const SceneObject& o) {
            found = o.getComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        visit(includeInactive, [&](const SceneObject& o) {
            for (T* t : o.getComponents<T>())
                out.push_back(t);
            return true;
        });
        return out;
    }
    /// This object, then its ancestors nearest first; inactive ones skipped unless asked.
    template <class T>
    T* getComponentInParent(bool includeInactive = false) const {
        for (const Node* n = &node_; n; n = n->parent()) {
            const SceneObject& o = n->sceneObject();
            if (!includeInactive && !o.activeInHierarchy())
                continue;
            if (T* t = o.getComponent<T>())
                return t;
        }
        return nullptr;
    }

    /// Calls onMessage(name, arg) on every component of this object and of each ancestor;
    /// true when at least one handled it.
    bool sendMessageUpwards(std::string_view name, const std::any& arg = {});

  private:
    friend class Scene;
    friend class Node;
    friend class Component;

    /// `c` as a T, or nullptr. Most lookups name the component's own class: the same
    /// type_info object settles those without the cast's walk up the class tree, which
    /// compares type names as strings.
    template <class T>
    static T* componentAs(Component* c) {
        if constexpr (std::is_base_of_v<Component, T>)
            if (&typeid(*c) == &typeid(T))
                return static_cast<T*>(c);
        return dynamic_cast<T*>(c);
    }

    /// Pre-order walk of this sub-tree; `fn` returns false to stop.
    template <class Fn>
    bool visit(bool includeInactive, Fn&& fn) const {
        if (destroying_)
            return true;
        if (!includeInactive && !activeInHierarchy())
            return true;
        if (!fn(*this))
            return false;
        for (Node* child : node_.children())
            if (!child->sceneObject().visit(includeInactive, fn))
                return false;
        return true;
    }

    Scene* scene_;
    Node node_;
    std::string name_;
    std::string tag_{kDefaultTag};
    int layer_ = 0;
    bool activeSelf_ = true;
    // activeInHierarchy is asked many times a frame; the answer holds until the scene's
    // activation version moves (setActive or a change of parent anywhere).
    mutable bool activeInHierarchyCache_ = false;
    mutable std::uint64_t activeInHierarchyVersion_ = 0;
    // Asked for both sides of every contact event; the component list changes only with the
    // scene's hierarchy version.
    mutable unsigned contactHookMaskCache_ = 0;
    mutable std::uint64_t contactHookMaskVersion_ = ~std::uint64_t{0};
    bool destroying_ = false;
    bool constructing_ = false;  // inside instantiate: hooks wait until the tree is complete
    std::size_t storageIndex_ = 0;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
