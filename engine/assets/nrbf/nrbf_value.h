#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "engine/assets/nrbf/nrbf_types.h"

namespace engine {

/// A System.Decimal, which the format writes as its invariant-culture text
/// ("4310865659943.575646355933126").
struct NrbfDecimal {
    std::string text;
    bool operator==(const NrbfDecimal&) const = default;
};

/// A System.TimeSpan: 100-nanosecond ticks.
struct NrbfTimeSpan {
    std::int64_t ticks = 0;
    bool operator==(const NrbfTimeSpan&) const = default;
};

/// A System.DateTime as written: ticks in the low 62 bits, the kind (0 unspecified, 1 UTC,
/// 2 local) in the top two.
struct NrbfDateTime {
    std::uint64_t raw = 0;
    std::int64_t ticks() const { return static_cast<std::int64_t>(raw & 0x3FFFFFFFFFFFFFFFull); }
    int kind() const { return static_cast<int>(raw >> 62); }
    bool operator==(const NrbfDateTime&) const = default;
};

/// A member or element that points at an object of the graph (a class instance, an array or a
/// string), whether the stream wrote it inline or as a MemberReference. After reading, `index`
/// is the object's position in NrbfGraph::objects().
struct NrbfRef {
    std::int32_t id = 0;
    std::uint32_t index = 0;
    bool operator==(const NrbfRef&) const = default;
};

/// One member of a class or one element of an array: null, a primitive (Char as its code point,
/// a String-typed primitive as its text) or a reference to an object.
using NrbfValue =
    std::variant<std::monostate, bool, std::uint8_t, std::int8_t, char32_t, std::int16_t,
                 std::uint16_t, std::int32_t, std::uint32_t, std::int64_t, std::uint64_t, float,
                 double, NrbfDecimal, NrbfTimeSpan, NrbfDateTime, std::string, NrbfRef>;

inline bool isNull(const NrbfValue& value) {
    return std::holds_alternative<std::monostate>(value);
}

/// The primitive type a value holds; nothing for null and for references.
std::optional<NrbfPrimitive> primitiveTypeOf(const NrbfValue& value);

}  // namespace engine
