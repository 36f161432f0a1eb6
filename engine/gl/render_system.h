#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/gl/png_file.h"
#include "engine/gl/render_stats.h"
#include "engine/render/rect.h"

namespace engine {

class Camera;
class FontLibrary;
struct RenderParts;

/// Draws the scene with OpenGL ES 3.0 at frame step 10: every active, enabled camera by
/// increasing depth into its viewport (its clear flags, background, culling mask, view and
/// projection), lit by the scene's first directional light (the first with shadows on, if any),
/// then the canvases over everything.
///
/// Construct it once the window's GL context is current and destroy it (with the engine that
/// holds it) before the window closes: it owns GL objects.
class RenderSystem : public EngineSystem {
  public:
    /// `contentDir`: where fonts and relative texture paths are looked up. Throws
    /// std::runtime_error when a shader does not compile (a driver without GLES 3).
    RenderSystem(Engine& engine, std::filesystem::path contentDir);
    ~RenderSystem() override;
    RenderSystem(const RenderSystem&) = delete;
    RenderSystem& operator=(const RenderSystem&) = delete;

    /// The engine's renderer, or nullptr when none was added (headless runs).
    static RenderSystem* find(const Engine& engine) { return engine.findSystem<RenderSystem>(); }

    /// Draws one frame into the framebuffer bound now, engine.screenWidth() x screenHeight().
    void render() override;

    /// From now on, a frame is drawn only when `wanted` says so at its render step; the others
    /// leave the screen as it was. For offscreen runs that keep a few pictures of many frames.
    /// An empty function draws every frame again.
    void drawOnlyWhen(std::function<bool()> wanted) { drawWanted_ = std::move(wanted); }

    /// The fonts frames lay their texts out with, glyph atlases included.
    FontLibrary& fonts();

    /// What the last render() did.
    RenderStats lastFrameStats() const { return stats_; }
    /// The screen as drawn so far this frame: RGBA8, top row first, every pixel opaque (what a
    /// window shows), ready for writePng.
    std::vector<std::uint8_t> readPixels(int& width, int& height) const;

    /// Waits until the GPU has carried out everything asked of it so far (benchmarks).
    void finish() const;

    /// Light every lit surface gets on top of the directional light (default 0.4 grey).
    void setAmbientLight(const Color& color) { ambient_ = color; }
    /// Metres in front of a camera that shadows reach (default 40).
    void setShadowDistance(float metres) { shadowDistance_ = metres; }

    /// The viewport of `camera` on a screen of the given size, in pixels: its rect not clipped
    /// to the screen, so a camera whose rect is shifted (a shaking camera) moves its image.
    static Rect viewportOf(const Camera& camera, int screenWidth, int screenHeight);
    /// The projection a camera draws with in `viewport`: Camera::projectionMatrix with the
    /// viewport's own aspect.
    static Mat4 projectionFor(const Camera& camera, const Rect& viewport);

  private:
    void renderCamera(Camera& camera, unsigned framebuffer);
    /// The CPU half of a frame that is not drawn: what it would lay out, nothing it would draw.
    void layOutTextsOnly();

    Engine& engine_;
    std::unique_ptr<RenderParts> parts_;
    RenderStats stats_;
    Color ambient_{0.4f, 0.4f, 0.4f, 1.0f};
    float shadowDistance_ = 40.0f;
    std::function<bool()> drawWanted_;
};

}  // namespace engine
