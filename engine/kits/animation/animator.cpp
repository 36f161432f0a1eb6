/*
 * Plays a controller's layers of states and writes the blended pose to the nodes its tracks name.
 * Each advance binds the tracks if needed, picks transitions for the layers, moves the playback
 * times on while collecting the events passed, writes the pose, and only then raises the events.
 * Playback time is normalized: 1 is one pass of the state, and looping states count on past it.
 * Setting a controller sizes the parameter and layer arrays that the other methods index, and
 * drops the bindings so that the next advance rebuilds them.
 */
#include "engine/kits/animation/animator.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/core/warnings.h"
#include "engine/kits/animation/animation_event_listener.h"

namespace engine {

namespace {

// Handed out by reference when a layer has no state, so it must outlive the call.
const std::string kNoState;

// Searches depth first: a child's whole subtree comes before its next sibling, and the first match
// wins. The root itself is not tested.
Node* findByName(const Node& root, std::string_view name) {
    for (Node* child : root.children()) {
        if (child->sceneObject().name() == name)
            return child;
        if (Node* found = findByName(*child, name))
            return found;
    }
    return nullptr;
}

bool sameBits(const Vec3& a, const Vec3& b) {
    // Bit for bit, not ==: -0 and +0 turn into quaternions that differ in the sign of a zero.
    return std::memcmp(&a, &b, sizeof(Vec3)) == 0;
}

bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof(float)) == 0;
}

// Fills a pose with fallback values and marks its slots unwritten, so a slot that no track touches
// keeps the fallback. Both vectors must hold at least n entries.
void resetPose(const std::vector<Vec3>& values, const std::vector<Quat>& rotations, Vec3* outV,
               Quat* outR, std::uint8_t* written, std::size_t n) {
    std::copy(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n), outV);
    std::copy(rotations.begin(), rotations.begin() + static_cast<std::ptrdiff_t>(n), outR);
    std::fill(written, written + n, 0);
}

}  // namespace

// Discards all run state: floats return to their defaults, triggers are unset and layers restart
// in their default state. A null controller leaves the animator idle.
void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    floats_.clear();
    triggers_.clear();
    layers_.clear();
    bindings_.clear();
    trackBindings_.clear();
    rotationMemos_.clear();
    events_.clear();
    bound_ = false;
    if (!controller_)
        return;
    const std::size_t parameters = controller_->parameters.size();
    floats_.resize(parameters);
    triggers_.assign(parameters, 0);
    for (std::size_t i = 0; i < parameters; ++i)
        floats_[i] = controller_->parameters[i].defaultValue;
    layers_.resize(controller_->layers.size());
    for (std::size_t i = 0; i < layers_.size(); ++i) {
        const AnimatorLayer& layer = controller_->layers[i];
        layers_[i].weight = layer.weight;
        // -1 marks a layer without states; stateOf turns it into null, so the layer poses nothing.
        layers_[i].current.state = layer.states.empty() ? -1 : layer.defaultState;
    }
}

// Parameters ------------------------------------------------------------------------------------

bool Animator::hasParameter(std::string_view name) const {
    return controller_ && controller_->findParameter(name) >= 0;
}

// The trigger stays set until a transition consumes it, resetTrigger clears it or a controller is
// set, so it may be set well before the advance that uses it.
void Animator::setTrigger(std::string_view name) {
    if (!controller_)
        return;
    const int i = controller_->findParameter(name);
    if (i >= 0 &&
        controller_->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Trigger)
        triggers_[static_cast<std::size_t>(i)] = 1;
    else
        sayNoParameter("setTrigger", name, "trigger");
}

// Accepts a parameter of any type, since each has a slot in triggers_; only an unknown name warns.
void Animator::resetTrigger(std::string_view name) {
    if (!controller_)
        return;
    const int i = controller_->findParameter(name);
    if (i >= 0)
        triggers_[static_cast<std::size_t>(i)] = 0;
    else
        sayNoParameter("resetTrigger", name, "parameter");
}

