#include "engine/gl/render_system.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include <glm/ext/matrix_clip_space.hpp>
#include <glm/geometric.hpp>

#include "engine/core/node.h"
#include "engine/gl/camera_draw_list.h"
#include "engine/gl/effect_pass.h"
#include "engine/gl/frustum.h"
#include "engine/gl/gl_state.h"
#include "engine/gl/gpu_mesh_cache.h"
#include "engine/gl/mesh_pass.h"
#include "engine/gl/scene_drawables.h"
#include "engine/gl/shadow_fit.h"
#include "engine/gl/shadow_map.h"
#include "engine/gl/sprite_program.h"
#include "engine/gl/texture_cache.h"
#include "engine/gl/ui_pass.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/refresh_before_draw.h"
#include "engine/ui/font_library.h"
#include "engine/ui/ui_draw_list.h"
#include "engine/ui/ui_draw_list_builder.h"
#include "engine/ui/world_text_layout.h"

namespace engine {

namespace {

/// Errors read back per frame at most; a broken driver should not stall the loop.
constexpr int kMaxErrorsCounted = 64;

}  // namespace

/// Everything that holds GL objects or is reused frame to frame, in construction order.
struct RenderParts {
    explicit RenderParts(const std::filesystem::path& contentDir)
        : fonts(FontLibrary::defaultSearchDirs(contentDir)),
          textures(contentDir),
          effects(sprites),
          ui(sprites),
          shadowMap(kShadowMapSize) {}

    FontLibrary fonts;
    TextureCache textures;
    GpuMeshCache meshes;
    MeshPass meshPass;
    SpriteProgram sprites;
    EffectPass effects;
    UiPass ui;
    ShadowMap shadowMap;
    GlState state;
    SceneDrawables drawables;
    MaterialStateCache materials;
    CameraDrawList drawList;
    /// The view's shadow casters that reach the cascade being drawn.
    std::vector<MeshDraw> cascadeCasters;
    std::vector<MeshBatch> cascadeCasterBatches;
    UiDrawList uiList;
};

RenderSystem::RenderSystem(Engine& engine, std::filesystem::path contentDir)
    : engine_(engine), parts_(std::make_unique<RenderParts>(contentDir)) {}

RenderSystem::~RenderSystem() = default;

Rect RenderSystem::viewportOf(const Camera& camera, int screenWidth, int screenHeight) {
    const Rect& r = camera.rect();
    const auto w = static_cast<float>(screenWidth);
    const auto h = static_cast<float>(screenHeight);
    return {r.x * w, r.y * h, r.width * w, r.height * h};
}

Mat4 RenderSystem::projectionFor(const Camera& camera, const Rect& viewport) {
    const float aspect =
        viewport.width > 0.0f && viewport.height > 0.0f ? viewport.width / viewport.height : 1.0f;
    return glm::perspectiveLH_NO(glm::radians(camera.fieldOfView()), aspect, camera.nearClipPlane(),
                                 camera.farClipPlane());
}

FontLibrary& RenderSystem::fonts() {
    return parts_->fonts;
}

void RenderSystem::render() {
    RenderParts& p = *parts_;
    stats_ = {};
    if (drawWanted_ && !drawWanted_()) {
        layOutTextsOnly();
        // Buffers of meshes gone since the last drawn frame still go now: a long run with few
        // pictures would otherwise hold every piece it ever sliced.
        p.meshes.releaseDead();
        return;
    }
    const int width = engine_.screenWidth();
    const int height = engine_.screenHeight();
    GLint framebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);

    p.state.reset();
    p.fonts.beginFrame();
    // What no camera covers (a shaken viewport's edge) shows black, not the last frame.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    gatherDrawables(engine_.scene(), p.drawables);
    for (RefreshBeforeDraw* refresh : p.drawables.refreshes)
        refresh->refreshBeforeDraw();
    p.materials.clear();
    for (Camera* camera : p.drawables.cameras)
        renderCamera(*camera, static_cast<unsigned>(framebuffer));

    buildUiDrawList(engine_.scene(), p.fonts, p.uiList);
    p.ui.draw(p.uiList, width, height, p.textures, p.state, stats_);

    p.meshes.releaseDead();
    stats_.textureBinds = p.state.textureBinds();
    stats_.programSwitches = p.state.programSwitches();
    while (stats_.glErrors < kMaxErrorsCounted && glGetError() != GL_NO_ERROR)
        ++stats_.glErrors;
}

