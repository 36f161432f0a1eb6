#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/assets/field_set.h"
#include "engine/core/component.h"

namespace engine {

/// One registered component class: its content name, how to make one (with the right frame- and
/// contact-hook masks) and its scene-set fields.
class ComponentType {
  public:
    template <class T>
    static ComponentType of(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "a component type derives from Component");
        static_assert(std::is_default_constructible_v<T>,
                      "content makes components with their default constructor");
        ComponentType type(std::move(name), typeid(T), frameHookMaskOf<T>(),
                           contactHookMaskOf<T>());
        type.create_ = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
        type.fieldTarget_ = [](Component& c) -> void* { return static_cast<T*>(&c); };
        type.throwPointer_ = [] { throw static_cast<T*>(nullptr); };
        return type;
    }

    const std::string& name() const { return name_; }
    std::type_index type() const { return type_; }
    unsigned frameHookMask() const { return frameHookMask_; }
    unsigned contactHookMask() const { return contactHookMask_; }

    /// A new component of this type, not yet on any object; add it with
    /// `SceneObject::addComponent(std::move(c), type.frameHookMask(), type.contactHookMask())`.
    std::unique_ptr<Component> create() const { return create_(); }
    /// The component as its field table sees it (the `void*` a FieldAssign takes).
    void* fieldTarget(Component& component) const { return fieldTarget_(component); }

    const FieldSet& fields() const { return fields_; }
    FieldSet& fields() { return fields_; }

    /// True when this class is B or derives (publicly, unambiguously) from B. Content checks
    /// component references with it before any component exists.
    template <class B>
    bool isA() const {
        // A thrown C* is caught as B* exactly when C* converts to B*: the language's own
        // derived-to-base test, usable with no instance at hand.
        try {
            throwPointer_();
        } catch (B*) {
            return true;
        } catch (...) {
        }
        return false;
    }

  private:
    ComponentType(std::string name, std::type_index type, unsigned frameHookMask,
                  unsigned contactHookMask)
        : name_(std::move(name)),
          type_(type),
          frameHookMask_(frameHookMask),
          contactHookMask_(contactHookMask) {}

    std::string name_;
    std::type_index type_;
    unsigned frameHookMask_;
    unsigned contactHookMask_;
    std::unique_ptr<Component> (*create_)() = nullptr;
    void* (*fieldTarget_)(Component&) = nullptr;
    void (*throwPointer_)() = nullptr;
    FieldSet fields_;
};

}  // namespace engine
