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

/// The contact hooks, one bit each in a component's contact-hook mask. Contact delivery skips
/// a component (and an object whose components all lack the bit) whose class leaves the event's
/// hook empty, which saves the per-receiver work for the many colliders nobody listens to.
enum class ContactHook : unsigned {
    TriggerEnter = 0,
    TriggerStay = 1,
    TriggerExit = 2,
    CollisionEnter = 3,
    CollisionStay = 4,
    CollisionExit = 5,
};
constexpr unsigned kContactHookCount = 6;
/// What a component made without its class at hand declares: every event reaches it.
constexpr unsigned kAllContactHooks = (1u << kContactHookCount) - 1;

constexpr unsigned contactHookBit(ContactHook hook) {
    return 1u << static_cast<unsigned>(hook);
}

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
    /// Which contact hooks the concrete class overrides (bit i = ContactHook i).
    unsigned contactHookMask() const { return contactHookMask_; }

  private:
    friend class SceneObject;
    friend class Scene;

    SceneObject* owner_ = nullptr;
    unsigned hookMask_ = 0;
    unsigned contactHookMask_ = kAllContactHooks;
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

/// The contact-hook mask of a component class, found at compile time like frameHookMaskOf. A
/// hook counts as empty only when T's name for it is, accessibly, Component's own: an override
/// the check cannot see (a private one, say) counts as handled, since a wrong "handled" costs a
/// no-op call and a wrong "empty" would drop an event.
template <class T>
constexpr unsigned contactHookMaskOf() {
    using TriggerHook = void (Component::*)(Collider&);
    using CollisionHook = void (Component::*)(const Collision&);
    unsigned mask = 0;
    auto add = [&mask](bool inherited, ContactHook hook) {
        if (!inherited)
            mask |= contactHookBit(hook);
    };
    add(
        requires { requires std::is_same_v<decltype(&T::onTriggerEnter), TriggerHook>; },
        ContactHook::TriggerEnter);
    add(
        requires { requires std::is_same_v<decltype(&T::onTriggerStay), TriggerHook>; },
        ContactHook::TriggerStay);
    add(
        requires { requires std::is_same_v<decltype(&T::onTriggerExit), TriggerHook>; },
        ContactHook::TriggerExit);
    add(
        requires { requires std::is_same_v<decltype(&T::onCollisionEnter), CollisionHook>; },
        ContactHook::CollisionEnter);
    add(
        requires { requires std::is_same_v<decltype(&T::onCollisionStay), CollisionHook>; },
        ContactHook::CollisionStay);
    add(
        requires { requires std::is_same_v<decltype(&T::onCollisionExit), CollisionHook>; },
        ContactHook::CollisionExit);
    return mask;
}

}  // namespace engine
