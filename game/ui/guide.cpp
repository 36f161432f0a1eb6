/*
 * Plays the looping finger hint and switches its two images on and off. The start method builds at
 * most one endless sequence, chosen by guideType, and keeps it in seq so that onDestroy can stop
 * it. Visibility is separate: it changes only the active state of the image objects.
 */
#include "game/ui/guide.h"

#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_manager.h"

namespace game {

void Guide::SetFingerVisiable(bool visiable) {
    if (fingerImage)
        fingerImage->sceneObject().setActive(visiable);
    if (navImage)
        navImage->sceneObject().setActive(visiable);
}

void Guide::start() {
    if (!fingerImage)
        return;
    auto& tweens = engine::TweenManager::of(engine());
    engine::Node& finger = fingerImage->node();
    switch (guideType) {
        case GuideType::Hold:
            seq = tweens.sequence(engine::Ref<engine::Object>(this));
            seq.append(tweens.scale(finger, engine::Vec3(1.5f, 1.5f, 0.0f), 0.5f))
                .appendInterval(0.01f)
                .append(tweens.scale(finger, engine::Vec3(1.0f, 1.0f, 0.0f), 0.5f))
                .appendInterval(0.3f)
                .setLoops(-1);
            break;
        case GuideType::Slide: {
            // Read before anything moves, since both targets are absolute: a finger laid out at
            // -120 goes to 120 and back. One laid out at 0 would not move.
            const float x0 = finger.localPosition().x;
            seq = tweens.sequence(engine::Ref<engine::Object>(this));
            seq.append(tweens.localMoveX(finger, -x0, 1.0f))
                .appendInterval(0.01f)
                .append(tweens.localMoveX(finger, x0, 1.0f))
                .appendInterval(0.01f)
                .setLoops(-1);
            break;
        }
        case GuideType::Joy:
        default:
            break;
    }
}

void Guide::onDestroy() {
    // The loop has no end of its own. The handle is still empty here for Joy or without a finger
    // image.
    seq.kill();
}

}  // namespace game
