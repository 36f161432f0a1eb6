#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/nrbf/nrbf_graph.h"

namespace game {

namespace Table {

// The table's three list wrappers, each a class of the game's library with a single member
// `item` that holds an array. No record of the goods table uses them; they read through the same
// MS-NRBF reader as the goods table (tools/goods_table writes them).

/// Table.stringArray: `item` is a System.String[]. An element the file holds as null stays
/// empty, as a goods name does.
struct stringArray {
    static constexpr std::string_view kClassName = "Table.stringArray";
    std::vector<std::optional<std::string>> item;
    bool operator==(const stringArray&) const = default;
};

/// Table.intArray: `item` is a System.Int32[].
struct intArray {
    static constexpr std::string_view kClassName = "Table.intArray";
    std::vector<std::int32_t> item;
    bool operator==(const intArray&) const = default;
};

/// Table.boolArray: `item` is a System.Boolean[].
struct boolArray {
    static constexpr std::string_view kClassName = "Table.boolArray";
    std::vector<bool> item;
    bool operator==(const boolArray&) const = default;
};

// Reading a decoded file whose root is the wrapper. A null `item` reads as an empty list.
// Throws engine::NrbfError at the offending record for a root of another class, no `item`,
// an `item` that is not a one-dimensional, zero-based array of the wrapper's element type, or
// a string element that is not a string.
stringArray ReadStringArray(const engine::NrbfGraph& graph);
intArray ReadIntArray(const engine::NrbfGraph& graph);
boolArray ReadBoolArray(const engine::NrbfGraph& graph);

}  // namespace Table

}  // namespace game