bool Animator::getTrigger(std::string_view name) const {
    if (!controller_)
        return false;
    const int i = controller_->findParameter(name);
    return i >= 0 && triggers_[static_cast<std::size_t>(i)] != 0;
}

void Animator::setFloat(std::string_view name, float value) {
    if (!controller_)
        return;
    const int i = controller_->findParameter(name);
    if (i >= 0 &&
        controller_->parameters[static_cast<std::size_t>(i)].type == AnimatorParameterType::Float)
        floats_[static_cast<std::size_t>(i)] = value;
    else
        sayNoParameter("setFloat", name, "float");
}

void Animator::sayNoParameter(std::string_view call, std::string_view name,
                              std::string_view kind) const {
    // A misspelt parameter would otherwise leave the character in its state without a sign.
    Warnings::of(engine()).once(std::string(call) + " on \"" + sceneObject().name() +
                                "\": its controller has no " + std::string(kind) + " \"" +
                                std::string(name) + "\"");
}

// An unknown name reads as 0, without the warning that setFloat gives.
float Animator::getFloat(std::string_view name) const {
    if (!controller_)
        return 0.0f;
    const int i = controller_->findParameter(name);
    return i >= 0 ? floats_[static_cast<std::size_t>(i)] : 0.0f;
}

// Layers ----------------------------------------------------------------------------------------

bool Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (!controller_ || layer < 0 || layer >= layerCount())
        return false;
    const int s = controller_->layers[static_cast<std::size_t>(layer)].findState(state);
    if (s < 0)
        return false;
    enter(layers_[static_cast<std::size_t>(layer)], s, normalizedTime, 0.0f);
    return true;
}

// Unlike play, keeps the state being left running while it fades out; with seconds at 0 the switch
// is a plain cut.
bool Animator::crossFade(std::string_view state, float seconds, int layer) {
    if (!controller_ || layer < 0 || layer >= layerCount())
        return false;
    const int s = controller_->layers[static_cast<std::size_t>(layer)].findState(state);
    if (s < 0)
        return false;
    enter(layers_[static_cast<std::size_t>(layer)], s, 0.0f, seconds);
    return true;
}

const std::string& Animator::currentStateName(int layer) const {
    if (layer < 0 || layer >= layerCount())
        return kNoState;
    const AnimatorState* s = stateOf(layer, layers_[static_cast<std::size_t>(layer)].current.state);
    return s ? s->name : kNoState;
}

bool Animator::isInState(std::string_view state, int layer) const {
    const AnimatorState* s =
        layer >= 0 && layer < layerCount()
            ? stateOf(layer, layers_[static_cast<std::size_t>(layer)].current.state)
            : nullptr;
    return s && s->name == state;
}

// Grows past 1 in a looping state: 2.25 is a quarter into the third pass.
float Animator::normalizedTime(int layer) const {
    return layer >= 0 && layer < layerCount()
               ? layers_[static_cast<std::size_t>(layer)].current.time
               : 0.0f;
}

bool Animator::isInTransition(int layer) const {
    return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].fading;
}

// The base layer reports 1 whatever weight its definition gives, matching writePose.
float Animator::layerWeight(int layer) const {
    if (layer == 0)
        return 1.0f;
    return layer > 0 && layer < layerCount() ? layers_[static_cast<std::size_t>(layer)].weight
                                             : 0.0f;
}

void Animator::setLayerWeight(int layer, float weight) {
    if (layer > 0 && layer < layerCount()) {
        layers_[static_cast<std::size_t>(layer)].weight = std::clamp(weight, 0.0f, 1.0f);
        return;
    }
    // The base layer always plays at full weight; a wrong index would otherwise leave an
    // upper-body clip playing or silent without a sign.
    Warnings::of(engine()).once(
        "setLayerWeight on \"" + sceneObject().name() + "\": layer " + std::to_string(layer) +
        (layer == 0
             ? " is the base layer, always weight 1"
             : " is not one of its controller's " + std::to_string(layerCount()) + " layers"));
}

