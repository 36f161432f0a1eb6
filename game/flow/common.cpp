/*
 * Provides stateless helpers for searching and layering the scene tree, switching a material
 * between blend modes and running a callback after a delay. Name search and layer changes work by
 * recursion over child nodes, and NodeExtensions merely forwards to that search. The delay is a
 * coroutine started on the caller's component, so its life is tied to that owner.
 */
#include "game/flow/common.h"

#include "engine/core/component.h"
#include "engine/core/layer_table.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/render/material.h"

namespace game {

namespace {

// Both parameters are taken by value so that they live in the coroutine's frame; Delay has already
// returned when the wait ends.
engine::Routine delayRoutine(float seconds, std::function<void()> onFinished) {
    co_await engine::seconds(seconds);
    if (onFinished)
        onFinished();
}

}  // namespace

engine::Node* Common::seekChildByName(engine::Node* root, std::string_view name) {
    if (!root)
        return nullptr;
    if (engine::Node* direct = root->find(name))
        return direct;
    // Depth first from here on: a match deep under the first child wins over a shallower one under
    // the second.
    for (engine::Node* child : root->children())
        if (engine::Node* found = seekChildByName(child, name))
            return found;
    return nullptr;
}

std::optional<std::vector<engine::Node*>> Common::getChilds(engine::Node* root) {
    if (!root || root->childCount() == 0)
        return std::nullopt;
    return root->children();
}

void Common::SetLayer(engine::SceneObject& obj, std::string_view layerName, bool isChangeChildren) {
    obj.setLayer(obj.scene().layers().nameToLayer(layerName));
    if (!isChangeChildren)
        return;
    for (engine::Node* child : obj.node().children())
        SetLayer(child->sceneObject(), layerName, true);
}

void Common::SetRenderingMode(engine::Material& material, RenderingMode blendMode) {
    struct ModeSettings {
        const char* renderType;
        int srcBlend, dstBlend, zWrite;
        bool alphaTest, alphaBlend, alphaPremultiply;
        int renderQueue;
    };
    // Blend factor codes: 0 zero, 1 one, 5 source alpha, 10 one minus source alpha.
    static constexpr ModeSettings kModes[] = {
        {"", 1, 0, 1, false, false, false, -1},                    // Opaque
        {"TransparentCutout", 1, 0, 1, true, false, false, 2450},  // Cutout
        {"Transparent", 5, 10, 0, false, true, false, 3000},       // Fade
        {"Transparent", 1, 10, 0, false, false, true, 3000},       // Transparent
    };
    // The number doubles as the row index, so the rows of kModes must stay in enum order. Fade is
    // 2 and picks blend factors 5 and 10, no depth write and queue 3000.
    const int mode = static_cast<int>(blendMode);
    material.setFloat("_Mode", static_cast<float>(mode));
    if (mode < 0 || mode > 3)
        return;
    const ModeSettings& m = kModes[mode];
    material.setOverrideTag("RenderType", m.renderType);
    material.setInt("_SrcBlend", m.srcBlend);
    material.setInt("_DstBlend", m.dstBlend);
    material.setInt("_ZWrite", m.zWrite);
    // Switches a keyword off as well as on, so that one left by an earlier mode doesn't linger.
    auto keyword = [&](const char* name, bool on) {
        if (on)
            material.enableKeyword(name);
        else
            material.disableKeyword(name);
    };
    keyword("_ALPHATEST_ON", m.alphaTest);
    keyword("_ALPHABLEND_ON", m.alphaBlend);
    keyword("_ALPHAPREMULTIPLY_ON", m.alphaPremultiply);
    material.setRenderQueue(m.renderQueue);
}

engine::Node* NodeExtensions::GetChildByName(engine::Node* root, std::string_view name) {
    return Common::seekChildByName(root, name);
}

void TimingExtensions::Delay(engine::Component& owner, float seconds,
                             std::function<void()> onFinished) {
    engine::startRoutine(owner, delayRoutine(seconds, std::move(onFinished)));
}

}  // namespace game
