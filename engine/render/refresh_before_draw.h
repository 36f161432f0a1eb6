#pragma once

namespace engine {

/// A component whose drawn geometry follows state that changes as the game runs (a rope's
/// particles) and is made only when a frame is about to be drawn, so frames that draw nothing
/// (headless runs) never pay for it. The drawing backend calls refreshBeforeDraw once per drawn
/// frame on every such component that is enabled on an active object, before it reads any
/// mesh or bounds.
class RefreshBeforeDraw {
  public:
    virtual void refreshBeforeDraw() = 0;

  protected:
    ~RefreshBeforeDraw() = default;
};

}  // namespace engine
