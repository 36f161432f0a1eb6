#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/tween/sequence_handle.h"
#include "engine/ui/image.h"

namespace game {

/// Which animation the guide's finger plays.
enum class GuideType : int { Slide = 0, Hold = 1, Joy = 2 };

/// The tutorial hint before the run: a finger that presses in place or slides from side to side,
/// next to a navigation image. The HUD shows it; the first touch hides it.
class Guide : public engine::Component {
  public:
    // Scene-set: navImage, fingerImage, guideType.
    /// Shown and hidden with the finger.
    engine::Ref<engine::Image> navImage;
    /// The animated finger.
    engine::Ref<engine::Image> fingerImage;
    /// The endless finger animation, or empty.
    engine::SequenceHandle seq;
    GuideType guideType = GuideType::Hold;

    /// Activates or deactivates the objects of both images; the animation runs on regardless.
    void SetFingerVisiable(bool visiable);

    /// Starts the animation for `guideType`: Hold presses (1.31 s a loop), Slide swings the
    /// finger between its laid-out X and the mirror image (2.02 s a loop), Joy does nothing.
    void start() override;
    void onDestroy() override;
};

}  // namespace game
