/*
 * Runs the count as a routine that looks once per frame whether the current number has finished
 * fading in, then steps to the next. The public starter shows the object and launches the routine
 * from 3; the routine and the fade callbacks share one CountState, and the callback of the last
 * fade, not the routine, reports the end.
 */
#include "game/ui/count_down.h"

#include <utility>

#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_tweens.h"
#include "game/flow/common.h"

namespace game {

namespace {

constexpr float kStepSeconds = 0.5f;
constexpr float kPopScale = 2.5f;

/// What the count keeps between frames; shared with the fade callbacks, which may outlive the
/// routine (the last fade ends after it).
struct CountState {
    int count = 0;
    bool fading = false;
    std::function<void()> complete;
    std::shared_ptr<const engine::SpriteAtlas> atlas;
    engine::Ref<engine::Node> countImage;
    engine::Ref<engine::Image> image;
};

/// Shows the number now in `state` and marks it fading until its fade-in ends; with
/// `reportsEnd`, the end of the "ui_go" fade calls the completion.
void showNumber(const std::shared_ptr<CountState>& state, bool reportsEnd) {
    engine::Image* image = state->image.get();
    engine::Node* countImage = state->countImage.get();
    if (!image || !countImage)
        return;
    const std::string name = CountDown::getSpriteName(state->count);
    image->setSprite(state->atlas ? state->atlas->getSprite(name) : nullptr);
    image->setNativeSize();
    // With from(), the tween starts at 2.5 and ends at the scale the node has now.
    engine::TweenManager::of(image->engine())
        .scale(*countImage, engine::Vec3(kPopScale), kStepSeconds)
        .from();
    state->fading = true;
    engine::tweenAlpha(*image, 0.0f, kStepSeconds).from().onComplete([state, reportsEnd] {
        state->fading = false;
        // From 3, numbers appear at about 0, 0.5, 1 and 1.5 s, and the completion follows at about
        // 2 s.
        if (reportsEnd && state->count == 0 && state->complete)
            state->complete();
    });
}

}  // namespace

std::string CountDown::getSpriteName(int count) {
    switch (count) {
        case 3:
            return "ui_three";
        case 2:
            return "ui_two";
        case 1:
            return "ui_one";
        case 0:
            return "ui_go";
        default:
            return "one";
    }
}

void CountDown::awake() {
    sceneObject().setActive(false);
}

void CountDown::StartCountDown(std::function<void()> complete) {
    // awake left the object inactive, so it is switched on before its routine starts.
    sceneObject().setActive(true);
    engine::Ref<CountDown> self(this);
    engine::startRoutine(*this, StartCountDown(3, [self, complete = std::move(complete)] {
        // The component may be gone by now; the caller's completion still runs, after the hiding.
        if (self)
            self->sceneObject().setActive(false);
        if (complete)
            complete();
    }));
}

engine::Routine CountDown::StartCountDown(int time, std::function<void()> complete) {
    auto state = std::make_shared<CountState>();
    state->count = time;
    state->complete = std::move(complete);
    state->atlas = ui;
    if (engine::Node* found = NodeExtensions::GetChildByName(&node(), "CountImage")) {
        state->countImage = engine::Ref<engine::Node>(found);
        state->image =
            engine::Ref<engine::Image>(found->sceneObject().getComponent<engine::Image>());
    }
    showNumber(state, false);
    for (;;) {
        co_await engine::endOfFrame();
        // Leaves while "ui_go" is still fading; the callback's shared pointer keeps the state
        // alive.
        if (state->count <= 0)
            co_return;
        if (!state->fading) {
            --state->count;
            showNumber(state, true);
        }
    }
}

}  // namespace game
