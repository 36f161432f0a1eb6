#pragma once

#include <cstdint>
#include <vector>

#include "game/flow/table_lists.h"

namespace game {

namespace Table {

// Writing the wrapper as the .NET BinaryFormatter does: header (root 1), the game's library
// (id 2), the wrapper with its member types (`item` a StringArray or PrimitiveArray member,
// written as a reference), then the array (id 3) as ArraySingleString, each non-null element a
// string of its own (ids 4 on) and runs of nulls as null records, or as ArraySinglePrimitive
// with the values' bytes; MessageEnd. Throws std::length_error beyond 2^28 elements.
std::vector<std::uint8_t> WriteTableListBytes(const stringArray& list);
std::vector<std::uint8_t> WriteTableListBytes(const intArray& list);
std::vector<std::uint8_t> WriteTableListBytes(const boolArray& list);

}  // namespace Table

}  // namespace game
