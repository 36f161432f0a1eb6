/*
 * Drives the blade's flight from its contact callbacks. Trigger contacts are sorted by tag to
 * SliceObstacle or SplitRoller, and PayCut follows only when the cut reports success. Solid
 * contacts with "Ground" or "ScorePlane" lead to Break or Win, which are handed to
 * TimingExtensions::Delay with a zero wait instead of being called inside the callback. The
 * enabled state of autoRotate, looked up in start, is shared by these paths and tells whether the
 * blade is still flying.
 */
#include "game/props/slice_test.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/fracture/blast.h"
#include "engine/kits/fracture/fracture_object.h"
#include "engine/kits/slicer/object_slicer.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/player.h"
#include "game/flow/common.h"
#include "game/flow/data_manager.h"
#include "game/flow/game_controller.h"
#include "game/flow/game_sounds.h"
#include "game/flow/profile_gold.h"
#include "game/flow/saturating_int.h"
#include "game/flow/user_model.h"
#include "game/props/auto_destroy.h"
#include "game/props/auto_rotate.h"
#include "game/props/freeze_when_left_behind.h"
#include "game/props/obstacle.h"
#include "game/ui/game_ui.h"

namespace game {

namespace {

/// Hulls and roller halves fall until they are out of sight, then go.
void addCleanUp(engine::SceneObject& piece) {
    piece.addComponent<AutoDestroy>().minY = SliceTest::kCleanUpHeight;
}

/// The whole name as a decimal integer, or false.
bool parseMultiplier(const std::string& name, std::int32_t& value) {
    const char* end = name.data() + name.size();
    const auto [ptr, error] = std::from_chars(name.data(), end, value);
    // Requiring ptr to reach the end rejects trailing text: "3" gives 3, while "3x" stops at the x
    // and fails. A leading space, an empty name or a number too large for 32 bits fails as well.
    return error == std::errc() && ptr == end && !name.empty();
}

// Null when there is no controller or it has no player, so callers test the result before use.
Player* currentPlayer() {
    return GameController::ins ? GameController::ins->player.get() : nullptr;
}

}  // namespace

void SliceTest::start() {
    autoRotate = engine::Ref<AutoRotate>(sceneObject().getComponentInChildren<AutoRotate>());
    if (autoRotate && autoRotate->enabled())
        GameSounds::play(engine(), Sound::SawFlight);
}

void SliceTest::onTriggerEnter(engine::Collider& other) {
    engine::SceneObject& touched = other.sceneObject();
    // Already cut by an earlier contact of this step (it had two colliders, say).
    if (touched.isDestroying())
        return;
    // Taken before the cut, since a successful cut destroys the touched object and the "+1" still
    // has to appear where it stood.
    const engine::Vec3 tipPosition = touched.node().position();
    const engine::Vec3 flyOff(kFlySpeed, 0, 0);

    if (touched.compareTag("FixedPencil")) {
        Obstacle* obstacle = touched.getComponent<Obstacle>();
        // A zero lower velocity leaves the lower hull standing without a body, so only the upper
        // part of a fixed pencil flies off.
        if (!obstacle || !SliceObstacle(*obstacle, flyOff, engine::Vec3(0)))
            return;
    } else if (touched.compareTag("Obstacle") || touched.compareTag("Fruit")) {
        Obstacle* obstacle = touched.getComponent<Obstacle>();
        if (!obstacle || !SliceObstacle(*obstacle, flyOff, -flyOff))
            return;
    } else if (touched.compareTag("Roller")) {
        if (!SplitRoller(touched))
            return;
    } else {
        return;
    }
    PayCut(tipPosition);
}

bool SliceTest::SliceObstacle(Obstacle& slice, const engine::Vec3& upperVelocity,
                              const engine::Vec3& lowerVelocity) {
    engine::SceneObject& object = slice.sceneObject();
    // The world pose and scale are read from the original up front and given to both hulls, so
    // that together they fill the place of the uncut object.
    const engine::Vec3 position = object.node().position();
    const engine::Quat rotation = object.node().rotation();
    const engine::Vec3 scale = object.node().lossyScale();

    // The cut comes before any change to the scene, so a plane that misses the mesh can return
    // false with the object intact.
    const auto result = engine::sliceObject(object, node().position(), node().right());
    if (!result)
        return false;
    engine::SceneObject& upper = result->createUpperHull(object, slice.sliceMaterial);
    engine::SceneObject& lower = result->createLowerHull(object, slice.sliceMaterial);

    for (engine::SceneObject* hull : {&upper, &lower}) {
        hull->node().setPosition(position);
        hull->node().setRotation(rotation);
        hull->node().setLocalScale(scale);
        hull->addComponent<engine::MeshCollider>().setConvex(true);
        addCleanUp(*hull);
    }

    const auto launch = [](engine::SceneObject& hull, const engine::Vec3& velocity) {
        auto& body = hull.addComponent<engine::Rigidbody>();
        hull.addComponent<FreezeWhenLeftBehind>();
        // Scaled by the mass, so every hull leaves at the same speed whatever it weighs.
        body.addForce(velocity * body.mass(), engine::ForceMode::Impulse);
    };
    if (upperVelocity != engine::Vec3(0))
        launch(upper, upperVelocity);
    upper.setLayer(object.layer());

    if (lowerVelocity != engine::Vec3(0))
        launch(lower, lowerVelocity);
    else
        lower.node().setParent(object.node().parent(), true);
    lower.setLayer(object.layer());

    // Destroyed last: the hulls, their layer and the lower hull's parent are all taken from this
    // object.
    scene().destroy(object);
    return true;
}

bool SliceTest::SplitRoller(engine::SceneObject& roller) {
    engine::SceneObject* halves[2] = {nullptr, nullptr};
    const char* names[2] = {"right", "left"};
    // Both halves are looked up before either is touched, so a roller lacking one is left whole.
    // The pieces kept are the objects that carry the renderers, which may lie below the named
    // nodes.
    for (int i = 0; i < 2; ++i) {
        engine::Node* half = Common::seekChildByName(&roller.node(), names[i]);
        if (!half)
            return false;
        auto* renderer = half->sceneObject().getComponentInChildren<engine::MeshRenderer>();
        if (!renderer)
            return false;
        halves[i] = &renderer->sceneObject();
    }
    for (engine::SceneObject* half : halves) {
        // The halves leave the roller's hierarchy first; otherwise destroying the roller at the
        // end would take them along.
        half->node().setParent(nullptr, true);
        half->setLayer(roller.layer());
    }
    const float directions[2] = {1.0f, -1.0f};
    for (int i = 0; i < 2; ++i) {
        auto& body = halves[i]->addComponent<engine::Rigidbody>();
        // An impulse of 6 gives a half of mass 2 a speed of 3, and one of mass 3 a speed of 2.
        halves[i]->addComponent<FreezeWhenLeftBehind>();
        // A fixed push, so the heavier half moves off slower.
        body.addForce(engine::Vec3(kRollerImpulse * directions[i], 0, 0),
                      engine::ForceMode::Impulse);
        halves[i]->addComponent<engine::MeshCollider>().setConvex(true);
        addCleanUp(*halves[i]);
    }
    scene().destroy(roller);
    return true;
}

void SliceTest::PayCut(const engine::Vec3& tipPosition) {
    GameUI::OnShowTips.invoke("+1", tipPosition);
    // The gold goes to the saved profile and, separately, to this level's tally. Both sums
    // saturate, so a total at its maximum stays there instead of wrapping round to a negative
    // number.
    writeProfileGold(engine(), SaturatingAdd(UserModel::Instance().Gold(), 1));
    DataManager::levelGainGold = SaturatingAdd(DataManager::levelGainGold, 1);
    GameSounds::play(engine(), Sound::Cut);
}

void SliceTest::onCollisionEnter(const engine::Collision& collision) {
    engine::SceneObject& other = collision.sceneObject();
    if (other.compareTag("Ground")) {
        // The spinning part doubles as the in-flight flag: only the first landing breaks.
        if (!autoRotate || !autoRotate->enabled())
            return;
        // Switched off at once, not in the delayed Break, so that another ground contact arriving
        // before Break runs returns early and schedules nothing.
        autoRotate->setEnabled(false);
        TimingExtensions::Delay(*this, 0.0f, [this] { Break(); });
    } else if (other.compareTag("ScorePlane")) {
        std::int32_t multiplier = 0;
        if (!parseMultiplier(other.name(), multiplier))
            return;
        // Written before the landed test, so when two planes are touched the number of the later
        // contact stands. A plane whose name is not a number was already ignored above.
        DataManager::goldMult = multiplier;
        // A blade lying across two planes touches both; it lands once.
        if (!landed) {
            landed = true;
            GameSounds::play(engine(), Sound::PlaneLand);
        }
        TimingExtensions::Delay(*this, 0.0f, [this] { Win(); });
    } else if (other.compareTag("Ceil")) {
        // The reported contact impulse is applied a second time on top of the solver's own
        // response, which strengthens the rebound.
        if (auto* body = sceneObject().getComponent<engine::Rigidbody>())
            body->addForce(collision.impulse, engine::ForceMode::Impulse);
    }
}

void SliceTest::Break() {
    if (autoRotate)
        autoRotate->setEnabled(false);
    if (auto* body = sceneObject().getComponent<engine::Rigidbody>())
        body->setVelocity(engine::Vec3(0));
    GameSounds::play(engine(), Sound::GroundBreak);
    if (Player* player = currentPlayer())
        player->SetState(Actor::State::Dead);

    engine::FractureObject* copy = fracturedCopy.get();
    if (copy) {
        // The spin may sit on a child node, so the copy takes its rotation from there and its
        // position from the root. It is placed before its pieces turn dynamic, so they start from
        // the blade's last pose.
        const engine::Quat pose = autoRotate ? autoRotate->node().rotation() : node().rotation();
        copy->node().setPositionAndRotation(node().position(), pose);
        copy->switchToDynamic();
    }
    // The blade disappears even when there is no fractured copy; in that case only the debris and
    // the blast are left out.
    sceneObject().setActive(false);
    if (!copy)
        return;
    if (auto* blast = copy->sceneObject().getComponentInChildren<engine::Blast>()) {
        // Taken out from under the copy before it goes off, so the blast no longer depends on that
        // hierarchy.
        blast->node().setParent(nullptr, true);
        blast->setOff(1.0f);
    }
}

void SliceTest::Win() {
    if (autoRotate)
        autoRotate->setEnabled(false);
    if (auto* body = sceneObject().getComponent<engine::Rigidbody>()) {
        // The velocity is cleared while the body is still dynamic; turning it kinematic afterwards
        // keeps gravity and later contacts from moving the landed blade.
        body->setVelocity(engine::Vec3(0));
        body->setIsKinematic(true);
    }
    if (Player* player = currentPlayer())
        player->SetState(Actor::State::Win);
    // The effect object itself is switched on, with no copy made, so a second Win call merely
    // activates it again.
    if (GameController::ins && GameController::ins->LevelSucceedEffectTemplate)
        GameController::ins->LevelSucceedEffectTemplate->setActive(true);
}

}  // namespace game