namespace {

bool anyShadowReceiver(const CameraDrawList& list) {
    const auto receives = [](const MeshDraw& d) { return d.receiveShadows; };
    return std::any_of(list.opaqueMeshes().begin(), list.opaqueMeshes().end(), receives) ||
           std::any_of(list.transparentMeshes().begin(), list.transparentMeshes().end(), receives);
}

/// Draws the view's casters into each cascade of the shadow map and notes in `lighting` how
/// the surfaces look the cascades up.
void drawShadowCascades(RenderParts& p, const Camera& camera, float aspect, float reach,
                        unsigned framebuffer, SceneLighting& lighting, RenderStats& stats) {
    const std::array<float, kShadowCascades> ends =
        shadowCascadeEnds(camera.nearClipPlane(), reach);
    lighting.shadowMap = p.shadowMap.texture();
    lighting.shadowTexel = 1.0f / static_cast<float>(p.shadowMap.size());
    p.state.setDepth(true, true);
    float from = camera.nearClipPlane();
    for (int i = 0; i < kShadowCascades; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const Mat4 shadowViewProj = fitShadowViewProjection(
            lighting.direction, viewSliceCorners(camera, aspect, from, ends[at]),
            p.drawList.shadowCasters());
        from = ends[at];
        // The near cascade is small; most casters of the view fall outside it.
        const Frustum cascade(shadowViewProj);
        p.cascadeCasters.clear();
        p.cascadeCasterBatches.clear();
        for (const MeshDraw& caster : p.drawList.shadowCasters())
            if (cascade.intersects(caster.worldBounds))
                p.cascadeCasters.push_back(caster);
        appendDepthBatches(p.cascadeCasters, p.cascadeCasterBatches);
        p.shadowMap.begin(framebuffer, i);
        p.meshPass.drawDepth(p.cascadeCasters, p.cascadeCasterBatches, shadowViewProj, p.meshes,
                             p.state, stats);
        p.shadowMap.end();
        lighting.shadowViewProj[at] = shadowViewProj;
        // The map's width in metres: its projection scales x by 2 / width.
        const Vec3 xRow(shadowViewProj[0][0], shadowViewProj[1][0], shadowViewProj[2][0]);
        lighting.shadowNormalOffset[at] = 1.5f * lighting.shadowTexel * 2.0f / glm::length(xRow);
    }
}

/// Sets the viewport and scissors to its part of the screen, then clears as the camera says;
/// false when none of the viewport is on the screen.
bool openViewport(const Camera& camera, int x, int y, int w, int h, int screenWidth,
                  int screenHeight, GlState& state) {
    glViewport(x, y, w, h);
    const int clipX = std::max(0, x);
    const int clipY = std::max(0, y);
    const int clipW = std::min(screenWidth, x + w) - clipX;
    const int clipH = std::min(screenHeight, y + h) - clipY;
    if (clipW <= 0 || clipH <= 0)
        return false;
    glEnable(GL_SCISSOR_TEST);
    glScissor(clipX, clipY, clipW, clipH);
    switch (camera.clearFlags()) {
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.backgroundColor();
            glClearColor(c.x, c.y, c.z, c.w);
            state.setDepth(true, true);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::DepthOnly:
            state.setDepth(true, true);
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
    return true;
}

/// The transparent pass in the draw list's order: meshes, particles, trails and 3D texts.
void drawTransparentSteps(RenderParts& p, RenderStats& stats) {
    using Kind = CameraDrawList::TransparentStep::Kind;
    for (const CameraDrawList::TransparentStep& step : p.drawList.transparentSteps()) {
        switch (step.kind) {
            case Kind::Meshes:
                p.meshPass.drawBatches(p.drawList.transparentMeshes(), {&step.batch, 1}, p.meshes,
                                       p.textures, p.state, stats);
                break;
            case Kind::Particles: {
                const SceneDrawables::ParticleItem& item = p.drawables.particles[step.index];
                p.effects.drawParticles(*item.system, item.renderer, p.textures, p.state, stats);
                break;
            }
            case Kind::Trail:
                p.effects.drawTrail(*p.drawables.trails[step.index], p.textures, p.state, stats);
                break;
            case Kind::Text:
                p.effects.drawText(*p.drawables.texts[step.index], p.fonts, p.textures, p.state,
                                   stats);
                break;
        }
    }
}

}  // namespace

void RenderSystem::layOutTextsOnly() {
    // Glyphs take their atlas places in the order texts are first laid out, and a place moves
    // a glyph's texture coordinates by a rounding step. A frame not drawn still lays out what
    // it would have shown, so the atlas, and with it every picture, is what drawing every
    // frame makes.
    RenderParts& p = *parts_;
    p.fonts.beginFrame();
    gatherDrawables(engine_.scene(), p.drawables);
    p.materials.clear();
    using Kind = CameraDrawList::TransparentStep::Kind;
    for (Camera* camera : p.drawables.cameras) {
        const int screenWidth = engine_.screenWidth();
        const int screenHeight = engine_.screenHeight();
        const Rect viewport = viewportOf(*camera, screenWidth, screenHeight);
        const long x = std::lround(viewport.x);
        const long y = std::lround(viewport.y);
        const long w = std::lround(viewport.width);
        const long h = std::lround(viewport.height);
        // The cameras renderCamera passes by before their texts: none of them on the screen.
        if (w <= 0 || h <= 0 || std::min<long>(screenWidth, x + w) <= std::max(0L, x) ||
            std::min<long>(screenHeight, y + h) <= std::max(0L, y))
            continue;
        const Mat4 viewProj = projectionFor(*camera, viewport) * camera->worldToCameraMatrix();
        p.drawList.build(p.drawables, *camera, viewProj, p.materials);
        for (const CameraDrawList::TransparentStep& step : p.drawList.transparentSteps())
            if (step.kind == Kind::Text)
                layoutWorldText(p.fonts, *p.drawables.texts[step.index]);
    }
    buildUiDrawList(engine_.scene(), p.fonts, p.uiList);
}

void RenderSystem::renderCamera(Camera& camera, unsigned framebuffer) {
    RenderParts& p = *parts_;
    const int screenWidth = engine_.screenWidth();
    const int screenHeight = engine_.screenHeight();
    const Rect viewport = viewportOf(camera, screenWidth, screenHeight);
    const int x = static_cast<int>(std::lround(viewport.x));
    const int y = static_cast<int>(std::lround(viewport.y));
    const int w = static_cast<int>(std::lround(viewport.width));
    const int h = static_cast<int>(std::lround(viewport.height));
    if (w <= 0 || h <= 0)
        return;
    const Mat4 viewProj = projectionFor(camera, viewport) * camera.worldToCameraMatrix();
    p.drawList.build(p.drawables, camera, viewProj, p.materials);

    SceneLighting lighting;
    if (const Light* light = p.drawables.light) {
        lighting.direction = light->direction();
        lighting.color = Vec3(light->color()) * light->intensity();
        lighting.ambient = Vec3(ambient_);
        if (light->shadows() && anyShadowReceiver(p.drawList) &&
            !p.drawList.shadowCasters().empty()) {
            const float aspect = static_cast<float>(w) / static_cast<float>(h);
            const float reach = std::min(camera.farClipPlane(), shadowDistance_);
            drawShadowCascades(p, camera, aspect, reach, framebuffer, lighting, stats_);
        }
    }

    if (!openViewport(camera, x, y, w, h, screenWidth, screenHeight, p.state))
        return;

    p.meshPass.beginView(viewProj, lighting);
    p.meshPass.uploadInstances(p.drawList.opaqueMeshes());
    p.meshPass.drawBatches(p.drawList.opaqueMeshes(), p.drawList.opaqueBatches(), p.meshes,
                           p.textures, p.state, stats_);

    const Node& eye = camera.node();
    p.effects.beginView(viewProj, eye.position(), Billboard{eye.right(), eye.up()});
    p.meshPass.uploadInstances(p.drawList.transparentMeshes());
    drawTransparentSteps(p, stats_);
    glDisable(GL_SCISSOR_TEST);
    ++stats_.cameras;
}

void RenderSystem::finish() const {
    glFinish();
}

std::vector<std::uint8_t> RenderSystem::readPixels(int& width, int& height) const {
    width = engine_.screenWidth();
    height = engine_.screenHeight();
    const std::size_t row = static_cast<std::size_t>(width) * 4;
    std::vector<std::uint8_t> pixels(row * static_cast<std::size_t>(height));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Turned top row first in place: a second frame-sized buffer is 8 MB of fresh pages at
    // 1080 x 1920, paid for by every screenshot.
    std::vector<std::uint8_t> spare(row);
    for (int y = 0; y < height / 2; ++y) {
        std::uint8_t* low = pixels.data() + row * static_cast<std::size_t>(y);
        std::uint8_t* high = pixels.data() + row * static_cast<std::size_t>(height - 1 - y);
        std::memcpy(spare.data(), low, row);
        std::memcpy(low, high, row);
        std::memcpy(high, spare.data(), row);
    }
    // Blending leaves alpha meaning nothing on screen; a screenshot shows what the window shows.
    for (std::size_t i = 3; i < pixels.size(); i += 4)
        pixels[i] = 255;
    return pixels;
}

}  // namespace engine
