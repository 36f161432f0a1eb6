/*
 * Keeps the course's doors coming one at a time. awake collects the doors below this object into a
 * list, and update walks that list with displayDoorIndex, the slot to raise next. Once no listed
 * door is active, AppearDoor chooses two goods levels from what the runner holds and raises that
 * door; HideDoor steps the index back so the slot is used again. The road mesh has to be rebuilt
 * in awake before start hands it to the collider.
 */
#include "game/course/level.h"

#include <algorithm>
#include <cstddef>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/kits/path/road_mesh_creator.h"
#include "engine/physics/mesh_collider.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/course/buyyer.h"
#include "game/course/door.h"
#include "game/flow/common.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_events.h"

namespace game {

namespace {

struct Offers {
    int lower;
    int upper;
};

/// The two levels offered to a runner holding goods of `heldGoodLv` (0 for empty hands) when
/// there are `top` goods levels: one below and one above, kept inside 1..top at both ends.
Offers offersFor(int heldGoodLv, int top) {
    if (heldGoodLv <= 0)
        return {1, 2};
    // Level 1 has nothing below it, so both offers lie above.
    if (heldGoodLv == 1)
        return {2, 3};
    // With a top of 5, held 5 gives 4 and 5, while held 4 falls through to 3 and 5.
    if (heldGoodLv >= top)
        return {top - 1, top};
    return {heldGoodLv - 1, heldGoodLv + 1};
}

}  // namespace

void Level::awake() {
    doors.clear();
    for (Door* door : sceneObject().getComponentsInChildren<Door>())
        doors.emplace_back(door);
    buyyers.clear();
    for (Buyyer* buyyer : sceneObject().getComponentsInChildren<Buyyer>())
        buyyers.emplace_back(buyyer);
    if (auto* road = sceneObject().getComponentInChildren<engine::RoadMeshCreator>())
        road->rebuild();
}

void Level::start() {
    player = GameController::ins ? GameController::ins->player : engine::Ref<Player>();

    auto* road = sceneObject().getComponentInChildren<engine::RoadMeshCreator>();
    if (!road)
        return;
    engine::Node* below = road->node().parent() ? road->node().parent() : &road->node();
    engine::Node* holder = Common::seekChildByName(below, engine::RoadMeshCreator::kHolderName);
    if (!holder)
        return;
    if (auto* collider = holder->sceneObject().getComponent<engine::MeshCollider>())
        collider->setSharedMesh(road->mesh());
}

void Level::update() {
    // Doors hidden in this frame rise on the next, whichever of the runner and the level
    // updates first.
    if (hiddenOnFrame_ == engine().time().frameCount())
        return;
    for (const auto& door : doors)
        if (door && door->sceneObject().activeSelf())
            return;
    if (displayDoorIndex < static_cast<std::int32_t>(doors.size()))
        AppearDoor();
}

bool Level::isYellowDoorNext() {
    // The chance comes first and draws no random number at 0. Turning yellow either way restarts
    // the count: with a gap of 2 and no chance, two plain doors bring it to 2 and the third is
    // yellow.
    if (GenYellowDoorProbability > 0.0f && engine().random().value() < GenYellowDoorProbability) {
        GenNoYellowDoorCountCur = 0;
        return true;
    }
    if (GenYellowDoorGap >= 0 && GenNoYellowDoorCountCur >= GenYellowDoorGap) {
        GenNoYellowDoorCountCur = 0;
        return true;
    }
    ++GenNoYellowDoorCountCur;
    return false;
}

void Level::AppearDoor() {
    if (displayDoorIndex < 0 || displayDoorIndex >= static_cast<std::int32_t>(doors.size()))
        return;
    const bool isYellowDoor = isYellowDoorNext();

    const BarterGoods* held = player ? player->GetBarterGoodsInHand() : nullptr;
    const int top =
        GameController::ins ? static_cast<int>(GameController::ins->barterGoods.size()) : 0;
    const Offers offers = offersFor(held ? held->goodsCfg.id : 0, top);
    const bool lowerOnLeft = engine().random().value() < 0.5f;
    const int left = lowerOnLeft ? offers.lower : offers.upper;
    const int right = lowerOnLeft ? offers.upper : offers.lower;

    // Moves on even when the slot is empty, so a missing door is passed over on a later update
    // instead of blocking the course.
    const std::int32_t index = displayDoorIndex++;
    Door* door = doors[static_cast<std::size_t>(index)].get();
    if (!door)
        return;
    door->Appear(isYellowDoor, left, right);
    const Door::Offer shown = door->OfferShown(isYellowDoor, left, right);
    GameEvents::doorShown(engine(), index, shown.leftGoodLv, shown.rightGoodLv, shown.isYellowDoor);
}

void Level::HideDoor() {
    for (const auto& door : doors)
        if (door)
            door->sceneObject().setActive(false);
    // The index already points past the door shown last: with door 3 standing it is 4, and it
    // returns to 3 here.
    displayDoorIndex = std::max(0, displayDoorIndex - 1);
    hiddenOnFrame_ = engine().time().frameCount();
}

}  // namespace game
