#pragma once

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/component.h"
#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/tween/tween_manager.h"

namespace glm {
// Readable failure messages for vectors and quaternions.
template <length_t L, class T, qualifier Q>
void PrintTo(const vec<L, T, Q>& v, std::ostream* os) {
    *os << "(";
    for (length_t i = 0; i < L; ++i)
        *os << (i ? ", " : "") << v[i];
    *os << ")";
}
template <class T, qualifier Q>
void PrintTo(const qua<T, Q>& q, std::ostream* os) {
    *os << "quat(w " << q.w << ", " << q.x << ", " << q.y << ", " << q.z << ")";
}
}  // namespace glm

namespace engine::testing {

/// A plain value owned by a component, so a generic tween has a target that can be destroyed;
/// `writes` counts every write the tween makes.
class Holder : public Component {
  public:
    float value = 0.0f;
    Color color{1, 1, 1, 1};
    int writes = 0;
};

/// One object in a fresh engine, with the engine's tween manager. `step` drives the tween clock
/// directly for exact times; `e.tick` runs whole frames.
class TweenTest : public ::testing::Test {
  protected:
    Engine e;
    TweenManager& tweens = TweenManager::of(e);
    SceneObject& obj = e.scene().createObject("a");
    Node& node = obj.node();
    std::vector<std::string> log;

    void step(float dt, int times = 1) {
        for (int i = 0; i < times; ++i)
            tweens.advanceTweens(dt);
    }
    /// A callback that records `label` in the log.
    std::function<void()> note(std::string label) {
        return [this, label] { log.push_back(label); };
    }
    /// A float tween of `h.value` that counts its writes.
    TweenHandle tweenValue(Holder& h, float end, float duration) {
        Holder* p = &h;
        return tweens.to<float>(
            h, [p] { return p->value; },
            [p](const float& v) {
                p->value = v;
                ++p->writes;
            },
            end, duration);
    }
};

}  // namespace engine::testing
