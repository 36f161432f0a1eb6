#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/kits/animation/animation_clip.h"

namespace engine {

enum class AnimatorParameterType {
    /// Set by setTrigger, cleared by the transition it fires (or resetTrigger).
    Trigger = 0,
    /// A number set by setFloat; drives 1D blends.
    Float = 1,
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Trigger;
    /// A float parameter's value before any setFloat.
    float defaultValue = 0.0f;
};

/// One clip of a 1D blend and the parameter value at which it plays alone.
struct BlendMotion {
    float threshold = 0.0f;
    /// Index in the controller's clips.
    int clip = -1;
};

/// A state of a layer: plays one clip, a 1D blend of clips by a float parameter, or nothing.
struct AnimatorState {
    std::string name;
    /// Index in the controller's clips, or -1 (a blend, or an empty state).
    int clip = -1;
    /// A 1D blend when not empty: thresholds in increasing order. Between two thresholds the
    /// two clips' poses mix linearly; outside them the nearest clip plays alone.
    std::vector<BlendMotion> blend;
    /// Index in the controller's parameters of the blend's float.
    int blendParameter = -1;
    /// Playback speed factor.
    float speed = 1.0f;
};

/// A change of state in a layer. It fires when its trigger is set (the trigger is consumed) and,
/// with an exit time, once the state has played that far (normalized: 1 = one whole play).
struct AnimatorTransition {
    /// Index in the layer's states, or -1 for "from any state".
    int from = -1;
    int to = 0;
    /// Index in the controller's parameters (a trigger), or -1.
    int trigger = -1;
    std::optional<float> exitTime;
    /// Seconds over which the old state's pose fades into the new one (0 = at once).
    float duration = 0.0f;
    /// Whether a from-any transition may restart the state it is already in.
    bool canTransitionToSelf = true;
};

/// States and transitions played side by side with the other layers. A higher layer overrides
/// the values that its current state animates (mixed in by its weight).
struct AnimatorLayer {
    std::string name;
    std::vector<AnimatorState> states;
    /// Checked in order, from-any transitions first; at most one fires per update.
    std::vector<AnimatorTransition> transitions;
    int defaultState = 0;
    float weight = 1.0f;

    /// Index of the state, or -1.
    int findState(std::string_view stateName) const;
};

/// The animation controller resource: parameters, clips and layers (content:
/// `<name>.anim.json`, see animator_controller_loader.h). Shared by every Animator using it.
class AnimatorController {
  public:
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimationClip> clips;
    std::vector<AnimatorLayer> layers;

    /// Index of the parameter, or -1.
    int findParameter(std::string_view parameterName) const;
    /// Index of the clip, or -1.
    int findClip(std::string_view clipName) const;
    /// The clip whose loop flag and events a state follows (its clip, or its blend's first), or
    /// nullptr for an empty state.
    const AnimationClip* primaryClip(const AnimatorState& state) const;
    /// Checks that every index points where it should (clips, states, parameters of the right
    /// type) and that keys and thresholds are in order; std::invalid_argument naming the fault.
    void validate() const;
};

}  // namespace engine