// Does the bounds checks for layer and state in one place, so callers can pass -1 for no state and
// just test for null.
const AnimatorState* Animator::stateOf(int layer, int state) const {
    if (!controller_ || layer < 0 || layer >= static_cast<int>(controller_->layers.size()))
        return nullptr;
    const auto& states = controller_->layers[static_cast<std::size_t>(layer)].states;
    return state >= 0 && state < static_cast<int>(states.size())
               ? &states[static_cast<std::size_t>(state)]
               : nullptr;
}

// With a fade, the old playback is kept as previous together with its time, so it continues from
// where it was. Only one previous state is held: entering another state during a fade replaces it,
// and the older one stops contributing at once.
void Animator::enter(LayerRun& run, int state, float normalizedTime, float fade) {
    if (fade > 0.0f && run.current.state >= 0) {
        run.previous = run.current;
        run.fading = true;
        run.fadeDuration = fade;
        run.fadeElapsed = 0.0f;
    } else {
        run.fading = false;
    }
    // fresh is set so that the first advance also raises an event lying exactly at the start time.
    run.current = {state, normalizedTime, true};
}

// States ----------------------------------------------------------------------------------------

int Animator::stateClips(const AnimatorState& state, int clips[2], float weights[2]) const {
    // Fills in up to two clips, with weights that add up to 1, and returns how many; 0 means the
    // state has no clip.
    if (state.blend.empty()) {
        if (state.clip < 0)
            return 0;
        clips[0] = state.clip;
        weights[0] = 1.0f;
        return 1;
    }
    const auto& motions = state.blend;
    const float v =
        state.blendParameter >= 0 ? floats_[static_cast<std::size_t>(state.blendParameter)] : 0.0f;
    // At or beyond either end of the thresholds the end motion plays alone, so weights stay within
    // 0 to 1.
    if (motions.size() == 1 || v <= motions.front().threshold) {
        clips[0] = motions.front().clip;
        weights[0] = 1.0f;
        return 1;
    }
    if (v >= motions.back().threshold) {
        clips[0] = motions.back().clip;
        weights[0] = 1.0f;
        return 1;
    }
    // Finds the pair of motions around v, which needs rising thresholds. With thresholds 0, 1 and
    // 3 and v = 2, i stops at 1 and f is (2 - 1) / (3 - 1) = 0.5, so both clips weigh half.
    std::size_t i = 0;
    while (i + 2 < motions.size() && v >= motions[i + 1].threshold)
        ++i;
    const float span = motions[i + 1].threshold - motions[i].threshold;
    const float f = span > 0.0f ? (v - motions[i].threshold) / span : 1.0f;
    clips[0] = motions[i].clip;
    clips[1] = motions[i + 1].clip;
    weights[0] = 1.0f - f;
    weights[1] = f;
    return 2;
}

// Mixes the clip lengths by weight: 1 s and 0.6 s at equal weights give a pass of 0.8 s, and both
// clips are then played over that common pass.
float Animator::stateLength(const AnimatorState& state) const {
    int clips[2];
    float weights[2];
    const int n = stateClips(state, clips, weights);
    float length = 0.0f;
    for (int i = 0; i < n; ++i)
        length += weights[i] * controller_->clips[static_cast<std::size_t>(clips[i])].length;
    return length;
}

// The primary clip decides for the whole state, so both clips of a blend loop or neither does.
bool Animator::stateLoops(const AnimatorState& state) const {
    const AnimationClip* clip = controller_->primaryClip(state);
    return clip && clip->loop;
}

