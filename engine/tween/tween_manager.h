#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/tween/sequence_handle.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_handle.h"

namespace engine {

/// The value types the generic tween takes (Color is Vec4).
template <class T>
concept TweenableValue = std::same_as<T, float> || std::same_as<T, Vec2> || std::same_as<T, Vec3> ||
    std::same_as<T, Vec4>;

/// Makes tweens and sequences and advances them on the tween clock: frame step 7, by the frame's
/// deltaTime. A tween made before step 7 of a frame first moves in that step, by the whole
/// deltaTime; one made inside a tween callback first moves in the next frame. A tween whose
/// duration is 0 completes on its first advance.
///
/// Durations and delays are in seconds, positions in metres, angles in degrees.
class TweenManager final : public EngineSystem {
  public:
    TweenManager() = default;
    ~TweenManager() override;

    /// The engine's tween manager, added on first use.
    static TweenManager& of(Engine& engine);
    /// The engine's tween manager, or nullptr when none was added.
    static TweenManager* find(const Engine& engine) { return engine.findSystem<TweenManager>(); }

    // Node tweens. Position tweens write the world position, localMove* the local one; the
    // single-axis forms leave the other two axes to whoever else moves the node.
    TweenHandle move(Node& node, const Vec3& end, float duration);
    TweenHandle moveX(Node& node, float end, float duration);
    TweenHandle moveY(Node& node, float end, float duration);
    TweenHandle moveZ(Node& node, float end, float duration);
    TweenHandle localMove(Node& node, const Vec3& end, float duration);
    TweenHandle localMoveX(Node& node, float end, float duration);
    TweenHandle localMoveY(Node& node, float end, float duration);
    TweenHandle localMoveZ(Node& node, float end, float duration);
    /// To local Euler angles, the shortest way round (350 to 10 passes through 0). Relative:
    /// the angles turn the node further from its start rotation. Snapping does not apply.
    TweenHandle localRotate(Node& node, const Vec3& eulerDegrees, float duration);
    /// Turns by `degrees` about `axis` (in the node's own frame) from the rotation it starts at;
    /// 360 is a full turn.
    TweenHandle localRotateAdd(Node& node, float degrees, const Vec3& axis, float duration);
    /// Turns by Euler angles added to the start rotation (Z, then X, then Y, each scaled by the
    /// progress), so (0, 360, 0) spins once about the node's up axis.
    TweenHandle localRotateAdd(Node& node, const Vec3& eulerDegrees, float duration);
    /// Local scale.
    TweenHandle scale(Node& node, const Vec3& end, float duration);
    TweenHandle scale(Node& node, float end, float duration);
    /// World position along a Catmull-Rom curve from where the node is through `points`, with
    /// `samplesPerSegment` straight pieces between points.
    TweenHandle movePath(Node& node, std::vector<Vec3> points, float duration,
                         int samplesPerSegment = 10);

    /// Any value reached through a getter and a setter. The getter runs once, when the tween
    /// takes its start value; the setter runs only while `target` exists (give the object whose
    /// destruction must stop the tween: the component, node or scene object that owns the
    /// value). An empty target makes a tween that is already dead.
    template <TweenableValue T>
    TweenHandle to(Ref<Object> target, std::type_identity_t<std::function<T()>> getter,
                   std::type_identity_t<std::function<void(const T&)>> setter, const T& end,
                   float duration);
    /// A colour, all four components.
    TweenHandle color(Ref<Object> target, std::function<Color()> getter,
                      std::function<void(const Color&)> setter, const Color& end, float duration);
    /// The alpha of a colour only; the setter gets the colour as it is with the new alpha.
    TweenHandle alpha(Ref<Object> target, std::function<Color()> getter,
                      std::function<void(const Color&)> setter, float end, float duration);

    /// An empty sequence; with an owner it dies silently with it. It starts playing on the next
    /// advance whether or not steps were added by then, so build it in one go.
    SequenceHandle sequence(Ref<Object> owner = {});

    /// Kills, without callbacks, every tween (sequence steps included) that animates `target`
    /// and every sequence it owns. For a scene object that also means the tweens of its node and
    /// of its components. Returns how many were killed.
    int killTweensOf(Ref<Object> target);
    /// Kills every tween; returns how many.
    int killAll();
    /// Top-level tweens and sequences still active.
    int activeCount() const;

    /// Frame step 7.
    void advanceTweens(float dt) override;
    /// A scene load kills whatever is left, owner or not: callbacks would reach into the old
    /// scene.
    void onSceneUnloaded() override;

  private:
    TweenHandle add(std::shared_ptr<Tween> tween);
    template <class T>
    TweenHandle make(Ref<Object> target, std::function<T()> getter,
                     std::function<void(const T&)> setter, const T& end, float duration);
    void compact();

    std::vector<std::shared_ptr<Tween>> tweens_;
    int advancing_ = 0;
};

}  // namespace engine
