#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/routine.h"
#include "engine/ui/sprite_atlas.h"

namespace game {

/// A three-two-one-go display on a UI node with a child image "CountImage": one number every
/// half second, each popping in from 2.5 times its size while it fades in. Hidden until started
/// and again once done.
class CountDown : public engine::Component {
  public:
    // Scene-set.
    /// The atlas with the number sprites.
    std::shared_ptr<const engine::SpriteAtlas> ui;

    /// Shows the count-down and counts from 3; when "ui_go" has faded in, hides it and calls
    /// `complete`.
    void StartCountDown(std::function<void()> complete);
    /// The count itself, a timed routine of this component counting from `time` (at least 1) and
    /// calling `complete` when the "ui_go" image has faded in, about `time` * 0.5 s after the
    /// start.
    engine::Routine StartCountDown(int time, std::function<void()> complete);

    /// "ui_three", "ui_two", "ui_one", "ui_go" for 3 to 0; "one" for any other count.
    static std::string getSpriteName(int count);

    /// Hides the count-down from the start.
    void awake() override;
};

}  // namespace game
