/*
 * Raises a door whose doorways each show a goods item, coloured by how that item compares with the
 * goods in the runner's hand. Appear settles the offer, puts the door back at its resting height,
 * lets GenGood fill the doorways and then starts the rise. The items are placed from world
 * positions recorded once while the door was at rest, so record must come before anything moves
 * the door or replaces an item. Each doorway's recorded holder is the parent of every later item,
 * even after the runner has carried one off.
 */
#include "game/course/door.h"

#include <cstddef>
#include <string>

#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/tween/tween_manager.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/course/level.h"
#include "game/flow/game_controller.h"
#include "game/flow/goods.h"
#include "game/props/tv.h"

namespace game {

namespace {

/// The per-level offset for `goodLv`; a list too short for the level adds nothing.
template <class T>
T offsetFor(const std::vector<T>& offsets, int goodLv, T none) {
    // Levels count from 1: with three offsets, level 3 reads element 2, while levels 0 and 4 get
    // `none`.
    if (goodLv < 1 || static_cast<std::size_t>(goodLv) > offsets.size())
        return none;
    return offsets[static_cast<std::size_t>(goodLv - 1)];
}

/// Whether the runner would gain by taking goods of `goodLv`; with no runner, hands are empty.
bool isBetterForRunner(int goodLv) {
    Player* player = GameController::ins ? GameController::ins->player.get() : nullptr;
    return player == nullptr || player->IsBetterThanGoodsInHand(goodLv);
}

}  // namespace

void Door::start() {
    // Appear may already have recorded and raised the door; going on would hide it again and
    // record placements in the middle of the rise.
    if (isRecorded)
        return;
    sceneObject().setActive(false);
    record();
}

void Door::record() {
    isRecorded = true;
    level = engine::Ref<Level>(sceneObject().getComponentInParent<Level>(true));
    restingLocalY = node().localPosition().y;

    const std::size_t n = doorwayInfos.size();
    // A doorway without an item keeps these defaults and an empty holder, and replaceItem creates
    // nothing without a holder.
    doorwayPosOld.assign(n, engine::Vec3(0.0f));
    doorwayAngleOld.assign(n, engine::Vec3(0.0f));
    doorwayScaleOld.assign(n, engine::Vec3(1.0f));
    doorwayHolder.assign(n, {});
    for (std::size_t k = 0; k < n; ++k) {
        const engine::Node* item = doorwayInfos[k].showItem.get();
        if (!item)
            continue;
        // Position and angles are taken in world space, but the scale below is the holder's local
        // one; replaceItem writes each back in the same space.
        doorwayPosOld[k] = item->position();
        doorwayAngleOld[k] = item->eulerAngles();
        if (engine::Node* holder = item->parent()) {
            doorwayScaleOld[k] = holder->localScale();
            doorwayHolder[k] = engine::Ref<engine::Node>(holder);
        }
    }
}

Door::Offer Door::OfferShown(bool isYellowDoor, int leftGoodLv, int rightGoodLv) const {
    if (!isFristDoor)
        return {isYellowDoor, leftGoodLv, rightGoodLv};
    // Without a level above it, the first door falls back to goods level 1.
    const int goodLv = level ? level->genGoodLv : 1;
    return {false, goodLv, goodLv};
}

void Door::Appear(bool isYellowDoor, int leftGoodLv, int rightGoodLv) {
    if (!isRecorded)
        record();
    const Offer offer = OfferShown(isYellowDoor, leftGoodLv, rightGoodLv);

    // A door raised again while still rising starts over from its resting height, so the items
    // are placed where they belong and the door ends where it stood.
    riseTween.kill();
    engine::Vec3 local = node().localPosition();
    local.y = restingLocalY;
    node().setLocalPosition(local);

    // Items are placed in world space, so the door must stand at rest here; placed while it was
    // still low, they would be carried too high by the rest of the rise.
    GenGood(offer.isYellowDoor, offer.leftGoodLv, offer.rightGoodLv);

    // The tween's callback can run after the door is gone, so it holds a Ref that it can test
    // instead of a bare `this`.
    engine::Ref<Door> self(this);
    riseTween = engine::TweenManager::of(engine())
                    .localMoveY(node(), restingLocalY, kRiseTime)
                    .from(restingLocalY - kRiseDepth)
                    .onComplete([self] {
                        if (!self)
                            return;
                        for (Tv* tv : self->sceneObject().getComponentsInChildren<Tv>())
                            tv->AppearRope();
                    });
    sceneObject().setActive(true);
}

void Door::GenGood(bool isYellowDoor, int leftGoodLv, int rightGoodLv) {
    isYellow = isYellowDoor;
    for (std::size_t k = 0; k < doorwayInfos.size(); ++k) {
        const engine::Node* doorway = doorwayInfos[k].transform.get();
        const bool isLeft = doorway && doorway->sceneObject().name() == "doorwayLeft";
        // Any doorway not named "doorwayLeft", including one without a node, gets the right level.
        const int goodLv = isLeft ? leftGoodLv : rightGoodLv;
        if (doorway) {
            const auto& material = doorwayMaterial(isYellowDoor, goodLv);
            // Only direct children of the doorway are recoloured, so renderers deeper down, such
            // as those inside an item, keep their materials.
            for (const engine::Node* frame : doorway->children())
                if (auto* renderer = frame->sceneObject().getComponent<engine::MeshRenderer>())
                    renderer->setSharedMaterial(material);
        }
        replaceItem(k, goodLv);
    }
}

const std::shared_ptr<const engine::Material>& Door::doorwayMaterial(bool isYellowDoor,
                                                                     int goodLv) const {
    // Yellow is decided first, so the goods in hand have no influence on a yellow door.
    if (isYellowDoor)
        return yellowDoorMat;
    return isBetterForRunner(goodLv) ? greenDoorMat : redDoorMat;
}

void Door::replaceItem(std::size_t k, int goodLv) {
    DoorwayInfo& info = doorwayInfos[k];
    const GameController* controller = GameController::ins.get();
    // Without a controller both lookups stay null: the name is cleared, no item is made, and the
    // old one is still removed below.
    const Table::Goods* cfg = controller ? controller->GetGoodsCfgByLv(goodLv) : nullptr;
    const GameController::TemplateRef source =
        controller ? controller->GetGoodsTemplateByLv(goodLv) : nullptr;

    if (info.showItemNameText)
        info.showItemNameText->text = cfg && cfg->name ? *cfg->name : std::string();

    engine::Node* holder = k < doorwayHolder.size() ? doorwayHolder[k].get() : nullptr;
    engine::Node* item = nullptr;
    if (cfg && source && holder) {
        if (engine::SceneObject* made = engine::instantiate(*source, scene(), holder)) {
            // A template may already carry a BarterGoods; reusing it leaves one record on the
            // item, which is then overwritten.
            BarterGoods* goods = made->getComponent<BarterGoods>();
            if (!goods)
                goods = &made->addComponent<BarterGoods>();
            goods->goodsCfg = *cfg;

            // The holder may still have the factor of the previous level. Restoring the recorded
            // scale first means the item's world position is always set under the same scale, so
            // repeated calls give the same placement.
            holder->setLocalScale(doorwayScaleOld[k]);
            made->node().setPosition(doorwayPosOld[k] +
                                     offsetFor(goodsPosOffsets, goodLv, engine::Vec3(0.0f)));
            made->node().setEulerAngles(doorwayAngleOld[k] +
                                        offsetFor(goodsAngleOffsets, goodLv, engine::Vec3(0.0f)));
            // An offset of 0.5 makes the holder 1.5 times its recorded scale. Scaling the recorded
            // value, not the current one, keeps the factors from piling up.
            holder->setLocalScale(doorwayScaleOld[k] *
                                  (offsetFor(goodsScaleOffsets, goodLv, 0.0f) + 1.0f));
            item = &made->node();
        }
    }

    // The old item goes only while the doorway still shows it: one the runner took has left the
    // holder and is the runner's now.
    engine::Node* old = info.showItem.get();
    if (old && holder && old->parent() == holder)
        scene().destroy(old->sceneObject());
    // This becomes an empty reference when no item was made, and GetGoodsByDoorwayName then
    // returns nullptr for the doorway.
    info.showItem = engine::Ref<engine::Node>(item);
}

engine::Node* Door::GetGoodsByDoorwayName(std::string_view doorwayName) const {
    for (const DoorwayInfo& info : doorwayInfos)
        if (info.transform && info.transform->sceneObject().name() == doorwayName)
            return info.showItem.get();
    return nullptr;
}

}  // namespace game
