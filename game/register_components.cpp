/*
 * Builds the table that ties the type and field names used in content to the C++ types and members
 * behind them. registerComponents hands one registry to five file-local helpers in turn, and each
 * helper adds the types of its own area. A type with settable fields passes a callback that fills
 * a FieldTable with name and member-pointer pairs; a type without them is added by name alone.
 * Nothing is kept here between calls, so the registry passed in holds the whole result.
 */
#include "game/register_components.h"

#include "engine/assets/component_registry.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/characters/actor.h"
#include "game/characters/actor_animation.h"
#include "game/characters/animation_event_listener.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/course/buyyer.h"
#include "game/course/door.h"
#include "game/course/doorway_info.h"
#include "game/course/finish_line.h"
#include "game/course/level.h"
#include "game/course/npc.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/props/auto_destroy.h"
#include "game/props/auto_rotate.h"
#include "game/props/box.h"
#include "game/props/fix_mobile_depth.h"
#include "game/props/floating.h"
#include "game/props/follow.h"
#include "game/props/mask_camera.h"
#include "game/props/obstacle.h"
#include "game/props/particle_auto_destroy.h"
#include "game/props/particle_scale.h"
#include "game/props/plug.h"
#include "game/props/ragdoll.h"
#include "game/props/rope.h"
#include "game/props/shake_camera.h"
#include "game/props/slice_test.h"
#include "game/props/thorn.h"
#include "game/props/tv.h"
#include "game/ui/count_down.h"
#include "game/ui/course_progress.h"
#include "game/ui/fail.h"
#include "game/ui/game_ui.h"
#include "game/ui/guide.h"
#include "game/ui/pause_overlay.h"
#include "game/ui/rank_list.h"
#include "game/ui/settings_panel.h"
#include "game/ui/settle.h"
#include "game/ui/user.h"

