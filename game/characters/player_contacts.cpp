/*
 * Turns the runner's physics contacts into game effects. Trigger contacts are sorted by the other
 * object's tag, and solid collisions let a running player pick up loose goods or a figure. The
 * handlers meet in the goods in hand: doorways and collisions go through PickUpBarterGoods, while
 * a thorn throws the goods away. Hiding doors is left to a zero delay instead of being done inside
 * the contact callback.
 */
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/instantiate.h"
#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/haptics/haptics.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/course/door.h"
#include "game/course/level.h"
#include "game/flow/common.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_events.h"
#include "game/flow/game_sounds.h"
#include "game/flow/saturating_int.h"
#include "game/props/particle_auto_destroy.h"
#include "game/props/ragdoll.h"
#include "game/props/thorn.h"
#include "game/ui/game_ui.h"

namespace game {

namespace {

/// Height above the model of the dollar effects.
constexpr float kDollarEffectHeight = 0.5f;

/// Counts the doors on `object` and below it, in scene-tree order, up to `door`; true once
/// `door` is reached. Objects being destroyed are passed over with what is below them.
bool countDoorsUpTo(const engine::SceneObject& object, const Door& door, int& count) {
    if (object.isDestroying())
        return false;
    // Looked at in place: a list of each object's doors would be made for nearly every object
    // of the level only to be found empty.
    const bool reached = object.anyComponent<Door>([&](const Door& d) {
        // The test comes before the count, so the count ends as the number of doors ahead of this
        // one: 0 for the first door, 2 for the third.
        if (&d == &door)
            return true;
        ++count;
        return false;
    });
    if (reached)
        return true;
    // Children come after the object's own doors, so the order is depth first, parent before
    // child.
    for (const engine::Node* child : object.node().children())
        if (countDoorsUpTo(child->sceneObject(), door, count))
            return true;
    return false;
}

/// Index of `door` among the doors of the level it belongs to (inactive ones too), in
/// scene-tree order; -1 when it belongs to none. The walk stops at the door: the rest of a long
/// level would only be searched to be thrown away.
int doorIndex(const Door& door) {
    const Level* level = door.sceneObject().getComponentInParent<Level>(true);
    if (!level)
        return -1;
    int count = 0;
    // After a failed walk the count holds the number of doors passed, which would look like a
    // valid index, so -1 is returned instead.
    return countDoorsUpTo(level->sceneObject(), door, count) ? count : -1;
}

}  // namespace

// Once the runner has won, new trigger contacts have no effect. An object with none of these tags
// is ignored.
void Player::onTriggerEnter(engine::Collider& other) {
    if (m_state == State::Win)
        return;
    engine::SceneObject& obj = other.sceneObject();
    if (obj.compareTag("Dollar")) {
        OnDollar(other);
    } else if (obj.compareTag("Doorway")) {
        OnDoorway(other);
    } else if (obj.compareTag("Wall")) {
        SetState(State::Gliding);
    } else if (obj.compareTag("Obstacle")) {
        PushOut(other);
    } else if (obj.compareTag("MainCamera")) {
        if (modelTf)
            modelTf->sceneObject().setActive(false);
    } else if (obj.compareTag("Thorn")) {
        OnThorn(other);
    }
}

// PushOut keeps just the sideways part of a push, so one call can leave some overlap; repeating it
// while the contact lasts works that off.
void Player::onTriggerStay(engine::Collider& other) {
    if (other.sceneObject().compareTag("Obstacle"))
        PushOut(other);
}

void Player::OnDollar(engine::Collider& dollar) {
    engine::SceneObject& obj = dollar.sceneObject();
    if (GameController::ins && GameController::ins->gameUI)
        GameController::ins->gameUI->ShowTips("+1$", obj.node().position(), BarColor(3),
                                              engine::Color(1.0f), engine::Vec2(2.0f));
    // The tip above takes its position from the dollar, so it has to be shown before this.
    scene().destroy(obj);
    // Dollars join the same waiting total that OnAuctionPrice later adds the sale price to.
    DataManager::levelWaitToGainGold = SaturatingAdd(DataManager::levelWaitToGainGold, 1);
    if (GameController::ins) {
        PlayEffectAtModel(GameController::ins->MoneyEffectTemplate1, kDollarEffectHeight);
        PlayEffectAtModel(GameController::ins->MoneyEffectTemplate2, kDollarEffectHeight);
    }
    LightImpact();
    GameSounds::play(engine(), Sound::Dollar);
    GameEvents::dollar(engine());
}

// The new offer is compared with the goods in hand before the pickup, since the pickup changes
// what is in hand. A doorway with no Door above it is ignored.
void Player::OnDoorway(engine::Collider& doorway) {
    Door* door = doorway.sceneObject().getComponentInParent<Door>();
    if (!door)
        return;
    const std::string& doorwayName = doorway.sceneObject().name();
    engine::Node* item = door->GetGoodsByDoorwayName(doorwayName);
    // An item without BarterGoods is reported as no offer and counts as not better, yet it is
    // still picked up below.
    const BarterGoods* offered = item ? item->sceneObject().getComponent<BarterGoods>() : nullptr;
    // Both offers as they stood when the runner chose, left first; none for an empty one.
    std::vector<std::optional<std::int32_t>> offers;
    for (const DoorwayInfo& info : door->doorwayInfos) {
        const BarterGoods* shown =
            info.showItem ? info.showItem->sceneObject().getComponent<BarterGoods>() : nullptr;
        // An empty doorway still adds an entry, so places in this list match places in
        // doorwayInfos.
        offers.push_back(shown ? std::optional(shown->goodsCfg.id) : std::nullopt);
    }
    // Any name other than "doorwayLeft" is reported as the right side.
    GameEvents::doorway(engine(), doorIndex(*door),
                        doorwayName == "doorwayLeft" ? GameEvents::DoorwaySide::Left
                                                     : GameEvents::DoorwaySide::Right,
                        offers, offered ? std::optional(offered->goodsCfg.id) : std::nullopt);
    // The sound says what the door's colours said: better, worse, or nothing (yellow).
    const bool better = offered && IsBetterThanGoodsInHand(offered->goodsCfg.id);
    // Yellow is tested first, so a yellow door keeps its own sound even when the offer is better.
    GameSounds::play(engine(), door->IsYellow() ? Sound::DoorYellow
                               : better         ? Sound::DoorBetter
                                                : Sound::DoorWorse);
    if (item)
        PickUpBarterGoods(*item);

    // One item per door: every doorway of it stops taking part at once.
    for (const DoorwayInfo& info : door->doorwayInfos)
        if (info.transform)
            if (auto* collider = info.transform->sceneObject().getComponent<engine::Collider>())
                collider->setEnabled(false);

    // The door may be destroyed before the delayed call runs, so the call holds a Ref and tests
    // it.
    engine::Ref<Door> passed(door);
    TimingExtensions::Delay(*this, 0.0f, [passed] {
        if (passed)
            passed->sceneObject().setActive(false);
    });
}

// The hit itself does not depend on holding goods: empty hands skip the throw and its sound, but
// the effect, the Behit state and the event still follow.
void Player::OnThorn(engine::Collider& thorn) {
    LightImpact();
    GameSounds::play(engine(), Sound::ThornHit);
    if (BarterGoods* goods = GetBarterGoodsInHand()) {
        ThrowAway(*goods);
        GameSounds::play(engine(), Sound::GoodsKnocked);
    }
    if (Thorn* patch = thorn.sceneObject().getComponent<Thorn>())
        patch->Hide();
    if (GameController::ins)
        PlayEffectAtModel(GameController::ins->ThornEffectTemplate, 0.0f);
    SetState(State::Behit);
    GameEvents::thorn(engine());
}

// Moves the model out of an obstacle along its local x axis. Without a model, a capsule or an
// overlap nothing moves.
void Player::PushOut(const engine::Collider& other) {
    if (!modelTf)
        return;
    engine::Node& model = *modelTf;
    const auto* capsule = model.sceneObject().getComponentInChildren<engine::CapsuleCollider>();
    if (!capsule)
        return;
    // The capsule is tested at the model's position and rotation, not at those of its own node.
    const engine::Penetration pen = engine::PhysicsWorld::of(engine()).computePenetration(
        *capsule, model.position(), model.rotation(), other, other.node().position(),
        other.node().rotation());
    if (!pen.overlap)
        return;
    model.setPosition(model.position() + pen.direction * pen.distance);
    // The full push is applied in world space, then local y and z are reset to 0. Under an
    // unrotated, unscaled parent, a push of 0.5 along (0.6, 0, 0.8) therefore shifts the model by
    // 0.3 in x and nothing in z.
    model.setLocalPosition({model.localPosition().x, 0.0f, 0.0f});
}

// Handles two kinds of pickup, both limited to the Running state: goods whose body still moves
// freely, and figures on the "Enemy" layer.
void Player::onCollisionEnter(const engine::Collision& collision) {
    if (m_state != State::Running || !collision.rigidbody)
        return;
    engine::Rigidbody& body = *collision.rigidbody;
    BarterGoods* loose = body.sceneObject().getComponent<BarterGoods>();
    if (loose && !body.isKinematic()) {
        // Being kinematic makes the goods fail the test above, so a further contact does not pick
        // them up again.
        body.setIsKinematic(true);
        PickUpBarterGoods(loose->node());
        GameSounds::play(engine(), Sound::GoodsPickup);
        TimingExtensions::Delay(*this, 0.0f, [this] { HideDoorOnLevel(); });
        return;
    }
    engine::SceneObject& other = collision.sceneObject();
    if (other.layer() != scene().layers().nameToLayer("Enemy"))
        return;
    // The collision may be with one part of the figure, so the Ragdoll is looked for upward from
    // there.
    Ragdoll* figure = other.getComponentInParent<Ragdoll>();
    // A hand point that already has a parent rules the figure out. Clearing isCanPickUp after the
    // pickup stops contacts from its other parts repeating it.
    if (figure && figure->handPoint && !figure->handPoint->parent() && figure->isCanPickUp) {
        PickUpBarterGoods(figure->node());
        figure->isCanPickUp = false;
        GameSounds::play(engine(), Sound::GoodsPickup);
    }
}

// Does nothing when the template or the model is missing, so callers need not check either.
void Player::PlayEffectAtModel(const std::shared_ptr<const engine::Template>& effect,
                               float height) {
    if (!effect || !modelTf)
        return;
    engine::SceneObject* made = engine::instantiate(*effect, scene());
    if (!made)
        return;
    made->addComponent<ParticleAutoDestroy>();
    made->node().setPosition(modelTf->position() + engine::Vec3(0.0f, height, 0.0f));
    // Parented to the model so that the effect travels with the runner.
    made->node().setParent(modelTf.get(), true);
}

void Player::LightImpact() {
    engine::Haptics::of(engine()).lightImpact();
}

}  // namespace game
