#pragma once

#include "engine/gl/sprite_program.h"

namespace engine {

class GlState;
class TextureCache;
struct RenderStats;
struct UiDrawList;

/// Draws the canvases' draw list over the whole screen: one upload, one draw call per batch,
/// alpha blending, no depth test. Needs a current context.
class UiPass {
  public:
    explicit UiPass(SpriteProgram& program) : program_(program), stream_(true) {}

    void draw(const UiDrawList& list, int screenWidth, int screenHeight, TextureCache& textures,
              GlState& state, RenderStats& stats);

  private:
    SpriteProgram& program_;
    StreamGeometry stream_;
};

}  // namespace engine