// Takes at most one transition per call. Those from any state (from is -1) are tried first, then
// those of the current state, each group in definition order.
void Animator::runTransitions(int layer) {
    const AnimatorLayer& def = controller_->layers[static_cast<std::size_t>(layer)];
    LayerRun& run = layers_[static_cast<std::size_t>(layer)];
    for (const bool fromAny : {true, false}) {
        for (const AnimatorTransition& t : def.transitions) {
            if (fromAny ? t.from != -1 : (t.from == -1 || t.from != run.current.state))
                continue;
            if (t.trigger >= 0 && !triggers_[static_cast<std::size_t>(t.trigger)])
                continue;
            // Compares the total playback time, so in a looping state an exit time of 0.9 is met
            // from the first pass on, not just near the end of each pass.
            if (t.exitTime && run.current.time < *t.exitTime)
                continue;
            // Without this check, an any-state transition whose conditions stay true would restart
            // its own target on each advance.
            if (fromAny && t.to == run.current.state && !t.canTransitionToSelf)
                continue;
            // Cleared only when the transition is taken, so a trigger refused above stays pending.
            // Layers share the triggers and run in order, so a lower layer can use one up before a
            // higher layer looks.
            if (t.trigger >= 0)
                triggers_[static_cast<std::size_t>(t.trigger)] = 0;
            enter(run, t.to, 0.0f, t.duration);
            return;
        }
    }
}

// Moves one playback on by dt seconds. The state fading out is advanced with raise false, so only
// the current state queues events.
void Animator::advancePlayback(Playback& playback, float dt, int layer, bool raise) {
    const AnimatorState* state = stateOf(layer, playback.state);
    if (!state)
        return;
    const float length = stateLength(*state);
    const bool loop = stateLoops(*state);
    const bool hasClips = controller_->primaryClip(*state) != nullptr;
    const float from = playback.time;
    float to = from;
    // Seconds become passes: 0.1 s at speed 1 in a state of 0.5 s adds 0.2. A state of almost no
    // length goes straight to 1, which avoids dividing by zero.
    if (hasClips)
        to = length > 1e-6f ? from + dt * state->speed / length : 1.0f;
    if (!loop)
        to = std::clamp(to, 0.0f, 1.0f);
    // Playing backwards queues nothing. fresh makes the start inclusive for the first step only,
    // so an event on the border between two steps is raised once.
    if (raise && hasClips && to >= from)
        collectEvents(*state, from, to, playback.fresh, layer);
    playback.time = to;
    playback.fresh = false;
}

void Animator::collectEvents(const AnimatorState& state, float from, float to, bool inclusive,
                             int layer) {
    int clips[2];
    float weights[2];
    const int n = stateClips(state, clips, weights);
    if (n == 0)
        return;
    // Only the heavier clip of a blend supplies events, so a moment marked in both clips is not
    // raised twice; at equal weights the first clip is used.
    const int heaviest = n == 2 && weights[1] > weights[0] ? clips[1] : clips[0];
    const AnimationClip& clip = controller_->clips[static_cast<std::size_t>(heaviest)];
    const bool loop = stateLoops(state);
    const auto passed = [&](float at) { return (inclusive ? at >= from : at > from) && at <= to; };
    for (const AnimationEvent& e : clip.events) {
        // Event times become fractions of the clip, to compare with playback time: 0.3 s in a clip
        // of 1.2 s lies at 0.25.
        const float at = clip.length > 0.0f ? e.time / clip.length : 0.0f;
        if (!loop) {
            if (passed(at))
                events_.push_back({layer, at, e.name});
            continue;
        }
        constexpr int kMostLoopsPerUpdate = 1000;
        // Skips the passes already behind. With at = 0.25, from = 1.9 and to = 2.3, first is
        // floor(1.65) = 1; 1.25 is then rejected by passed and 2.25 is queued.
        const float first = std::max(0.0f, std::floor(from - at));
        // The cap bounds the work when one step covers a great many passes; events past it are
        // dropped.
        for (int k = 0; k < kMostLoopsPerUpdate && at + first + static_cast<float>(k) <= to; ++k) {
            const float loopAt = at + first + static_cast<float>(k);
            if (passed(loopAt))
                events_.push_back({layer, loopAt, e.name});
        }
    }
}

