#pragma once

#include "engine/assets/nrbf/nrbf_graph.h"
#include "game/flow/goods.h"

namespace game {

namespace Table {

/// The goods table of a decoded file. The root must be a Table.AllGoods whose Goodss is a
/// System.Collections.Generic.List of Table.Goods (`_items`, `_size`); each Goods's members
/// are matched by name. Throws engine::NrbfError at the offending object's record for a wrong
/// root, a missing member, a member of the wrong type, a `_size` outside `_items` or an item
/// that is not a Table.Goods.
AllGoods ReadAllGoods(const engine::NrbfGraph& graph);

}  // namespace Table

}  // namespace game
