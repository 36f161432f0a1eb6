/*
 * Removes a goods item together with the separate handle of a figure, finds what a runner holds,
 * and ranks a goods level against it, with null standing for empty hands.
 */
#include "game/course/barter_goods.h"

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/props/ragdoll.h"

namespace game {

void BarterGoods::DestroyEx() {
    if (Ragdoll* figure = sceneObject().getComponent<Ragdoll>())
        if (figure->handPoint)
            scene().destroy(figure->handPoint->sceneObject());
    scene().destroy(sceneObject());
}

BarterGoods* BarterGoods::FindInHand(const engine::Node* hand, BarterGoods* carried) {
    // An item under the hand wins; `carried` counts only when the hand is null or holds no goods.
    if (hand)
        if (BarterGoods* held = hand->sceneObject().getComponentInChildren<BarterGoods>())
            return held;
    return carried;
}

bool BarterGoods::IsBetterThan(const BarterGoods* inHand, int goodLv) {
    return inHand == nullptr || inHand->goodsCfg.id < goodLv;
}

}  // namespace game
