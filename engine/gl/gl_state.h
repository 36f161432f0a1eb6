#pragma once

#include "engine/gl/material_state.h"

namespace engine {

/// The fixed-function state the backend changes, remembered so that a draw sets only what
/// differs from the one before. Everything goes through here between reset() calls.
class GlState {
  public:
    /// Puts the context into the state the backend starts each frame from: no blending, depth
    /// test and writes on, back faces (counter-clockwise on screen) culled, no program.
    void reset();

    void setBlend(BlendFactor src, BlendFactor dst);
    void setNoBlend();
    void setDepth(bool test, bool write);
    void setCullBackFaces(bool cull);
    void useProgram(unsigned program);
    /// Binds a 2D texture to unit 0.
    void bindTexture(unsigned texture);
    /// Texture binds and program switches that reached the GL since reset().
    int textureBinds() const { return textureBinds_; }
    int programSwitches() const { return programSwitches_; }

  private:
    bool blend_ = false;
    BlendFactor src_ = BlendFactor::One;
    BlendFactor dst_ = BlendFactor::Zero;
    bool depthTest_ = true;
    bool depthWrite_ = true;
    bool cull_ = true;
    unsigned program_ = 0;
    unsigned texture_ = 0;
    int textureBinds_ = 0;
    int programSwitches_ = 0;
};

}  // namespace engine
