#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/assets/component_type.h"
#include "engine/assets/content_error.h"
#include "engine/assets/content_json.h"
#include "engine/assets/content_library.h"
#include "engine/assets/parse_context.h"
#include "engine/assets/record_type.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

/// Makes a field's value at instantiation. Plain values are made once at load and copied;
/// references look their target up among the objects just built.
template <class V>
using Producer = std::function<V(const InstanceContext&)>;

namespace content_detail {

template <class V>
Producer<V> constant(V value) {
    return [value = std::move(value)](const InstanceContext&) { return value; };
}

/// Throws ContentError(BadValue): "expected <what>, got <value>".
[[noreturn]] void failExpected(const ParseContext& context, std::string_view what,
                               const ContentJson& got);
bool readBool(const ContentJson& value, const ParseContext& context);
double readDouble(const ContentJson& value, const ParseContext& context);
float readFloat(const ContentJson& value, const ParseContext& context);
/// A whole number in [lo, hi]; 3.0 counts as whole, 2.5 does not.
std::int64_t readInteger(const ContentJson& value, const ParseContext& context, std::int64_t lo,
                         std::int64_t hi);
std::string readString(const ContentJson& value, const ParseContext& context);
/// Exactly `count` numbers.
void readFloats(const ContentJson& value, const ParseContext& context, int count, float* out);
/// Four numbers, or a colour: three numbers (alpha 1) or "#rrggbb" / "#rrggbbaa".
Vec4 readVec4OrColor(const ContentJson& value, const ParseContext& context);
/// Three numbers are Euler degrees (Z, then X, then Y); four are a quaternion x, y, z, w.
Quat readRotation(const ContentJson& value, const ParseContext& context);
/// A name from the enum's table, or a number that the table lists.
std::int64_t readEnum(const ContentJson& value, const ParseContext& context, std::type_index type);
/// "a/b" or {"path": "a/b", "component": "Door"}; the component key only for component kinds.
ReferenceRequest readReference(const ContentJson& value, const ParseContext& context,
                               ReferenceRequest::Kind kind);
/// The registered record type; std::logic_error when the struct has no field table.
const RecordType& recordType(const ParseContext& context, std::type_index type);
/// Loads a content-name field through the library, rethrowing its errors at this field.
template <class R>
std::shared_ptr<const R> loadResource(const ContentJson& value, const ParseContext& context);

}  // namespace content_detail

/// How content writes a value of type V. Anything not specialised below is a record: a struct
/// registered with ComponentRegistry::addRecord, written as a JSON object of its fields.
template <class V, class Enable = void>
struct ValueReader {
    static_assert(std::is_class_v<V> && std::is_default_constructible_v<V>,
                  "no content form for this field type; a struct needs addRecord");
    static Producer<V> read(const ContentJson& value, ParseContext& context) {
        const RecordType& record = content_detail::recordType(context, typeid(V));
        if (!value.is_object())
            content_detail::failExpected(context, "an object", value);
        std::vector<FieldAssign> assigns =
            record.fields().readObject(value, context, record.name());
        return [assigns = std::move(assigns)](const InstanceContext& instance) {
            V v{};
            for (const FieldAssign& assign : assigns)
                assign(&v, instance);
            return v;
        };
    }
};

template <>
struct ValueReader<bool> {
    static Producer<bool> read(const ContentJson& value, ParseContext& context) {
        return content_detail::constant(content_detail::readBool(value, context));
    }
};

template <class V>
struct ValueReader<V, std::enable_if_t<std::is_integral_v<V> && !std::is_same_v<V, bool>>> {
    static Producer<V> read(const ContentJson& value, ParseContext& context) {
        constexpr std::int64_t lo = static_cast<std::int64_t>(std::numeric_limits<V>::min());
        constexpr std::int64_t hi =
            static_cast<std::uint64_t>(std::numeric_limits<V>::max()) >
                    static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                ? std::numeric_limits<std::int64_t>::max()
                : static_cast<std::int64_t>(std::numeric_limits<V>::max());
        return content_detail::constant(
            static_cast<V>(content_detail::readInteger(value, context, lo, hi)));
    }
};

template <>
struct ValueReader<float> {
    static Producer<float> read(const ContentJson& value, ParseContext& context) {
        return content_detail::constant(content_detail::readFloat(value, context));
    }
};

template <>
struct ValueReader<double> {
    static Producer<double> read(const ContentJson& value, ParseContext& context) {
        return content_detail::constant(content_detail::readDouble(value, context));
    }
};

template <>
struct ValueReader<std::string> {
    static Producer<std::string> read(const ContentJson& value, ParseContext& context) {
        return content_detail::constant(content_detail::readString(value, context));
    }
};