// Pose ------------------------------------------------------------------------------------------

Node* Animator::resolve(const std::string& path) const {
    if (path.empty())
        return &node();
    if (Node* n = node().find(path))
        return n;
    // The deep search comes last, so whatever find returns wins over a deeper node of the same
    // name.
    if (path.find('/') == std::string::npos)
        return findByName(node(), path);
    return nullptr;
}

// Resolves the tracks once, and again only after setController or rebind. The rest pose is read
// from the nodes at this moment.
void Animator::bindIfNeeded() {
    if (bound_ || !controller_)
        return;
    bound_ = true;
    bindings_.clear();
    trackBindings_.assign(controller_->clips.size(), {});
    rotationMemos_.assign(controller_->clips.size(), {});
    for (std::size_t c = 0; c < controller_->clips.size(); ++c) {
        for (const AnimationTrack& track : controller_->clips[c].tracks) {
            Node* target = resolve(track.node);
            int index = -1;
            if (target) {
                // Tracks that drive the same property of the same node share one binding; clips
                // and layers blend with each other through that common slot.
                for (std::size_t b = 0; b < bindings_.size(); ++b)
                    if (bindings_[b].node.get() == target &&
                        bindings_[b].property == track.property)
                        index = static_cast<int>(b);
                if (index < 0) {
                    Binding binding;
                    binding.node = target;
                    binding.property = track.property;
                    binding.restValue = track.property == AnimatedProperty::Scale
                                            ? target->localScale()
                                            : target->localPosition();
                    binding.restRotation = target->localRotation();
                    index = static_cast<int>(bindings_.size());
                    bindings_.push_back(std::move(binding));
                }
            }
            // Pushed for unresolved tracks too, as -1, to keep this list parallel to the clip's
            // tracks; sampleClip skips those.
            trackBindings_[c].push_back(index);
        }
        rotationMemos_[c].resize(controller_->clips[c].tracks.size());
    }
    const std::size_t n = bindings_.size();
    // The scratch poses get one slot per binding here, so the per-frame code can index them
    // without resizing.
    for (Pose* pose : {&base_, &current_, &previous_, &clipA_, &clipB_}) {
        pose->values.assign(n, Vec3(0));
        pose->rotations.assign(n, Quat(1, 0, 0, 0));
        pose->written.assign(n, 0);
    }
}

// The nodes' present transforms become the new rest pose, including anything the animator itself
// last wrote to them.
void Animator::rebind() {
    bound_ = false;
    bindIfNeeded();
}

// Keeps the last result of one track, angle by angle: if only y changed, only aboutY is computed
// again before the product is rebuilt.
const Quat& Animator::rotationOf(RotationMemo& memo, const Vec3& degrees) {
    if (memo.valid && sameBits(memo.degrees, degrees))
        return memo.rotation;
    // The same steps as eulerToQuat, angle by angle, so the result is the same to the bit.
    const Vec3 r = glm::radians(degrees);
    const bool all = !memo.valid;
    if (all || !sameBits(memo.degrees.x, degrees.x))
        memo.aboutX = glm::angleAxis(r.x, kRight);
    if (all || !sameBits(memo.degrees.y, degrees.y))
        memo.aboutY = glm::angleAxis(r.y, kUp);
    if (all || !sameBits(memo.degrees.z, degrees.z))
        memo.aboutZ = glm::angleAxis(r.z, kForward);
    memo.degrees = degrees;
    memo.rotation = memo.aboutY * memo.aboutX * memo.aboutZ;
    memo.valid = true;
    return memo.rotation;
}

