#pragma once

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/ref.h"

namespace game {

/// Keeps its object at a target's world position plus an offset (rotation untouched).
class Follow : public engine::Component {
  public:
    engine::Ref<engine::Node> target;
    engine::Vec3 offset{0, 0, 0};

    engine::Node* Target() const { return target.get(); }
    void SetTarget(engine::Node* node) { target = engine::Ref<engine::Node>(node); }

    void fixedUpdate() override;
};

}  // namespace game
