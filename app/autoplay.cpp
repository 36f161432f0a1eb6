/*
 * Plays the game by feeding one simulated finger into the input, one call of feed per frame. A
 * frame checks for a newly loaded scene, then for an end panel, then whether the finger may go
 * down or must come up, and only then steers. Steering finds a doorway's sideways position, lets
 * the person policy bend it around hazards and pass it through hand_, and turns the remaining
 * distance into a bounded drag. The steps share touching_ and finger_, and the waits are stored as
 * game times compared with the time given to feed.
 */
#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/hazard_dodge.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/input/touch_space.h"
#include "engine/kits/path/path_creator.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/course/door.h"
#include "game/course/level.h"
#include "game/flow/game_controller.h"

namespace app {

using game::Actor;
using game::BarterGoods;
using game::Door;
using game::DoorwayInfo;
using game::GameController;
using game::GameState;
using game::Level;
using game::Player;

namespace {

constexpr int kFingerId = 0;
/// Closer than this (reference units) the finger is where it should be.
constexpr float kSteerSlack = 0.5f;
/// A doorway this far behind the runner (units) is passed even if its trigger is still on.
constexpr float kBehindRunner = 1.0f;

// The walk starts at the node itself, so a button whose own name holds "Panel" counts too. The
// match is case-sensitive.
bool underPanel(const engine::Node& node) {
    for (const engine::Node* n = &node; n; n = n->parent())
        if (n->sceneObject().name().find("Panel") != std::string::npos)
            return true;
    return false;
}

// A doorway with no item, or an item without BarterGoods, ranks as level 0 instead of being
// skipped, so that list positions keep matching doorway positions.
int shownGoodsLevel(const DoorwayInfo& info) {
    const BarterGoods* goods =
        info.showItem ? info.showItem->sceneObject().getComponent<BarterGoods>() : nullptr;
    return goods ? goods->goodsCfg.id : 0;
}

bool triggerOn(const DoorwayInfo& info) {
    const engine::Collider* c =
        info.transform ? info.transform->sceneObject().getComponent<engine::Collider>() : nullptr;
    return c && c->enabled();
}

/// The node the model's sideways position is measured in.
const engine::Node& steeringFrame(const Player& player) {
    // Targets and the model's localPosition are subtracted from each other in steer, so both must
    // be measured in this one frame.
    const engine::Node* model = player.ModelTf();
    return model && model->parent() ? *model->parent() : player.node();
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, AutoplayPolicy policy)
    : engine_(engine), policy_(policy) {}

// Returns an index into levels. For {2, 5, 2}, Better gives 1. Worse searches backwards, finds the
// last 2 at once, and computes 3 - 0 - 1 = 2.
std::size_t Autoplay::chooseDoorway(AutoplayPolicy policy, const std::vector<int>& levels,
                                    const std::function<int(int)>& draw) {
    // This 0 is no valid index. steeringTarget never gets here with an empty list, since a door
    // counts as ahead only through one of its doorways.
    if (levels.empty())
        return 0;
    switch (policy) {
        case AutoplayPolicy::Better:
        case AutoplayPolicy::Person:
            return static_cast<std::size_t>(std::max_element(levels.begin(), levels.end()) -
                                            levels.begin());
        case AutoplayPolicy::Worse:
            return static_cast<std::size_t>(levels.rend() -
                                            std::min_element(levels.rbegin(), levels.rend()) - 1);
        case AutoplayPolicy::Random: {
            const int n = static_cast<int>(levels.size());
            // The clamp keeps the index in range even if draw returns n itself or a negative
            // number.
            return static_cast<std::size_t>(std::clamp(draw(n), 0, n - 1));
        }
    }
    return 0;
}

void Autoplay::feed(std::int64_t /*frame*/, double time, engine::Input& input) {
    // The stored count starts at -1, so the first frame is also handled as a new scene as long as
    // the engine's count is not negative.
    if (engine_.sceneLoadCount() != sceneLoads_)
        startOver(input, time);
    // Buttons are pressed through click(), not through the finger, so the finger is taken off the
    // screen while a panel is up.
    if (handlePanel(time)) {
        lift(input);
        return;
    }

    GameController* game = GameController::ins.get();
    Player* player = game ? game->player.get() : nullptr;
    if (!player || player->m_state == Actor::State::Dead || player->m_state == Actor::State::Win ||
        game->GetState() == GameState::End) {
        lift(input);
        return;
    }
    if (!touching_) {
        // The tiny tolerance lets a frame time that rounding left just short of the deadline still
        // count as reaching it. A frame that touches does not steer; dragging begins with the next
        // one.
        if (time + 1e-9 >= touchAllowedAt_)
            touch(input);
        return;
    }

    // A runner stopped mid-run (knocked down by thorns) waits for a new touch.
    const bool stopped =
        game->GetState() == GameState::Gaming && !player->IsSheildTouch() &&
        (player->m_state == Actor::State::Behit || player->m_state == Actor::State::Idle);
    // The timer runs only while the stop lasts without a break. A runner first seen stopped at
    // 10.0 s has the finger lifted at 10.5 s, and the next frame touches again because
    // touchAllowedAt_ is long past. Until then the finger stays down and keeps steering.
    if (!stopped) {
        stoppedSince_ = -1.0;
    } else if (stoppedSince_ < 0.0) {
        stoppedSince_ = time;
    } else if (time - stoppedSince_ + 1e-9 >= kReactionSeconds) {
        stoppedSince_ = -1.0;
        lift(input);
        return;
    }
    steer(input, time);
}

// Forgets what belonged to the old scene. chosenDoor_ and seenButton_ are compared by address, and
// a new object could get an old address, so both must be cleared. chosenDoorway_ can stay: with
// chosenDoor_ null, the next door forces a new choice.
void Autoplay::startOver(engine::Input& input, double time) {
    sceneLoads_ = engine_.sceneLoadCount();
    lift(input);
    touchAllowedAt_ = time + kReactionSeconds;
    stoppedSince_ = -1.0;
    chosenDoor_ = nullptr;
    chosenOffers_.clear();
    seenButton_ = nullptr;
    hand_.reset();
}

// A button first seen at 20.0 s is clicked at 20.5 s, and again at 21.0 s if it is still up. If
// another button becomes the first match, the wait starts again.
bool Autoplay::handlePanel(double time) {
    // Panels open only once the level is over; searching the scene for them before that would
    // cost more than the rest of the built-in player.
    // The panels are made under the controller's canvas: only that sub-tree is searched.
    const GameController* game = GameController::ins.get();
    engine::Button* shown = nullptr;
    if (game && game->GetState() == GameState::End && game->canvas)
        for (engine::Button* button : panelButtons_.of(game->canvas->sceneObject()))
            if (button->isInteractable() && underPanel(button->node())) {
                shown = button;
                break;
            }
    if (!shown) {
        // Without this, a button that vanished and came back would be pressed with no new wait.
        seenButton_ = nullptr;
        return false;
    }
    if (shown != seenButton_) {
        seenButton_ = shown;
        buttonSeenAt_ = time;
    } else if (time - buttonSeenAt_ + 1e-9 >= kReactionSeconds) {
        shown->click();
        // A button that stays up after its press is pressed again only after another wait.
        buttonSeenAt_ = time;
    }
    return true;
}

// Takes the first active door, in the order LevelDoors lists them, that has a doorway still ahead,
// and returns the chosen doorway's x in the steering frame.
std::optional<float> Autoplay::steeringTarget() {
    const Player* player = GameController::ins ? GameController::ins->player.get() : nullptr;
    levelDoors_.refresh(engine_);
    const Level* level = levelDoors_.level();
    if (!player || !level || !level->sceneObject().activeInHierarchy())
        return std::nullopt;
    const engine::Node& frame = steeringFrame(*player);

    std::vector<int>& offers = offersSeen_;
    for (const engine::Ref<Door>& found : levelDoors_.doors()) {
        const Door* door = found.get();
        if (!door || !door->sceneObject().activeInHierarchy())
            continue;
        offers.clear();
        bool ahead = false;
        for (const DoorwayInfo& info : door->doorwayInfos) {
            // Doorways with their trigger off are listed too, so an index into offers is also an
            // index into doorwayInfos.
            offers.push_back(shownGoodsLevel(info));
            if (info.transform && triggerOn(info) &&
                frame.inverseTransformPoint(info.transform->position()).z > -kBehindRunner)
                ahead = true;
        }
        if (!ahead)
            continue;
        // A door raised again offers new goods, and deserves a new look.
        if (door != chosenDoor_ || offers != chosenOffers_) {
            // Keeping the choice while door and offers stay the same means Random draws once, not
            // every frame, which would swing the finger from side to side.
            chosenDoor_ = door;
            chosenOffers_ = offers;
            // A person cannot tell the better side of a yellow door, and guesses.
            const AutoplayPolicy policy = policy_ == AutoplayPolicy::Person && door->IsYellow()
                                              ? AutoplayPolicy::Random
                                              : policy_;
            chosenDoorway_ = chooseDoorway(policy, offers,
                                           [this](int n) { return engine_.random().range(0, n); });
        }
        // The index fits because a change in the number of doorways changes offers and so forces a
        // new choice.
        const DoorwayInfo& chosen = door->doorwayInfos[chosenDoorway_];
        if (!chosen.transform)
            return std::nullopt;
        return frame.inverseTransformPoint(chosen.transform->position()).x;
    }
    return std::nullopt;
}

// With no hazards seen the doorway passes through unchanged, even when it is empty. Otherwise
// dodgeTarget adjusts it.
std::optional<float> Autoplay::personIntention(const Player& player, std::optional<float> doorway) {
    const engine::Node* model = player.ModelTf();
    const Level* level = levelDoors_.level();
    hazards_.refresh(level && level->sceneObject().activeInHierarchy() ? level : nullptr);
    if (!model)
        return doorway;
    const float here = model->localPosition().x;
    const engine::PathCreator* road = player.RoadPath();
    const std::vector<HazardSpan> ahead = hazards_.seenFrom(
        steeringFrame(player), road ? &road->path() : nullptr, player.Distance(), kPersonLookAhead);
    if (ahead.empty())
        return doorway;
    // Without a doorway the wish is to stay put. If the runner is at 0.4 and the dodge also says
    // 0.4, nothing is returned; if it says 1.1, that becomes the target.
    const float wanted = doorway.value_or(here);
    const float clear = dodgeTarget(wanted, here, ahead, player.roadWidth * 0.5f, kPersonClearance);
    if (!doorway && clear == wanted)
        return std::nullopt;
    return clear;
}

// Needs the controller and its player to exist, which feed has checked before calling.
void Autoplay::steer(engine::Input& input, double time) {
    const Player* player = GameController::ins->player.get();
    std::optional<float> target = steeringTarget();
    if (policy_ == AutoplayPolicy::Person)
        target = hand_.follow(personIntention(*player, target), time, engine_.random());
    const engine::Node* model = player->ModelTf();
    if (target && model && player->touchSensitivity > 0.0f) {
        // Turns a distance on the road into finger travel. With 1.0 unit to go and a sensitivity
        // of 0.01, 100 reference units are wanted and 40 are dragged this frame; the next frame
        // measures the rest anew.
        const float wanted = (*target - model->localPosition().x) / player->touchSensitivity;
        const float step = std::clamp(wanted, -kMaxDragPerFrame, kMaxDragPerFrame);
        // The reference width, not the screen's: pixels would make the run depend on the screen.
        const float x = std::clamp(finger_.x + step, 0.0f, engine::TouchSpace::kReferenceWidth);
        // At the edge of the screen a person lifts the finger and puts it down again further in.
        if (std::abs(x - finger_.x) + kSteerSlack < std::abs(step)) {
            // finger_ still holds its old position here, so the finger comes up where it was last
            // reported. The slack keeps tiny corrections at the edge, such as a step of 0.3, from
            // causing a lift.
            lift(input);
            // No reaction delay applies here: the next frame may touch again, back at the middle.
            touchAllowedAt_ = time;
            return;
        }
        finger_.x = x;
    }
    // Reached without a target as well, which reports the finger as held still.
    input.pushFinger(kFingerId, finger_, true);
}

void Autoplay::touch(engine::Input& input) {
    // Starting in the middle leaves equal room to drag either way.
    finger_ = {engine::TouchSpace::kReferenceWidth * 0.5f,
               engine::TouchSpace::kReferenceHeight * kFingerHeightShare};
    input.pushFinger(kFingerId, finger_, true);
    touching_ = true;
}

// Callers may ask for this every frame; the release is sent only once per touch.
void Autoplay::lift(engine::Input& input) {
    if (!touching_)
        return;
    input.pushFinger(kFingerId, finger_, false);
    touching_ = false;
}

}  // namespace app
