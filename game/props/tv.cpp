#include "game/props/tv.h"

#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/physics/rigidbody.h"
#include "game/flow/common.h"

namespace game {

namespace {

/// Seconds between the door standing and the plug dropping.
constexpr float kCordDelay = 0.5f;

}  // namespace

Tv::~Tv() = default;

void Tv::AppearRope() {
    TimingExtensions::Delay(*this, kCordDelay, [this] { SwitchCordOn(); });
}

void Tv::SwitchCordOn() {
    if (rope)
        rope->setEnabled(true);
    if (plugRig) {
        plugRig->setIsKinematic(false);
        // From here on only the cord ties the plug to the TV.
        plugRig->node().setParent(nullptr, true);
    }
}

void Tv::onEnable() {
    if (plugHidden_ && plugRig)
        plugRig->sceneObject().setActive(true);
    plugHidden_ = false;
}

void Tv::onDisable() {
    // A disabled component keeps its routines; a TV switched off must not drop its plug later.
    engine::stopAllRoutines(*this);
    if (plugRig && plugRig->sceneObject().activeSelf() && !plugRig->sceneObject().isDestroying()) {
        plugRig->sceneObject().setActive(false);
        plugHidden_ = true;
    }
}

void Tv::onDestroy() {
    if (plugRig)
        scene().destroy(plugRig->sceneObject());
    plugRig = nullptr;
}

}  // namespace game
