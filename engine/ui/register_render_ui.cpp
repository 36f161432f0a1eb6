/*
 * Fills a component registry with the names under which scene data can set render and UI
 * components, and a content library with the loaders for what they refer to. Each component's
 * lambda lists its keys in a field table, tied either to a data member or to a setter. Enum names
 * are registered ahead of the components whose fields use them. A key left out of these tables
 * isn't registered for its component, so a new scene-set property needs a line here as well as in
 * its class.
 */
#include "engine/ui/register_render_ui.h"

#include <memory>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_loaders.h"
#include "engine/render/text_mesh.h"
#include "engine/render/trail_renderer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_loaders.h"

namespace engine {

namespace {

// The strings are what scene data spells, so changing one breaks the data that uses it, while the
// enumerator beside it can be renamed without touching scenes. An enumerator that isn't listed
// gets no name here. The nested TextMesh::Anchor is registered in registerTextMesh() instead.
void registerEnums(ComponentRegistry& r) {
    r.addEnum<ShadowCastingMode>("ShadowCastingMode",
                                 {{"Off", ShadowCastingMode::Off}, {"On", ShadowCastingMode::On}});
    r.addEnum<CameraClearFlags>("CameraClearFlags", {{"SolidColor", CameraClearFlags::SolidColor},
                                                     {"DepthOnly", CameraClearFlags::DepthOnly},
                                                     {"Nothing", CameraClearFlags::Nothing}});
    r.addEnum<DepthTextureMode>("DepthTextureMode",
                                {{"None", DepthTextureMode::None},
                                 {"Depth", DepthTextureMode::Depth},
                                 {"DepthNormals", DepthTextureMode::DepthNormals}});
    r.addEnum<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                       {"Sliced", ImageType::Sliced},
                                       {"Filled", ImageType::Filled}});
    r.addEnum<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                         {"Vertical", FillMethod::Vertical},
                                         {"Radial360", FillMethod::Radial360}});
    r.addEnum<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                         {"UpperCenter", TextAnchor::UpperCenter},
                                         {"UpperRight", TextAnchor::UpperRight},
                                         {"MiddleLeft", TextAnchor::MiddleLeft},
                                         {"MiddleCenter", TextAnchor::MiddleCenter},
                                         {"MiddleRight", TextAnchor::MiddleRight},
                                         {"LowerLeft", TextAnchor::LowerLeft},
                                         {"LowerCenter", TextAnchor::LowerCenter},
                                         {"LowerRight", TextAnchor::LowerRight}});
    r.addEnum<ParticleStopAction>("ParticleStopAction",
                                  {{"None", ParticleStopAction::None},
                                   {"Disable", ParticleStopAction::Disable},
                                   {"Destroy", ParticleStopAction::Destroy},
                                   {"Callback", ParticleStopAction::Callback}});
    r.addEnum<ParticleScalingMode>("ParticleScalingMode",
                                   {{"Hierarchy", ParticleScalingMode::Hierarchy},
                                    {"Local", ParticleScalingMode::Local},
                                    {"Shape", ParticleScalingMode::Shape}});
    r.addEnum<ParticleSimulationSpace>(
        "ParticleSimulationSpace",
        {{"Local", ParticleSimulationSpace::Local}, {"World", ParticleSimulationSpace::World}});
}

void registerTextMesh(ComponentRegistry& r) {
    // Registered as TextMeshAnchor to keep it apart from TextAnchor, which has nine names. This
    // one has four, so UpperRight, for example, is a TextAnchor name but not one a TextMesh anchor
    // accepts.
    r.addEnum<TextMesh::Anchor>("TextMeshAnchor", {{"UpperLeft", TextMesh::Anchor::UpperLeft},
                                                   {"UpperCenter", TextMesh::Anchor::UpperCenter},
                                                   {"MiddleCenter", TextMesh::Anchor::MiddleCenter},
                                                   {"LowerCenter", TextMesh::Anchor::LowerCenter}});
    // field() ties a key to a data member, so the value goes straight in and no setter of the
    // component runs. setter(), which the UI components use throughout, hands the value to a
    // function that can react to the change.
    r.add<TextMesh>("TextMesh", [](FieldTable<TextMesh>& f) {
        f.field("text", &TextMesh::text);
        f.field("font", &TextMesh::font);
        f.field("fontSize", &TextMesh::fontSize);
        f.field("characterSize", &TextMesh::characterSize);
        f.field("color", &TextMesh::color);
        f.field("anchor", &TextMesh::anchor);
    });
}

