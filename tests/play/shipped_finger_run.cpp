/*
 * Steers a play of the shipped content with one scripted finger, closing the loop each frame: it
 * measures where the model is, schedules a finger event for the coming frame, then runs that
 * frame. touch() has to put the finger down before steerInto() can drag it. The finger's sideways
 * place is kept between calls, so each drag continues from the last one.
 */
#include "tests/play/shipped_finger_run.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/course/level.h"
#include "game/props/thorn.h"

using namespace game;

namespace play {

namespace {

/// Screen height of the steering finger; only its sideways movement steers.
constexpr float kFingerY = 300.0f;
/// Fastest drag, in pixels per frame, about what a thumb manages.
constexpr float kMaxDragPerFrame = 40.0f;

}  // namespace

// Members are built in declaration order, so the folder exists before the session opens its log
// there, and it is removed only after the session is gone. The session owns the input source;
// `script` merely points at it.
ShippedFingerRun::ShippedFingerRun(std::uint64_t seed)
    : events(dir.path() / "events.jsonl"),
      session({.seed = seed,
               .dataDir = dir.path(),
               .eventsFile = events,
               .contentDir = std::filesystem::path(HR_SOURCE_DIR) / "content"}) {
    script = &session.addSource(std::make_unique<engine::ScriptedInputSource>());
    session.load();
}

float ShippedFingerRun::modelX() {
    return player().ModelTf()->localPosition().x;
}

// Projects onto the path's right axis, so distance along the road drops out. With the path at the
// origin and right (1, 0, 0), the point (2, 0, 5) gives 2.
float ShippedFingerRun::offsetFromPath(const engine::Vec3& point) {
    const engine::Node& path = player().node();
    return glm::dot(point - path.position(), path.right());
}

int ShippedFingerRun::goodsInHand() {
    const BarterGoods* g = player().GetBarterGoodsInHand();
    return g ? g->goodsCfg.id : 0;
}

// The event is stamped with the next frame's number because frames(1) runs exactly that frame. A
// new touch lands where the last drag ended, not back at the start.
void ShippedFingerRun::touch() {
    script->fingerDown(session.engine.time().frameCount() + 1, 0, {fingerX_, kFingerY});
    session.frames(1);
}

void ShippedFingerRun::lift() {
    script->fingerUp(session.engine.time().frameCount() + 1, 0);
    session.frames(1);
}

bool ShippedFingerRun::runUntil(const std::function<bool()>& done, int maxFrames) {
    return session.runUntil(done, maxFrames);
}

engine::Node* ShippedFingerRun::firstThornPatch() {
    const std::vector<Thorn*> thorns = session.engine.scene().findObjectsOfType<Thorn>();
    return thorns.empty() ? nullptr : &thorns.front()->node();
}

Door* ShippedFingerRun::lastDoorBefore(const engine::Node& target) {
    Door* last = nullptr;
    // A positive dot product means the target lies ahead of the door. For a door at z 10 facing
    // +z, a target at z 25 gives 15 and the door is kept; a door at z 40 gives -15.
    for (Door* d : session.level()->sceneObject().getComponentsInChildren<Door>(true))
        if (glm::dot(target.position() - d->node().position(), d->node().forward()) > 0.0f)
            last = d;  // doors are listed in course order
    return last;
}

// Each wait has its own default frame limit, and the finger is not moved during either.
bool ShippedFingerRun::takeFromDoor(Door& door, int level) {
    if (!runUntil([&] { return door.sceneObject().activeSelf(); }))
        return false;
    door.Appear(false, level, level);
    return runUntil([&] { return goodsInHand() == level; });
}

// Goods with a parent node are attached to something, so only parentless ones count as loose. If
// several match, the last one listed is returned.
BarterGoods* ShippedFingerRun::looseGoods(int level) {
    BarterGoods* loose = nullptr;
    for (BarterGoods* g : session.engine.scene().findObjectsOfType<BarterGoods>())
        if (g->goodsCfg.id == level && !g->node().parent())
            loose = g;
    return loose;
}

bool ShippedFingerRun::steerInto(engine::Node& target, const std::function<bool()>& done,
                                 int maxFrames) {
    // The target can be destroyed during the run, so the reference is tested each frame. Once it
    // is gone, frames still run without dragging, giving `done` time to come true.
    const engine::Ref<engine::Node> aim(target);
    for (int i = 0; i < maxFrames; ++i) {
        if (aim)
            dragToward(offsetFromPath(aim->position()));
        else
            session.frames(1);
        if (done())
            return true;
    }
    return false;
}

void ShippedFingerRun::dragToward(float x) {
    // Dividing by the sensitivity turns road units into finger pixels. At a sensitivity of 0.01, a
    // gap of 1.5 asks for 150 pixels and is cut to 40; the rest is measured afresh next frame.
    const float wanted = (x - modelX()) / player().touchSensitivity;
    fingerX_ += std::clamp(wanted, -kMaxDragPerFrame, kMaxDragPerFrame);
    script->moveFinger(session.engine.time().frameCount() + 1, 0, {fingerX_, kFingerY});
    session.frames(1);
}

}  // namespace play