namespace game {

namespace {

// In these tables the string is the content-side name and the member pointer is the C++ side. The
// compiler checks the pointer but not the string, so renaming a member forces an edit here, while
// changing a string breaks content that still uses the old one.
void registerFlow(engine::ComponentRegistry& registry) {
    registry.add<GameController>("GameController", [](engine::FieldTable<GameController>& f) {
        f.field("buildingsNode", &GameController::buildingsNode);
        // CourseProgress and GameUI reach the runner through this field by way of
        // GameController::ins, and both test it for null, so a scene that leaves it unset gets no
        // progress bar and no label scaling.
        f.field("player", &GameController::player);
        f.field("canvas", &GameController::canvas);
        // GameUI::start shows the guide's finger through this reference and skips that step when
        // it is empty.
        f.field("guideComp", &GameController::guideComp);
        f.field("gameUI", &GameController::gameUI);
        f.field("isAutoLoadLevel", &GameController::isAutoLoadLevel);
        f.field("npcAppearEffectTemplate", &GameController::npcAppearEffectTemplate);
        f.field("LevelSucceedEffectTemplate", &GameController::LevelSucceedEffectTemplate);
        f.field("barterGoods", &GameController::barterGoods);
        f.field("ThornEffectTemplate", &GameController::ThornEffectTemplate);
        f.field("PickUpGoodsEffectTemplate", &GameController::PickUpGoodsEffectTemplate);
        f.field("TvSparkEffectTemplate", &GameController::TvSparkEffectTemplate);
        f.field("MoneyEffectTemplate1", &GameController::MoneyEffectTemplate1);
        f.field("MoneyEffectTemplate2", &GameController::MoneyEffectTemplate2);
    });
    // Added without a field table. The values the fail panel takes from it, goldMult and
    // levelGainGold, are static members, so they belong to no single instance that content could
    // set up.
    registry.add<DataManager>("DataManager");
}

void registerCharacters(engine::ComponentRegistry& registry) {
    // The field list is kept in describeFields instead of being spelled out here, so a new Player
    // field is added there and this call stays as it is.
    registry.add<Player>("Player",
                         [](engine::FieldTable<Player>& f) { Player::describeFields(f); });
    // Npc gets just what Actor::describeFields lists. A field declared in Npc itself would need
    // its own entry in this callback, next to that call.
    registry.add<Npc>("Npc", [](engine::FieldTable<Npc>& f) { Actor::describeFields(f); });
    registry.add<ActorAnimation>("ActorAnimation");
    // "AnimationEventListener" is the engine's own listener (registered by the kits); the game's
    // one, which hands events to the actor, goes by this name in content.
    registry.add<AnimationEventListener>(
        "GameAnimationEventListener", [](engine::FieldTable<AnimationEventListener>& f) {
            // The type's registered name differs from its class name, but its field name still
            // matches the member.
            f.field("animationListenerMethodName",
                    &AnimationEventListener::animationListenerMethodName);
        });
}

void registerCourse(engine::ComponentRegistry& registry) {
    registry.add<Level>("Level", [](engine::FieldTable<Level>& f) {
        f.field("GenYellowDoorProbability", &Level::GenYellowDoorProbability);
        f.field("GenYellowDoorGap", &Level::GenYellowDoorGap);
        f.field("genGoodLv", &Level::genGoodLv);
    });
    // DoorwayInfo goes in through addRecord, not add: it is a plain group of values with named
    // fields, not a component that sits on an object by itself. Door, registered next, has a
    // doorwayInfos field.
    registry.addRecord<DoorwayInfo>("DoorwayInfo", [](engine::FieldTable<DoorwayInfo>& f) {
        f.field("transform", &DoorwayInfo::transform);
        f.field("showItem", &DoorwayInfo::showItem);
        f.field("showItemNameText", &DoorwayInfo::showItemNameText);
    });
    registry.add<Door>("Door", [](engine::FieldTable<Door>& f) {
        f.field("doorwayInfos", &Door::doorwayInfos);
        f.field("yellowDoorMat", &Door::yellowDoorMat);
        f.field("redDoorMat", &Door::redDoorMat);
        f.field("greenDoorMat", &Door::greenDoorMat);
        // The spelling is part of the content-side name, as with "Buyyer" and "rotataSpeed" below.
        // Correcting it on the C++ side alone is harmless to content; correcting the string is
        // not.
        f.field("isFristDoor", &Door::isFristDoor);
        f.field("goodsPosOffsets", &Door::goodsPosOffsets);
        f.field("goodsAngleOffsets", &Door::goodsAngleOffsets);
        f.field("goodsScaleOffsets", &Door::goodsScaleOffsets);
    });
    registry.add<BarterGoods>("BarterGoods");
    // No fields: sink depth, sink time and longest delay are compile-time constants of Thorn, so
    // tuning them means a rebuild, not a content edit.
    registry.add<Thorn>("Thorn");
    registry.add<Buyyer>("Buyyer");
    registry.add<FinishLine>("FinishLine", [](engine::FieldTable<FinishLine>& f) {
        f.field("effects", &FinishLine::effects);
    });
}

// The groups only keep the lists readable; Thorn's header is among the props, yet it is registered
// with the course. The registry receives the same kind of entry from each group.
void registerProps(engine::ComponentRegistry& registry) {
    registry.add<AutoDestroy>("AutoDestroy", [](engine::FieldTable<AutoDestroy>& f) {
        f.field("delay", &AutoDestroy::delay);
        f.field("minX", &AutoDestroy::minX);
        f.field("minY", &AutoDestroy::minY);
        f.field("minZ", &AutoDestroy::minZ);
        f.field("maxX", &AutoDestroy::maxX);
        f.field("maxY", &AutoDestroy::maxY);
        f.field("maxZ", &AutoDestroy::maxZ);
    });
    registry.add<ParticleAutoDestroy>("ParticleAutoDestroy",
                                      [](engine::FieldTable<ParticleAutoDestroy>& f) {
                                          f.field("duration", &ParticleAutoDestroy::duration);
                                      });
    registry.add<AutoRotate>("AutoRotate", [](engine::FieldTable<AutoRotate>& f) {
        f.field("rotataSpeed", &AutoRotate::rotataSpeed);
    });
    registry.add<Floating>("Floating", [](engine::FieldTable<Floating>& f) {
        f.field("offset", &Floating::offset);
        f.field("frequency", &Floating::frequency);
        f.field("playAwake", &Floating::playAwake);
    });
    registry.add<Follow>("Follow", [](engine::FieldTable<Follow>& f) {
        f.field("target", &Follow::target);
        f.field("offset", &Follow::offset);
    });
    registry.add<ParticleScale>("ParticleScale", [](engine::FieldTable<ParticleScale>& f) {
        f.field("psScaleFloat", &ParticleScale::psScaleFloat);
    });
    registry.add<ShakeCamera>("ShakeCamera", [](engine::FieldTable<ShakeCamera>& f) {
        f.field("shakeLevel", &ShakeCamera::shakeLevel);
        f.field("setShakeTime", &ShakeCamera::setShakeTime);
        f.field("shakeFps", &ShakeCamera::shakeFps);
    });
    registry.add<Ragdoll>("Ragdoll", [](engine::FieldTable<Ragdoll>& f) {
        f.field("puppet", &Ragdoll::puppet);
        f.field("isCanPickUp", &Ragdoll::isCanPickUp);
    });
    registry.add<FixMobileDepth>("FixMobileDepth");
    // Both references may stay empty: Tv tests each before use, so a set without a cord or a plug
    // still runs. The plugHidden_ flag is left out because Tv works it out itself when it is
    // disabled and enabled.
    registry.add<Tv>("Tv", [](engine::FieldTable<Tv>& f) {
        f.field("plugRig", &Tv::plugRig);
        // This refers to the engine's ParticleRope, not to the game's Rope component registered
        // below under a similar name.
        f.field("rope", &Tv::rope);
    });
    registry.add<Plug>("Plug", [](engine::FieldTable<Plug>& f) {
        f.field("genSparkInterval1", &Plug::genSparkInterval1);
    });
    registry.add<Rope>("Rope", [](engine::FieldTable<Rope>& f) {
        f.field("character", &Rope::character);
        f.field("material", &Rope::material);
        f.field("section", &Rope::section);
        f.field("thickness", &Rope::thickness);
    });
    registry.add<Obstacle>("Obstacle", [](engine::FieldTable<Obstacle>& f) {
        f.field("sliceMaterial", &Obstacle::sliceMaterial);
    });
    registry.add<SliceTest>("SliceTest", [](engine::FieldTable<SliceTest>& f) {
        f.field("fracturedCopy", &SliceTest::fracturedCopy);
    });
    // Registered by name alone, like FixMobileDepth above, so content can attach it but has no
    // fields to fill in.
    registry.add<Box>("Box");
    registry.add<MaskCamera>("MaskCamera", [](engine::FieldTable<MaskCamera>& f) {
        f.field("Target", &MaskCamera::Target);
        f.field("maskLayers", &MaskCamera::maskLayers);
    });
}

void registerUi(engine::ComponentRegistry& registry) {
    // Maps each name to its enumerator, so content can write "Hold" instead of a number and
    // reordering GuideType leaves it valid. A new enumerator needs a pair here before it has a
    // name. The enum is added ahead of Guide, which has a guideType field.
    registry.addEnum<GuideType>(
        "GuideType",
        {{"Slide", GuideType::Slide}, {"Hold", GuideType::Hold}, {"Joy", GuideType::Joy}});
    registry.add<Guide>("Guide", [](engine::FieldTable<Guide>& f) {
        f.field("navImage", &Guide::navImage);
        f.field("fingerImage", &Guide::fingerImage);
        f.field("guideType", &Guide::guideType);
    });
    // Only references set up in the scene are listed. The tips listener and the label camera are
    // run-time state that GameUI manages itself, so they have no entry.
    registry.add<GameUI>("GameUI", [](engine::FieldTable<GameUI>& f) {
        f.field("startButton", &GameUI::startButton);
        f.field("LevelText", &GameUI::LevelText);
        f.field("tipsTemplate", &GameUI::tipsTemplate);
        f.field("nameTemplate", &GameUI::nameTemplate);
        f.field("settingsPanel", &GameUI::settingsPanel);
    });
    registry.add<SettingsPanel>("SettingsPanel", [](engine::FieldTable<SettingsPanel>& f) {
        f.field("openButton", &SettingsPanel::openButton);
        f.field("panel", &SettingsPanel::panel);
        f.field("closeButton", &SettingsPanel::closeButton);
        f.field("soundButton", &SettingsPanel::soundButton);
        f.field("musicButton", &SettingsPanel::musicButton);
        f.field("vibrationButton", &SettingsPanel::vibrationButton);
        f.field("soundText", &SettingsPanel::soundText);
        f.field("musicText", &SettingsPanel::musicText);
        f.field("vibrationText", &SettingsPanel::vibrationText);
        f.field("onColor", &SettingsPanel::onColor);
        f.field("offColor", &SettingsPanel::offColor);
    });
    registry.add<PauseOverlay>("PauseOverlay", [](engine::FieldTable<PauseOverlay>& f) {
        f.field("sheet", &PauseOverlay::sheet);
    });
    // The course distances, the passed-the-wall flag and the current share are not listed, since
    // update works them out during play.
    registry.add<CourseProgress>("CourseProgress", [](engine::FieldTable<CourseProgress>& f) {
        f.field("bar", &CourseProgress::bar);
        f.field("fill", &CourseProgress::fill);
    });
    registry.add<User>("User",
                       [](engine::FieldTable<User>& f) { f.field("goldText", &User::goldText); });
    // The sprite atlas is picked up when a count starts; without one the numbers are shown with a
    // null sprite.
    registry.add<CountDown>(
        "CountDown", [](engine::FieldTable<CountDown>& f) { f.field("ui", &CountDown::ui); });
    registry.add<RankList>("RankList", [](engine::FieldTable<RankList>& f) {
        f.field("rankWaitTime", &RankList::rankWaitTime);
    });
    // The fail panel sets the same fields as the settlement panel it derives from.
    const auto settleFields = [](auto& f) {
        f.field("levelText", &Settle::levelText);
        f.field("goldText", &Settle::goldText);
        f.field("nextButton", &Settle::nextButton);
        f.field("multImage", &Settle::multImage);
        f.field("flagImage", &Settle::flagImage);
        f.field("goldImage", &Settle::goldImage);
        f.field("totalGoldText", &Settle::totalGoldText);
    };
    // The generic lambda is instantiated once for each table type. For Fail, the pointers to
    // Settle members convert to pointers to members of the derived class, so one list serves both
    // and a field added to it reaches both panels.
    registry.add<Settle>("Settle", settleFields);
    registry.add<Fail>("Fail", settleFields);
}

}  // namespace

// The helpers are local to this file, so this is the single way in. A new component type needs an
// add call in one of them; a new helper also needs a call here.
void registerComponents(engine::ComponentRegistry& registry) {
    registerFlow(registry);
    registerCharacters(registry);
    registerCourse(registry);
    registerProps(registry);
    registerUi(registry);
}

}  // namespace game