void registerTrail(ComponentRegistry& r) {
    // The material and shadow keys go through setters taken from Renderer, the others straight
    // into the trail's own members. Of the MeshRenderer keys, materials and receiveShadows are not
    // registered for trails.
    r.add<TrailRenderer>("TrailRenderer", [](FieldTable<TrailRenderer>& f) {
        f.setter("material", &Renderer::setSharedMaterial);
        f.setter("shadowCastingMode", &Renderer::setShadowCastingMode);
        f.field("time", &TrailRenderer::time);
        f.field("width", &TrailRenderer::width);
        f.field("color", &TrailRenderer::color);
        f.field("emitting", &TrailRenderer::emitting);
    });
}

void registerParticles(ComponentRegistry& r) {
    // Every key here is tied to a member, so the particle system itself gets no call when one is
    // set and has to read the values when it uses them. simulationSpace, scalingMode and
    // stopAction are given by the names listed in registerEnums().
    r.add<ParticleSystem>("ParticleSystem", [](FieldTable<ParticleSystem>& f) {
        f.field("duration", &ParticleSystem::duration);
        f.field("looping", &ParticleSystem::looping);
        f.field("playOnAwake", &ParticleSystem::playOnAwake);
        f.field("startLifetime", &ParticleSystem::startLifetime);
        f.field("startSpeed", &ParticleSystem::startSpeed);
        f.field("startSize", &ParticleSystem::startSize);
        f.field("startColor", &ParticleSystem::startColor);
        f.field("endColor", &ParticleSystem::endColor);
        f.field("gravityModifier", &ParticleSystem::gravityModifier);
        f.field("simulationSpace", &ParticleSystem::simulationSpace);
        f.field("scalingMode", &ParticleSystem::scalingMode);
        f.field("stopAction", &ParticleSystem::stopAction);
        f.field("rateOverTime", &ParticleSystem::rateOverTime);
        f.field("burstCount", &ParticleSystem::burstCount);
        f.field("maxParticles", &ParticleSystem::maxParticles);
        f.field("coneAngle", &ParticleSystem::coneAngle);
    });
}

void registerRender(ComponentRegistry& r) {
    r.add<MeshFilter>("MeshFilter", [](FieldTable<MeshFilter>& f) {
        // The key belongs to the scene format and needn't match the function behind it: mesh goes
        // to setSharedMesh(), as material goes to setSharedMaterial() below.
        f.setter("mesh", &MeshFilter::setSharedMesh);
    });
    r.add<MeshRenderer>("MeshRenderer", [](FieldTable<MeshRenderer>& f) {
        f.setter("material", &Renderer::setSharedMaterial);
        f.setter("materials", &Renderer::setSharedMaterials);
        f.setter("shadowCastingMode", &Renderer::setShadowCastingMode);
        f.setter("receiveShadows", &Renderer::setReceiveShadows);
    });
    r.add<Camera>("Camera", [](FieldTable<Camera>& f) {
        f.setter("fieldOfView", &Camera::setFieldOfView);
        f.setter("nearClipPlane", &Camera::setNearClipPlane);
        f.setter("farClipPlane", &Camera::setFarClipPlane);
        // Scene data gives four numbers in the order x, y, width, height, and the lambda packs
        // them into the rectangle setRect() takes: [0, 0.5, 1, 0.5] becomes x 0, y 0.5, width 1,
        // height 0.5.
        f.setter<Vec4>("rect", [](Camera& c, Vec4 v) { c.setRect({v.x, v.y, v.z, v.w}); });
        f.setter("clearFlags", &Camera::setClearFlags);
        f.setter("backgroundColor", &Camera::setBackgroundColor);
        f.setter("cullingMask", &Camera::setCullingMask);
        // The scene gives a list, while the camera takes one combined value. The loop joins the
        // entries with |, starting from None: [Depth, DepthNormals] asks for both, and an empty
        // list gives None.
        f.setter<std::vector<DepthTextureMode>>(
            "depthTextureMode", [](Camera& c, const std::vector<DepthTextureMode>& modes) {
                DepthTextureMode all = DepthTextureMode::None;
                for (DepthTextureMode m : modes)
                    all = all | m;
                c.setDepthTextureMode(all);
            });
        f.setter("depth", &Camera::setDepth);
    });
    r.add<Light>("Light", [](FieldTable<Light>& f) {
        f.setter("color", &Light::setColor);
        f.setter("intensity", &Light::setIntensity);
        f.setter("shadows", &Light::setShadows);
    });
}

