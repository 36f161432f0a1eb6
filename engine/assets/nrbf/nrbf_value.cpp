/*
 * Maps the alternative held by a value to its NrbfPrimitive code through a table lookup.
 */
#include "engine/assets/nrbf/nrbf_value.h"

#include <iterator>

namespace engine {

std::optional<NrbfPrimitive> primitiveTypeOf(const NrbfValue& value) {
    // Indexed in the order of NrbfValue's alternatives.
    static constexpr NrbfPrimitive kTypes[] = {
        NrbfPrimitive::Null,     NrbfPrimitive::Boolean, NrbfPrimitive::Byte,
        NrbfPrimitive::SByte,    NrbfPrimitive::Char,    NrbfPrimitive::Int16,
        NrbfPrimitive::UInt16,   NrbfPrimitive::Int32,   NrbfPrimitive::UInt32,
        NrbfPrimitive::Int64,    NrbfPrimitive::UInt64,  NrbfPrimitive::Single,
        NrbfPrimitive::Double,   NrbfPrimitive::Decimal, NrbfPrimitive::TimeSpan,
        NrbfPrimitive::DateTime, NrbfPrimitive::String,
    };
    // NrbfRef, the last alternative, has no entry, hence the 1. This checks the count, not the
    // order.
    static_assert(std::size(kTypes) + 1 == std::variant_size_v<NrbfValue>);
    if (isNull(value) || std::holds_alternative<NrbfRef>(value))
        return std::nullopt;
    // An int32_t is alternative 7, which gives Int32. Entry 0 only keeps the indices aligned.
    return kTypes[value.index()];
}

}  // namespace engine
