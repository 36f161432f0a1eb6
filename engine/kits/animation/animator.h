#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"
#include "engine/kits/animation/animator_controller.h"

namespace engine {

/// Plays an AnimatorController on this object's node and the nodes below it, advancing every
/// update by the frame's deltaTime × speed:
///
///  1. per layer, at most one transition fires: from-any transitions first, then those of the
///     current state, in the controller's order; a trigger is consumed by the transition it
///     fires and stays set otherwise;
///  2. the states play on (normalized time: 1 = one whole play; a looping state counts on
///     past 1, a non-looping one holds at 1);
///  3. the pose is written: every node value any clip of the controller animates is set each
///     update, to the value of the current states (layer 0 first, higher layers overriding what
///     their state animates, mixed in by their weight), or to its value when the animator first
///     ran where no state animates it;
///  4. the clip events passed in this update are raised, in time order, through every
///     AnimationEventListener on this object: each once per play, once per loop when looping.
///     A blend raises the events of its heaviest clip.
///
/// Unknown parameter or state names are ignored (getters give 0 / false / ""); a setter given one
/// also says so, once a run, on the engine's warnings.
class Animator : public Component {
  public:
    /// The controller; parameters start at their defaults and every layer in its default state
    /// (entered on the next update).
    void setController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    /// Playback speed factor (default 1).
    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }

    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);
    /// Set and not yet consumed.
    bool getTrigger(std::string_view name) const;
    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    bool hasParameter(std::string_view name) const;

    /// Switches `layer` to the state at once, from `normalizedTime` (events from there on are
    /// raised); false when there is no such layer or state.
    bool play(std::string_view state, int layer = 0, float normalizedTime = 0.0f);
    /// Fades `layer` from its current state into `state` over `seconds`.
    bool crossFade(std::string_view state, float seconds, int layer = 0);

    int layerCount() const { return static_cast<int>(layers_.size()); }
    /// The layer's current state ("" when none).
    const std::string& currentStateName(int layer = 0) const;
    bool isInState(std::string_view state, int layer = 0) const;
    /// How far the current state has played: 1 = one play; past 1 only when looping.
    float normalizedTime(int layer = 0) const;
    /// Fading from an earlier state.
    bool isInTransition(int layer = 0) const;
    float layerWeight(int layer) const;
    /// Weight of a layer above 0 (layer 0 is always whole).
    void setLayerWeight(int layer, float weight);

    /// Advances by `dt` seconds of game time now (update does this every frame).
    void advance(float dt);
    /// Finds the animated nodes again and takes their current values as the rest pose (after
    /// the model's tree changed).
    void rebind();

    void update() override;

  private:
    /// Warns, once a run, that `call` named no parameter of that kind.
    void sayNoParameter(std::string_view call, std::string_view name, std::string_view kind) const;

    struct Playback {
        int state = -1;
        float time = 0.0f;  // normalized
        bool fresh = true;  // events at `time` itself are still due
    };
    struct LayerRun {
        Playback current;
        Playback previous;
        float fadeDuration = 0.0f;
        float fadeElapsed = 0.0f;
        bool fading = false;
        float weight = 1.0f;
        bool started = false;
    };
    struct Binding {
        Ref<Node> node;
        AnimatedProperty property = AnimatedProperty::Position;
        Vec3 restValue{0, 0, 0};
        Quat restRotation{1, 0, 0, 0};
    };
    struct Pose {
        std::vector<Vec3> values;     // position / scale bindings
        std::vector<Quat> rotations;  // rotation bindings
        std::vector<std::uint8_t> written;
    };
    struct PendingEvent {
        int layer;
        float at;  // normalized position in the state, for the order within a layer
        std::string name;
    };

    const AnimatorState* stateOf(int layer, int state) const;
    float stateLength(const AnimatorState& state) const;
    bool stateLoops(const AnimatorState& state) const;
    /// Clip indices and weights of a state now (at most two).
    int stateClips(const AnimatorState& state, int clips[2], float weights[2]) const;
    void bindIfNeeded();
    Node* resolve(const std::string& path) const;
    void enter(LayerRun& run, int state, float normalizedTime, float fade);
    void runTransitions(int layer);
    void advancePlayback(Playback& playback, float dt, int layer, bool raise);
    void collectEvents(const AnimatorState& state, float from, float to, bool inclusive, int layer);
    void samplePlayback(const Playback& playback, int layer, const Pose& base, Pose& out) const;
    void sampleClip(int clip, float normalizedTime, bool loop, Pose& out) const;
    void writePose();
    void raiseEvents();

    std::shared_ptr<const AnimatorController> controller_;
    float speed_ = 1.0f;
    std::vector<float> floats_;
    std::vector<std::uint8_t> triggers_;
    std::vector<LayerRun> layers_;
    std::vector<Binding> bindings_;
    std::vector<std::vector<int>> trackBindings_;  // per clip, per track: binding or -1
    /// The last Euler sample of a rotation track and its quaternion: most rotation tracks hold
    /// still or repeat their value across updates, and the trigonometry is the costly part.
    /// Each angle's own turn is kept too: a track that swings about one axis keeps the other
    /// two angles, so only the one that moved needs its sine and cosine again.
    struct RotationMemo {
        Vec3 degrees{0, 0, 0};
        Quat rotation{1, 0, 0, 0};
        Quat aboutX{1, 0, 0, 0}, aboutY{1, 0, 0, 0}, aboutZ{1, 0, 0, 0};
        bool valid = false;
    };
    static const Quat& rotationOf(RotationMemo& memo, const Vec3& degrees);
    mutable std::vector<std::vector<RotationMemo>> rotationMemos_;  // as trackBindings_
    bool bound_ = false;
    std::vector<PendingEvent> events_;
    // Reused every update: the pose so far, a layer's current and previous state, two clips.
    mutable Pose base_, current_, previous_, clipA_, clipB_;
};

}  // namespace engine
