#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "engine/assets/field_set.h"
#include "engine/assets/value_reader.h"

namespace engine {

/// The builder a registration fills with the fields content may set on a T:
///
///     registry.add<Door>("Door", [](FieldTable<Door>& f) {
///         f.field("speed", &Door::speed);
///         f.setter("LevelId", &Door::SetLevelId);
///     });
///
/// Field types: bool, integers (range-checked), float, double, std::string, Vec2/3/4, Color,
/// Quat, registered enums, std::optional and std::vector of any of these, registered records,
/// Ref<SceneObject>, Ref<Node>, Ref<SomeComponent>, and std::shared_ptr<const R> of any
/// resource type the content library has a loader for.
template <class T>
class FieldTable {
  public:
    explicit FieldTable(FieldSet& fields) : fields_(fields) {}

    /// A field stored straight into a data member of T (or of a base of T).
    template <class V, class C>
    FieldTable& field(std::string name, V C::*member) {
        static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
        static_assert(!std::is_function_v<V>, "a member function is a setter(), not a field()");
        fields_.add(std::move(name),
                    [member](const ContentJson& value, ParseContext& context) -> FieldAssign {
                        Producer<V> produce = ValueReader<V>::read(value, context);
                        return [member, produce = std::move(produce)](
                                   void* target, const InstanceContext& instance) {
                            static_cast<T*>(target)->*member = produce(instance);
                        };
                    });
        return *this;
    }

    /// A field set through a member function, for properties whose setter has side effects.
    template <class A, class C>
    FieldTable& setter(std::string name, void (C::*set)(A)) {
        static_assert(std::is_base_of_v<C, T>, "the setter belongs to another class");
        using V = std::remove_cvref_t<A>;
        return setter<V>(std::move(name),
                         [set](T& target, V value) { (target.*set)(std::move(value)); });
    }

    /// A field set through any callable `set(T&, V)`.
    template <class V, class Fn>
    FieldTable& setter(std::string name, Fn set) {
        fields_.add(std::move(name),
                    [set](const ContentJson& value, ParseContext& context) -> FieldAssign {
                        Producer<V> produce = ValueReader<V>::read(value, context);
                        return [set, produce = std::move(produce)](
                                   void* target, const InstanceContext& instance) {
                            set(*static_cast<T*>(target), produce(instance));
                        };
                    });
        return *this;
    }

    FieldSet& fieldSet() { return fields_; }

  private:
    FieldSet& fields_;
};

}  // namespace engine
