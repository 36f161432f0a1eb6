#include "app/hazards_ahead.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <optional>

#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/scene_object.h"
#include "engine/kits/path/vertex_path.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_shape.h"
#include "game/course/level.h"

namespace app {

namespace {

/// A hazard whose far edge is this far behind the runner (units) is passed.
constexpr float kPassedBehind = 0.5f;
/// How much further (units) than the look-ahead a hazard may seem in a straight line to be
/// measured along the road: a bend brings it nearer along the road than it looks.
constexpr float kBendMargin = 3.0f;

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

std::vector<HazardSpan> HazardsAhead::seenFrom(const engine::Node& frame,
                                               const engine::VertexPath* road, float distance,
                                               float lookAhead) const {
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
        std::array<engine::Vec3, 8> corners;
        std::size_t k = 0;
        for (const float sx : {-1.0f, 1.0f})
            for (const float sy : {-1.0f, 1.0f})
                for (const float sz : {-1.0f, 1.0f})
                    corners[k++] = node.transformPoint(
                        shape.center + engine::Vec3(sx * half->x, sy * half->y, sz * half->z));
        const auto spanIn = [&](const auto& toLocal, float ahead) {
            constexpr float kFar = std::numeric_limits<float>::max();
            HazardSpan span{kFar, -kFar, kFar, -kFar};
            for (const engine::Vec3& corner : corners) {
                const engine::Vec3 p = toLocal(corner);
                span.xMin = std::min(span.xMin, p.x);
                span.xMax = std::max(span.xMax, p.x);
                span.zNear = std::min(span.zNear, p.z + ahead);
                span.zFar = std::max(span.zFar, p.z + ahead);
            }
            return span;
        };
        HazardSpan span =
            spanIn([&](const engine::Vec3& p) { return frame.inverseTransformPoint(p); }, 0.0f);
        const float margin = road ? kBendMargin : 0.0f;
        if (span.zFar <= -kPassedBehind - margin || span.zNear >= lookAhead + margin)
            continue;
        if (road && road->length() > 0.0f) {
            const float at = road->getClosestDistanceAlongPath(node.position());
            const engine::Vec3 middle = road->getPointAtDistance(at);
            const engine::Quat turn = glm::inverse(road->getRotationAtDistance(at));
            span =
                spanIn([&](const engine::Vec3& p) { return turn * (p - middle); }, at - distance);
        }
        if (span.zFar > -kPassedBehind && span.zNear < lookAhead)
            seen.push_back(span);
    }
    return seen;
}

}  // namespace app
