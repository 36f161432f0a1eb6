/*
 * Turns names into vector indices and checks a whole controller for consistency. States, blends
 * and transitions refer to clips, parameters and states by index, so reordering or erasing
 * elements after indices were taken makes them point at something else. The lookups can run on a
 * half-filled controller, while the check expects a finished one. It changes nothing and throws at
 * the first fault it meets.
 */
#include "engine/kits/animation/animator_controller.h"

#include <stdexcept>

namespace engine {

// Scans from the front, so with duplicate names the first state wins; names are compared exactly,
// case included.
int AnimatorLayer::findState(std::string_view stateName) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == stateName)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::findParameter(std::string_view parameterName) const {
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == parameterName)
            return static_cast<int>(i);
    return -1;
}

int AnimatorController::findClip(std::string_view clipName) const {
    for (std::size_t i = 0; i < clips.size(); ++i)
        if (clips[i].name == clipName)
            return static_cast<int>(i);
    return -1;
}

// A non-empty blend takes precedence over the state's own clip. The result points into the clips
// vector, so it goes stale when that vector is changed.
const AnimationClip* AnimatorController::primaryClip(const AnimatorState& state) const {
    const int index = state.blend.empty() ? state.clip : state.blend.front().clip;
    if (index < 0 || index >= static_cast<int>(clips.size()))
        return nullptr;
    return &clips[static_cast<std::size_t>(index)];
}

// Goes through clips first, then layers. The helper below throws, so each check may rely on the
// ones before it having passed. Duplicate names are not looked for here.
void AnimatorController::validate() const {
    const auto fail = [&](const std::string& what) {
        throw std::invalid_argument("animator controller \"" + name + "\": " + what);
    };
    const int clipCount = static_cast<int>(clips.size());
    const int parameterCount = static_cast<int>(parameters.size());
    const auto isA = [&](int parameter, AnimatorParameterType type) {
        return parameter >= 0 && parameter < parameterCount &&
               parameters[static_cast<std::size_t>(parameter)].type == type;
    };
    for (const AnimationClip& clip : clips) {
        if (clip.length < 0.0f)
            fail("clip \"" + clip.name + "\" has a negative length");
        for (const AnimationTrack& track : clip.tracks)
            for (std::size_t k = 1; k < track.keys.size(); ++k)
                if (track.keys[k].time < track.keys[k - 1].time)
                    fail("clip \"" + clip.name + "\": keys of \"" + track.node +
                         "\" are not in time order");
        for (std::size_t e = 0; e < clip.events.size(); ++e) {
            const float t = clip.events[e].time;
            // Both ends are allowed: in a clip of length 2, events at 0 and at 2 pass. A clip of
            // length 0 takes events at 0 alone.
            if (t < 0.0f || t > clip.length)
                fail("clip \"" + clip.name + "\": event \"" + clip.events[e].name +
                     "\" is outside the clip");
            if (e > 0 && t < clip.events[e - 1].time)
                fail("clip \"" + clip.name + "\": events are not in time order");
        }
    }
    if (layers.empty())
        fail("no layers");
    for (const AnimatorLayer& layer : layers) {
        const int stateCount = static_cast<int>(layer.states.size());
        // A layer without states is accepted whatever its default state index, since there is
        // nothing to point at.
        if (stateCount > 0 && (layer.defaultState < 0 || layer.defaultState >= stateCount))
            fail("layer \"" + layer.name + "\": default state out of range");
        for (const AnimatorState& state : layer.states) {
            const std::string where = "state \"" + state.name + "\": ";
            // Has no lower bound because a negative index means the state has no clip of its own.
            if (state.clip >= clipCount)
                fail(where + "clip out of range");
            if (!state.blend.empty()) {
                if (!isA(state.blendParameter, AnimatorParameterType::Float))
                    fail(where + "a blend needs a float parameter");
                for (std::size_t m = 0; m < state.blend.size(); ++m) {
                    if (state.blend[m].clip < 0 || state.blend[m].clip >= clipCount)
                        fail(where + "blend clip out of range");
                    if (m > 0 && state.blend[m].threshold < state.blend[m - 1].threshold)
                        fail(where + "blend thresholds are not in increasing order");
                }
            }
        }
        for (const AnimatorTransition& t : layer.transitions) {
            // A source of -1 means any state, but the target must be a real one. In a layer
            // without states every transition therefore fails here.
            if (t.from < -1 || t.from >= stateCount || t.to < 0 || t.to >= stateCount)
                fail("layer \"" + layer.name + "\": transition state out of range");
            if (t.trigger != -1 && !isA(t.trigger, AnimatorParameterType::Trigger))
                fail("layer \"" + layer.name + "\": transition condition is not a trigger");
            // Tests whether an exit time is present, not its value, so an exit time of 0 is
            // enough.
            if (t.trigger == -1 && !t.exitTime)
                fail("layer \"" + layer.name + "\": a transition needs a trigger or an exit time");
        }
    }
}

}  // namespace engine