// Writes and marks only the slots that the clip's tracks drive; the others keep what the caller
// put there.
void Animator::sampleClip(int clip, float normalizedTime, bool loop, Pose& out) const {
    const AnimationClip& c = controller_->clips[static_cast<std::size_t>(clip)];
    // A loop maps 2.25 to 0.25 and exactly 1 to 0, so at a whole pass it shows the clip's start,
    // not its end.
    const float t =
        loop ? normalizedTime - std::floor(normalizedTime) : std::clamp(normalizedTime, 0.0f, 1.0f);
    const float seconds = t * c.length;
    const std::vector<int>& targets = trackBindings_[static_cast<std::size_t>(clip)];
    std::vector<RotationMemo>& memos = rotationMemos_[static_cast<std::size_t>(clip)];
    for (std::size_t k = 0; k < c.tracks.size(); ++k) {
        const int b = targets[k];
        if (b < 0)
            continue;
        const auto i = static_cast<std::size_t>(b);
        const Vec3 v = c.tracks[k].sample(seconds);
        if (c.tracks[k].property == AnimatedProperty::Rotation)
            out.rotations[i] = rotationOf(memos[k], v);
        else
            out.values[i] = v;
        out.written[i] = 1;
    }
}

// Poses one playback over base: slots that no clip drives hold the base value and stay unwritten,
// and without a valid state that is true of the whole pose.
void Animator::samplePlayback(const Playback& playback, int layer, const Pose& base,
                              Pose& out) const {
    const std::size_t n = bindings_.size();
    resetPose(base.values, base.rotations, out.values.data(), out.rotations.data(),
              out.written.data(), n);
    const AnimatorState* state = stateOf(layer, playback.state);
    if (!state)
        return;
    int clips[2];
    float weights[2];
    const int count = stateClips(*state, clips, weights);
    const bool loop = stateLoops(*state);
    if (count == 1) {
        sampleClip(clips[0], playback.time, loop, out);
        return;
    }
    if (count != 2)
        return;
    // Both clips start from base, so a property keyed in only one of them blends with the layers
    // below instead of leftovers from an earlier call.
    for (Pose* pose : {&clipA_, &clipB_})
        resetPose(base.values, base.rotations, pose->values.data(), pose->rotations.data(),
                  pose->written.data(), n);
    sampleClip(clips[0], playback.time, loop, clipA_);
    sampleClip(clips[1], playback.time, loop, clipB_);
    const float w = weights[1];
    for (std::size_t b = 0; b < n; ++b) {
        if (!clipA_.written[b] && !clipB_.written[b])
            continue;
        out.values[b] = glm::mix(clipA_.values[b], clipB_.values[b], w);
        out.rotations[b] = slerpUnclamped(clipA_.rotations[b], clipB_.rotations[b], w);
        out.written[b] = 1;
    }
}