// Adds the keys that Image and Text share, so a property common to graphics is registered in one
// place. It is a template because each component has its own FieldTable type; G must derive from
// Graphic for these member pointers to apply.
template <class G>
void graphicFields(FieldTable<G>& f) {
    f.setter("color", &Graphic::setColor);
    f.setter("raycastTarget", &Graphic::setRaycastTarget);
}

// Registers the UI components through their setters, so a value from a scene takes the same path
// as one set by code and has the same effects, such as the new layout of descendants when a
// RectTransform changes.
void registerUi(ComponentRegistry& r) {
    r.add<Canvas>("Canvas", [](FieldTable<Canvas>& f) {
        f.setter("referenceResolution", &Canvas::setReferenceResolution);
        f.setter("matchWidthOrHeight", &Canvas::setMatchWidthOrHeight);
        f.setter("scaleFactor", &Canvas::setScaleFactor);
        f.setter("sortingOrder", &Canvas::setSortingOrder);
    });
    r.add<RectTransform>("RectTransform", [](FieldTable<RectTransform>& f) {
        // When anchoredPosition is given, these keys may be applied in any order: changing anchors
        // or pivot keeps the offset and moves the node, and the size doesn't enter into the
        // offset. When it isn't given, the first setter to run on a RectTransform not yet synced
        // measures the offset from the node's current place and the anchors held at that moment,
        // and later anchor or pivot changes move the node to keep it.
        f.setter("anchorMin", &RectTransform::setAnchorMin);
        f.setter("anchorMax", &RectTransform::setAnchorMax);
        f.setter("pivot", &RectTransform::setPivot);
        f.setter("anchoredPosition", &RectTransform::setAnchoredPosition);
        f.setter("sizeDelta", &RectTransform::setSizeDelta);
    });
    r.add<Image>("Image", [](FieldTable<Image>& f) {
        f.setter("sprite", &Image::setSprite);
        graphicFields(f);
        f.setter("type", &Image::setType);
        f.setter("fillMethod", &Image::setFillMethod);
        f.setter("fillOrigin", &Image::setFillOrigin);
        f.setter("fillAmount", &Image::setFillAmount);
        f.setter("fillClockwise", &Image::setFillClockwise);
        f.setter("preserveAspect", &Image::setPreserveAspect);
    });
    r.add<Text>("Text", [](FieldTable<Text>& f) {
        f.setter("text", &Text::setText);
        f.setter("font", &Text::setFont);
        f.setter("fontSize", &Text::setFontSize);
        graphicFields(f);
        f.setter("alignment", &Text::setAlignment);
        f.setter("bestFit", &Text::setBestFit);
        f.setter("bestFitMinSize", &Text::setBestFitMinSize);
        f.setter("lineSpacing", &Text::setLineSpacing);
    });
    r.add<Outline>("Outline", [](FieldTable<Outline>& f) {
        f.setter("effectColor", &Outline::setEffectColor);
        f.setter("effectDistance", &Outline::setEffectDistance);
        f.setter("useGraphicAlpha", &Outline::setUseGraphicAlpha);
    });
    r.add<CanvasGroup>("CanvasGroup", [](FieldTable<CanvasGroup>& f) {
        f.setter("alpha", &CanvasGroup::setAlpha);
        f.setter("interactable", &CanvasGroup::setInteractable);
        f.setter("blocksRaycasts", &CanvasGroup::setBlocksRaycasts);
        f.setter("ignoreParentGroups", &CanvasGroup::setIgnoreParentGroups);
    });
    r.add<Button>("Button", [](FieldTable<Button>& f) {
        f.setter("interactable", &Button::setInteractable);
    });
}

}  // namespace

// registerEnums() goes first so that the names exist before any component using them is
// registered. The groups after it don't refer to one another, and registerTextMesh() brings its
// own enum. A new group has to be called from here to take effect.
void registerRenderAndUiComponents(ComponentRegistry& registry) {
    registerEnums(registry);
    registerRender(registry);
    registerParticles(registry);
    registerTrail(registry);
    registerTextMesh(registry);
    registerUi(registry);
}

// Both sets are needed before a sprite is loaded, since the sprite and atlas loaders ask the same
// library for their textures.
void addRenderAndUiLoaders(ContentLibrary& library) {
    addRenderLoaders(library);
    addUiLoaders(library);
}

}  // namespace engine
