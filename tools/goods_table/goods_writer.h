#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "game/flow/goods.h"

namespace game {

namespace Table {

/// The game's assembly, as the goods file names it.
inline constexpr char kGoodsAssembly[] =
    "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";

/// The capacity a .NET List has after `count` Adds: 0 when empty, then 4, doubling whenever
/// it is full (4, 8, 16, ...).
std::int32_t GoodsListCapacity(std::size_t count);

/// The goods table as the .NET BinaryFormatter writes a Table.AllGoods: header (root 1), the
/// game's library (id 2), the root, the List`1 of Table.Goods (id 3, _version = count), its
/// _items array (id 4, length GoodsListCapacity, null-padded), then the records in order (ids
/// 5 on, the first with member types and later ones as ClassWithId), each non-null name a
/// string of its own; MessageEnd. Throws std::length_error beyond 2^28 records.
std::vector<std::uint8_t> WriteGoodsBytes(std::span<const Goods> goods);

}  // namespace Table

}  // namespace game
