#pragma once

#include "engine/core/component.h"
#include "game/flow/goods.h"

namespace engine {
class Node;
}

namespace game {

/// Marks a scene object as a goods item and carries its record. A door adds one to every item
/// it shows; it travels with the item when the runner carries it.
class BarterGoods : public engine::Component {
  public:
    /// The item's record; its `id` is the goods level.
    Table::Goods goodsCfg;

    /// Destroys the item (at the end of the frame): the handle of a figure first, since it may
    /// have been moved out of the item's sub-tree, then the item's own object.
    void DestroyEx();

    /// The goods a runner holds: the first BarterGoods on `hand` or its active descendants;
    /// failing that `carried` (a figure carried by its handle, outside the hand), which may be
    /// nothing.
    static BarterGoods* FindInHand(const engine::Node* hand, BarterGoods* carried);
    /// Whether goods of level `goodLv` beat `inHand`: true for empty hands or a lower level;
    /// equal is not better.
    static bool IsBetterThan(const BarterGoods* inHand, int goodLv);
};

}  // namespace game
