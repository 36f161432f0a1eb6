#pragma once

#include <any>
#include <string_view>
#include <type_traits>

#include "engine/core/object.h"

namespace engine {

class Collider;
class Engine;
class Node;
class Scene;
class SceneObject;
struct Collision;

/// The hooks that the scene keeps dense per-hook lists for; a component joins a list only when
/// its class overrides the hook.
enum class FrameHook : unsigned { FixedUpdate = 0, Update = 1, LateUpdate = 2 };
constexpr unsigned kFrameHookCount = 3;

/// Base of every behaviour on a scene object. Hooks are empty by default.
class Component : public Object {
  public:
    Component() = default;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner_; }
    Node& node() const;
    Scene& scene() const;
    Engine& engine() const;

    /// A disabled component gets no frame hooks, but keeps its routines.
    bool enabled() const { return enabled_; }
    /// Runs onEnable / onDisable when this changes whether the component is live.
    void setEnabled(bool enabled);
    /// Enabled, on an object active in the hierarchy, and not being destroyed.
    bool isActiveAndEnabled() const;
    /// True from the moment destroy() is asked for this component or its object.
    bool isDestroying() const;
    /// Whether start() has run (it runs at the next start step after the component goes live).
    bool hasStarted() const { return started_; }

    // Hooks, in the order the engine calls them (see Engine::tick).
    /// Once, when the object is first active in the hierarchy (inside instantiate / addComponent).
    virtual void awake() {}
    virtual void onEnable() {}
    /// Once, before the first fixedUpdate / update after the component first became live.
    virtual void start() {}
    /// Every physics step (0.02 s).
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    /// When the object (or this component) is torn down; only for components that were awake.
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerExit(Collider&) {}
    virtual void onCollisionEnter(const Collision&) {}
    virtual void onCollisionStay(const Collision&) {}
    virtual void onCollisionExit(const Collision&) {}
    /// A named message sent with SceneObject::sendMessageUpwards; return true when handled.
    virtual bool onMessage(std::string_view /*name*/, const std::any& /*arg*/) { return false; }

    /// Which frame hooks the concrete class overrides (bit i = FrameHook i).
    unsigned frameHookMask() const { return hookMask_; }

  private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* owner_ = nullptr;
    unsigned hookMask_ = 0;
    int hookSlot_[kFrameHookCount] = {-1, -1, -1};
    bool enabled_ = true;
    bool awoken_ = false;
    bool live_ = false;  // onEnable ran and onDisable has not
    bool started_ = false;
    bool startQueued_ = false;
    bool destroying_ = false;
    bool tornDown_ = false;
};

/// The frame-hook mask of a component class, found at compile time by asking which hooks the
/// class (or a base between it and Component) overrides.
template <class T>
constexpr unsigned frameHookMaskOf() {
    unsigned mask = 0;
    if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
        mask |= 1u << static_cast<unsigned>(FrameHook::FixedUpdate);
    if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>)
        mask |= 1u << static_cast<unsigned>(FrameHook::Update);
    if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
        mask |= 1u << static_cast<unsigned>(FrameHook::LateUpdate);
    return mask;
}

}  // namespace engine
