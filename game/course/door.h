#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/tween/tween_handle.h"
#include "game/course/doorway_info.h"

namespace game {

class Level;

/// A gate across the road with doorways that each show one goods item with its name. Hidden
/// before the first frame, raised by the level with the two goods levels to show; the doorway
/// frames are coloured yellow (no hint), green (better than the goods in hand) or red.
class Door : public engine::Component {
  public:
    /// Metres below its resting height that the door starts rising from.
    static constexpr float kRiseDepth = 8.0f;
    /// Seconds the rise takes.
    static constexpr float kRiseTime = 0.3f;

    // Scene-set.
    /// The doorways, in the order they are coloured and searched.
    std::vector<DoorwayInfo> doorwayInfos;
    /// Frame colour of a yellow door, which hides which offer is better.
    std::shared_ptr<const engine::Material> yellowDoorMat;
    /// Frame colour of a doorway whose goods do not beat the goods in hand.
    std::shared_ptr<const engine::Material> redDoorMat;
    /// Frame colour of a doorway whose goods beat the goods in hand.
    std::shared_ptr<const engine::Material> greenDoorMat;
    /// The first door of a course shows the level's genGoodLv on both sides, never yellow.
    bool isFristDoor = false;
    /// Per goods level (element level - 1): world offset added to the shown item's position.
    std::vector<engine::Vec3> goodsPosOffsets;
    /// Per goods level: degrees added to the shown item's world Euler angles.
    std::vector<engine::Vec3> goodsAngleOffsets;
    /// Per goods level: the item holder's extra scale, applied as (1 + offset).
    std::vector<float> goodsScaleOffsets;

    /// Shows the two levels, colours the doorways and raises the door from kRiseDepth below its
    /// resting height over kRiseTime; once it stands, every Tv under it gets its rope. The door
    /// is active when this returns.
    void Appear(bool isYellowDoor, int leftGoodLv, int rightGoodLv);
    /// Colours every doorway and replaces its shown item by a new one of its level (the left
    /// level for "doorwayLeft", the right one for every other doorway), placed from what was
    /// recorded before the first frame, so raising a door again never shifts anything.
    void GenGood(bool isYellowDoor, int leftGoodLv, int rightGoodLv);
    /// Whether the door was last raised yellow, hiding which offer is better.
    bool IsYellow() const { return isYellow; }
    /// The shown item of the first doorway whose node has this name, or nullptr.
    engine::Node* GetGoodsByDoorwayName(std::string_view doorwayName) const;

    /// What a door shows when asked for these: the first door replaces them.
    struct Offer {
        bool isYellowDoor;
        int leftGoodLv;
        int rightGoodLv;
    };
    Offer OfferShown(bool isYellowDoor, int leftGoodLv, int rightGoodLv) const;

    /// Hides the door and records each doorway's item placement and holder scale. A door
    /// raised before its first frame stays up.
    void start() override;

  private:
    /// Finds the level and records the doorways' placements, once.
    void record();
    const std::shared_ptr<const engine::Material>& doorwayMaterial(bool isYellowDoor,
                                                                   int goodLv) const;
    void replaceItem(std::size_t k, int goodLv);

    engine::Ref<Level> level;
    std::vector<engine::Vec3> doorwayPosOld;
    std::vector<engine::Vec3> doorwayAngleOld;
    std::vector<engine::Vec3> doorwayScaleOld;
    /// The item holder of each doorway, as found before the first frame. A shown item that the
    /// runner took has left its holder; the next item still goes into the holder.
    std::vector<engine::Ref<engine::Node>> doorwayHolder;
    /// The door's local height when it stands.
    float restingLocalY = 0.0f;
    bool isRecorded = false;
    bool isYellow = false;
    engine::TweenHandle riseTween;
};

}  // namespace game