void Animator::writePose() {
    const std::size_t n = bindings_.size();
    if (n == 0)
        return;
    // Starting again from rest means a property that no playing state drives returns to its rest
    // value instead of keeping its last one.
    for (std::size_t b = 0; b < n; ++b) {
        base_.values[b] = bindings_[b].restValue;
        base_.rotations[b] = bindings_[b].restRotation;
    }
    for (int l = 0; l < layerCount(); ++l) {
        const LayerRun& run = layers_[static_cast<std::size_t>(l)];
        const float weight = l == 0 ? 1.0f : run.weight;
        if (weight <= 0.0f)
            continue;
        // base_ already holds the layers below, so this layer passes on unchanged whatever it does
        // not drive.
        samplePlayback(run.current, l, base_, current_);
        if (run.fading && run.fadeDuration > 0.0f) {
            samplePlayback(run.previous, l, base_, previous_);
            // w is the share of the new state: 0.1 s into a fade of 0.4 s it is 0.25.
            const float w = std::clamp(run.fadeElapsed / run.fadeDuration, 0.0f, 1.0f);
            for (std::size_t b = 0; b < n; ++b) {
                if (!current_.written[b] && !previous_.written[b])
                    continue;
                current_.values[b] = glm::mix(previous_.values[b], current_.values[b], w);
                current_.rotations[b] =
                    slerpUnclamped(previous_.rotations[b], current_.rotations[b], w);
                // Marks slots that only the old state drives as well, so they fade towards the
                // base value instead of jumping to it.
                current_.written[b] = 1;
            }
        }
        for (std::size_t b = 0; b < n; ++b) {
            if (!current_.written[b])
                continue;
            // Slots a layer leaves unwritten are skipped, so an upper layer at full weight
            // replaces only the properties it animates.
            base_.values[b] = glm::mix(base_.values[b], current_.values[b], weight);
            base_.rotations[b] =
                weight >= 1.0f ? current_.rotations[b]
                               : slerpUnclamped(base_.rotations[b], current_.rotations[b], weight);
        }
    }
    for (std::size_t b = 0; b < n; ++b) {
        // The reference can have become null since binding; that slot is then passed over.
        Node* target = bindings_[b].node.get();
        if (!target)
            continue;
        switch (bindings_[b].property) {
            case AnimatedProperty::Position:
                // Comparing first spares the node a set call while the pose stands still.
                if (target->localPosition() != base_.values[b])
                    target->setLocalPosition(base_.values[b]);
                break;
            case AnimatedProperty::Rotation:
                if (target->localRotation() != base_.rotations[b])
                    target->setLocalRotation(base_.rotations[b]);
                break;
            case AnimatedProperty::Scale:
                if (target->localScale() != base_.values[b])
                    target->setLocalScale(base_.values[b]);
                break;
        }
    }
}

// Frame -----------------------------------------------------------------------------------------

void Animator::advance(float dt) {
    if (!controller_)
        return;
    // Must come before the pose is sampled, since sampling indexes the bindings and the scratch
    // poses.
    bindIfNeeded();
    const float scaled = dt * speed_;
    events_.clear();
    // Transitions are settled before any playback moves, so a state entered now already advances
    // by this step.
    for (int l = 0; l < layerCount(); ++l)
        runTransitions(l);
    for (int l = 0; l < layerCount(); ++l) {
        LayerRun& run = layers_[static_cast<std::size_t>(l)];
        advancePlayback(run.current, scaled, l, true);
        if (run.fading) {
            advancePlayback(run.previous, scaled, l, false);
            run.fadeElapsed += scaled;
            // The fade ends before the pose is written, so its last step shows the new state
            // alone.
            if (run.fadeElapsed >= run.fadeDuration)
                run.fading = false;
        }
    }
    writePose();
    // Comes after writePose, so handlers see this frame's pose, and nothing here touches the
    // animator after they have run.
    raiseEvents();
}

void Animator::raiseEvents() {
    if (events_.empty())
        return;
    // Orders by layer, then by time; being stable, the sort keeps events of the same moment in the
    // order they were queued.
    std::stable_sort(events_.begin(), events_.end(),
                     [](const PendingEvent& a, const PendingEvent& b) {
                         return a.layer != b.layer ? a.layer < b.layer : a.at < b.at;
                     });
    // The queue moves to a local first, because a handler may call advance or setController, and
    // both clear events_.
    std::vector<PendingEvent> events = std::move(events_);
    events_.clear();
    // Listeners are held as references and tested before each call, since a handler may destroy
    // one of them.
    std::vector<Ref<AnimationEventListener>> listeners;
    for (AnimationEventListener* l : sceneObject().getComponents<AnimationEventListener>())
        listeners.emplace_back(l);
    if (listeners.empty())
        return;
    const Ref<Animator> self(this);
    for (const PendingEvent& e : events) {
        for (const auto& listener : listeners)
            if (listener && !listener->isDestroying())
                listener->onAnimationEvent(e.name);
        // A handler may have destroyed this animator; the remaining events are then dropped.
        if (!self || isDestroying())
            return;
    }
}

void Animator::update() {
    advance(engine().time().deltaTime());
}

}  // namespace engine
