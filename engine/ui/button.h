#pragma once

#include "engine/core/component.h"
#include "engine/ui/click_stream.h"

namespace engine {

/// A pressable UI element. The window backend (on a finger lifted over it) and the autoplay
/// player call click(); listeners subscribe to onClick().
class Button : public Component {
  public:
    /// Default true.
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }
    /// Enabled on an active object, interactable itself, and under no canvas group that says
    /// otherwise.
    bool isInteractable() const;

    ClickStream& onClick() { return clicks_; }
    /// Fires the click stream if the button is interactable; true when it fired.
    bool click();

  private:
    ClickStream clicks_;
    bool interactable_ = true;
};

}  // namespace engine
