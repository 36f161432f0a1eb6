#pragma once

#include <string>
#include <vector>

#include "engine/core/math.h"

namespace engine {

/// The local value of a node that a track animates. Rotations are keyed as Euler degrees
/// (applied Z, then X, then Y) and interpolated per angle, so a key of 360 after 0 spins once.
enum class AnimatedProperty { Position = 0, Rotation = 1, Scale = 2 };

/// One key of a track: a value at a time (seconds from the clip's start).
struct Keyframe {
    float time = 0.0f;
    Vec3 value{0, 0, 0};
};

/// Keys of one property of one node below the animated object.
struct AnimationTrack {
    /// The node, from the animated object: "" for the object itself, "Body/Arm" for a path of
    /// child names; a single name that is not a direct child is looked for anywhere below.
    std::string node;
    AnimatedProperty property = AnimatedProperty::Position;
    /// In increasing time.
    std::vector<Keyframe> keys;

    /// Linear between keys; the first key's value before it, the last key's after it.
    Vec3 sample(float time) const;
};

/// A named moment of a clip, raised through the AnimationEventListener on the animated object.
struct AnimationEvent {
    float time = 0.0f;
    std::string name;
};

/// Keyframed local positions, rotations and scales of named nodes, plus events.
struct AnimationClip {
    std::string name;
    /// Seconds; one play (or one loop) of the clip.
    float length = 0.0f;
    /// Starts again at its end instead of holding the last pose.
    bool loop = false;
    std::vector<AnimationTrack> tracks;
    /// In increasing time, each within 0..length.
    std::vector<AnimationEvent> events;
};

}  // namespace engine
