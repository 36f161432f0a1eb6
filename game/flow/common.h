#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "game/ui/gold_info.h"

namespace engine {
class Component;
class Material;
class Node;
class RectTransform;
class SceneObject;
}  // namespace engine

namespace game {

/// The four modes of the standard lit shader.
enum class RenderingMode : int { Opaque = 0, Cutout = 1, Fade = 2, Transparent = 3 };

/// Scene-tree helpers shared by the whole game.
struct Common {
    /// A node anywhere below `root` by name (or a "a/b" path of direct children): the direct
    /// children are compared first, then each child's sub-tree in child order. Never `root`.
    static engine::Node* seekChildByName(engine::Node* root, std::string_view name);
    /// The direct children of `root`, or nothing when it has none.
    static std::optional<std::vector<engine::Node*>> getChilds(engine::Node* root);
    /// Gives `obj` the named layer; with `isChangeChildren`, its whole sub-tree too.
    static void SetLayer(engine::SceneObject& obj, std::string_view layerName,
                         bool isChangeChildren);
    /// Sets the blend, depth-write, keyword, tag and queue properties of the standard lit shader
    /// for `blendMode`; a number outside the four modes sets only "_Mode".
    static void SetRenderingMode(engine::Material& material, RenderingMode blendMode);

    /// Told of each coin of a gold fly as it lands, with the arrival index (0 for the first).
    using GoldFlyListener = std::function<void(int)>;
    /// Bursts one coin image per entry of `goldCfg` (the shared 14-coin layout when null) from
    /// `pos` out to the entry's offset, then flies them in pairs to `toPos` (a local position
    /// under `parent`), 0.05 s apart, fading each out as it lands. With
    /// `isPlayDisperseAction` the coins spring out over 0.3 s and the first pair leaves at
    /// 0.25 s; without, they stand at their offsets at once and the first pair leaves at once.
    /// A flight takes 0.5 s and the fade 0.05 s. `goldSkin` names the coin sprite in "UI Sprite
    /// Atlas"; `scale` multiplies each entry's scale; `rotate` turns every coin about Z
    /// (degrees). Coins belong to `parent` and go with it.
    static void playGoldFlyEffect(const engine::Vec3& pos, const engine::Vec3& toPos,
                                  const std::string& goldSkin, engine::Node* parent,
                                  GoldFlyListener listener, float scale,
                                  const std::vector<GoldInfo>* goldCfg, bool isPlayDisperseAction,
                                  float rotate);
};

struct NodeExtensions {
    /// The same search as Common::seekChildByName.
    static engine::Node* GetChildByName(engine::Node* root, std::string_view name);
};

struct TimingExtensions {
    /// Runs `onFinished` once after `seconds` of game time, as a routine of `owner`: never inside
    /// this call (0 s means the next frame), and never if the owner's object is destroyed or
    /// deactivated first.
    static void Delay(engine::Component& owner, float seconds, std::function<void()> onFinished);
};

}  // namespace game