/// Vec2, Vec3: that many numbers. Vec4 is also Color, so it takes the colour forms as well.
template <glm::length_t N>
struct ValueReader<glm::vec<N, float, glm::defaultp>> {
    using V = glm::vec<N, float, glm::defaultp>;
    static Producer<V> read(const ContentJson& value, ParseContext& context) {
        if constexpr (N == 4) {
            return content_detail::constant(content_detail::readVec4OrColor(value, context));
        } else {
            V v(0.0f);
            content_detail::readFloats(value, context, N, &v[0]);
            return content_detail::constant(v);
        }
    }
};

template <>
struct ValueReader<Quat> {
    static Producer<Quat> read(const ContentJson& value, ParseContext& context) {
        return content_detail::constant(content_detail::readRotation(value, context));
    }
};

template <class E>
struct ValueReader<E, std::enable_if_t<std::is_enum_v<E>>> {
    static Producer<E> read(const ContentJson& value, ParseContext& context) {
        using U = std::underlying_type_t<E>;
        return content_detail::constant(
            static_cast<E>(static_cast<U>(content_detail::readEnum(value, context, typeid(E)))));
    }
};

template <class V, class A>
struct ValueReader<std::vector<V, A>> {
    static Producer<std::vector<V, A>> read(const ContentJson& value, ParseContext& context) {
        if (!value.is_array())
            content_detail::failExpected(context, "an array", value);
        std::vector<Producer<V>> items;
        items.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            ParseContext::FieldScope scope(context, i);
            items.push_back(ValueReader<V>::read(value[i], context));
        }
        return [items = std::move(items)](const InstanceContext& instance) {
            std::vector<V, A> out;
            out.reserve(items.size());
            for (const Producer<V>& item : items)
                out.push_back(item(instance));
            return out;
        };
    }
};

/// null is "none".
template <class V>
struct ValueReader<std::optional<V>> {
    static Producer<std::optional<V>> read(const ContentJson& value, ParseContext& context) {
        if (value.is_null())
            return content_detail::constant(std::optional<V>());
        Producer<V> inner = ValueReader<V>::read(value, context);
        return [inner = std::move(inner)](const InstanceContext& instance) {
            return std::optional<V>(inner(instance));
        };
    }
};

/// An object path inside the same template (null or absent: none). For a component reference
/// the target is the first component of the field's type on that object, unless the file names
/// the component type: {"path": "Level1/Door", "component": "Door"}.
template <class C>
struct ValueReader<Ref<C>> {
    static Producer<Ref<C>> read(const ContentJson& value, ParseContext& context) {
        using Kind = ReferenceRequest::Kind;
        if (value.is_null())
            return content_detail::constant(Ref<C>());
        if constexpr (std::is_same_v<C, SceneObject>) {
            auto target =
                context.addReference(content_detail::readReference(value, context, Kind::Object));
            return [target](const InstanceContext& instance) {
                return Ref<SceneObject>(instance.object(target->object));
            };
        } else if constexpr (std::is_same_v<C, Node>) {
            auto target =
                context.addReference(content_detail::readReference(value, context, Kind::Node));
            return [target](const InstanceContext& instance) {
                SceneObject* o = instance.object(target->object);
                return o ? Ref<Node>(&o->node()) : Ref<Node>();
            };
        } else {
            static_assert(std::is_base_of_v<Component, C>,
                          "a reference field holds a SceneObject, a Node or a component");
            ReferenceRequest request =
                content_detail::readReference(value, context, Kind::Component);
            request.accepts = [](const ComponentType& type) { return type.isA<C>(); };
            request.typeLabel = context.componentLabel(typeid(C));
            auto target = context.addReference(std::move(request));
            return [target](const InstanceContext& instance) {
                return Ref<C>(
                    dynamic_cast<C*>(instance.component(target->object, target->component)));
            };
        }
    }
};

/// A content name ("Level2", "Textures/ui_mult2"), loaded through the library when the template
/// is read; null or absent: none.
template <class R>
struct ValueReader<std::shared_ptr<const R>> {
    static Producer<std::shared_ptr<const R>> read(const ContentJson& value,
                                                   ParseContext& context) {
        if (value.is_null())
            return content_detail::constant(std::shared_ptr<const R>());
        return content_detail::constant(content_detail::loadResource<R>(value, context));
    }
};

template <class R>
std::shared_ptr<const R> content_detail::loadResource(const ContentJson& value,
                                                      const ParseContext& context) {
    if (!value.is_string())
        failExpected(context, "a content name", value);
    const std::string name = value.get<std::string>();
    if (!context.library())
        context.fail(
            ContentError::Kind::MissingResource,
            "cannot load \"" + name + "\": this template is read without a content library");
    try {
        return context.library()->load<R>(name);
    } catch (const ContentError& e) {
        context.fail(e.kind(), e.what());
    }
}

}  // namespace engine
