/*
 * Finds the two keys around a time by binary search and interpolates linearly between them.
 */
#include "engine/kits/animation/animation_clip.h"

#include <algorithm>

namespace engine {

Vec3 AnimationTrack::sample(float time) const {
    if (keys.empty())
        return Vec3(0, 0, 0);
    if (time <= keys.front().time)
        return keys.front().value;
    if (time >= keys.back().time)
        return keys.back().value;
    // With time strictly between the first and last key here, next is neither begin nor end.
    const auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                       [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    const float f = span > 0.0f ? (time - a.time) / span : 1.0f;
    return a.value + (b.value - a.value) * f;
}

}  // namespace engine
