#include "app/hazards_ahead.h"

#include <algorithm>
#include <array>
#include <limits>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_shape.h"
#include "game/course/level.h"

namespace app {

namespace {

/// A hazard whose far edge is this far behind the runner (units) is passed.
constexpr float kPassedBehind = 0.5f;

bool isHazard(const engine::SceneObject& object) {
    return object.compareTag("Thorn") || object.compareTag("Obstacle");
}

/// Half the extent of the shape's bounding box, in the collider node's own units.
std::optional<engine::Vec3> halfExtent(const engine::ColliderShape& shape) {
    using Kind = engine::ColliderShape::Kind;
    switch (shape.kind) {
        case Kind::Box:
            return shape.size * 0.5f;
        case Kind::Sphere:
            return engine::Vec3(shape.radius);
        case Kind::Capsule: {
            engine::Vec3 half(shape.radius);
            half[shape.axis] = std::max(shape.radius, shape.height * 0.5f);
            return half;
        }
        default:
            // Meshes are scenery here: no course puts a thorn patch or crate in one.
            return std::nullopt;
    }
}

}  // namespace

void HazardsAhead::refresh(const game::Level* level) {
    if (level_.get() == level && level)
        return;
    level_ = level;
    colliders_.clear();
    if (!level)
        return;
    for (engine::Collider* collider :
         level->sceneObject().getComponentsInChildren<engine::Collider>(true))
        if (isHazard(collider->sceneObject()))
            colliders_.emplace_back(collider);
}

std::vector<HazardSpan> HazardsAhead::seenFrom(const engine::Node& frame, float lookAhead) const {
    std::vector<HazardSpan> seen;
    for (const engine::Ref<engine::Collider>& ref : colliders_) {
        const engine::Collider* collider = ref.get();
        // A sprung patch is harmless, and a crate carried off by the blade is gone.
        if (!collider || !collider->enabled() || !collider->sceneObject().activeInHierarchy())
            continue;
        const engine::ColliderShape shape = collider->shape();
        const std::optional<engine::Vec3> half = halfExtent(shape);
        if (!half)
            continue;
        const engine::Node& node = collider->node();
        constexpr float kFar = std::numeric_limits<float>::max();
        HazardSpan span{kFar, -kFar, kFar, -kFar};
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f})
                for (const float sz : {-1.0f, 1.0f}) {
                    const engine::Vec3 corner =
                        shape.center + engine::Vec3(sx * half->x, sy * half->y, sz * half->z);
                    const engine::Vec3 p = frame.inverseTransformPoint(node.transformPoint(corner));
                    span.xMin = std::min(span.xMin, p.x);
                    span.xMax = std::max(span.xMax, p.x);
                    span.zNear = std::min(span.zNear, p.z);
                    span.zFar = std::max(span.zFar, p.z);
                }
        if (span.zFar > -kPassedBehind && span.zNear < lookAhead)
            seen.push_back(span);
    }
    return seen;
}

}  // namespace app
