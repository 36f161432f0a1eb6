#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "game/flow/goods.h"

namespace game {

class BarterGoods;
class Buyyer;
class Door;
class Player;

/// The root of a loaded level layout. It keeps exactly one door on the road at a time: when the
/// door standing there has gone, the next door of the course rises, offering two goods levels
/// around what the runner holds, now and then as a yellow door that hides which is better. It
/// also fits the road's collider to the road mesh.
class Level : public engine::Component {
  public:
    // Scene-set.
    /// Chance that a door is yellow; drawn only when above 0.
    float GenYellowDoorProbability = 0.0f;
    /// After this many non-yellow doors in a row the next door is yellow; negative: never.
    std::int32_t GenYellowDoorGap = -1;
    /// The goods level the first door offers in both doorways.
    std::int32_t genGoodLv = 1;

    /// Raises the door at displayDoorIndex with freshly chosen offers and moves the index on.
    void AppearDoor();
    /// Deactivates every door and steps the index back by one (not below 0), so the door shown
    /// last rises again on the next frame with offers for what the runner holds then.
    void HideDoor();
    /// Auctions `goods` to the buyers: one bid every 2.5 s, the first shown within this call,
    /// then `onFinished` with the last price called, 2.5 s after the last bid. The auction is a
    /// routine of the level and stops with it (onFinished is then never called).
    void StartAuction(BarterGoods& goods, std::function<void(float)> onFinished);

    /// Finds the doors and the buyers and rebuilds the road mesh.
    void awake() override;
    /// Takes the player and gives the road's mesh collider the road mesh.
    void start() override;
    /// Raises the next door when none stands.
    void update() override;

  private:
    bool isYellowDoorNext();
    engine::Routine AuctionRoutine(Table::Goods goodsCfg, std::function<void(float)> onFinished);

    std::int32_t GenNoYellowDoorCountCur = 0;
    std::vector<engine::Ref<Door>> doors;
    std::int32_t displayDoorIndex = 0;
    /// The frame of the last HideDoor; -1 before any.
    std::int64_t hiddenOnFrame_ = -1;
    engine::Ref<Player> player;
    /// The buyers at the stand, for the auction.
    std::vector<engine::Ref<Buyyer>> buyyers;
};

}  // namespace game
