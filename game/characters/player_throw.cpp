#include <memory>
#include <vector>

#include <glm/geometric.hpp>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/node.h"
#include "engine/core/random.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/bounds.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/characters/player.h"
#include "game/course/barter_goods.h"
#include "game/flow/common.h"
#include "game/props/freeze_when_left_behind.h"
#include "game/props/ragdoll.h"

namespace game {

namespace {

/// Seconds a thrown item spends on "NoCollison" before the runner can run into it.
constexpr float kThrowNoCollisionTime = 0.2f;
/// Throw speed over the runner's speed: a figure flies twice as fast as other goods.
constexpr float kThrowFactor = 1.5f;
constexpr float kFigureThrowFactor = 3.0f;
/// Mass of a thrown figure's handle.
constexpr float kFigureHandleMass = 100.0f;
/// Goods levels handled apart when thrown: the figure, and the one left beside the course.
constexpr int kFigureGoodsLevel = 1;
constexpr int kStayOnCourseGoodsLevel = 5;

/// One convex hull round every drawn part of a thrown item, in the item's own frame. A hull per
/// part made the robot a compound of 28 hulls on the road's triangles, which jittered and never
/// slept; one hull lands, rolls and comes to rest like the item's outline, as the parts did.
void addThrownShape(engine::SceneObject& item) {
    const engine::Node& frame = item.node();
    std::vector<engine::Vec3> points;
    for (engine::MeshRenderer* renderer : item.getComponentsInChildren<engine::MeshRenderer>()) {
        const auto* filter = renderer->sceneObject().getComponent<engine::MeshFilter>();
        if (!filter || !filter->sharedMesh())
            continue;
        // The corners of each part's box: a hull with flat faces that lies still on the road,
        // where the curved surfaces of balls and cylinders kept it rocking on the triangles.
        const engine::Bounds own = filter->sharedMesh()->bounds();
        const engine::Node& part = renderer->node();
        for (int corner = 0; corner < 8; ++corner) {
            const engine::Vec3 pick((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                    (corner & 4) ? 1.0f : -1.0f);
            points.push_back(
                frame.inverseTransformPoint(part.transformPoint(own.center + pick * own.extents)));
        }
    }
    if (points.empty())
        return;
    auto outline = std::make_shared<engine::Mesh>();
    outline->setName(item.name() + " outline");
    outline->setPositions(std::move(points));
    outline->recalculateBounds();
    auto& collider = item.addComponent<engine::MeshCollider>();
    collider.setSharedMesh(std::move(outline));
    collider.setConvex(true);
}

}  // namespace

void Player::ThrowAway(BarterGoods& goods) {
    engine::SceneObject& item = goods.sceneObject();
    engine::Rigidbody* body = item.getComponent<engine::Rigidbody>();
    engine::Ref<Ragdoll> figure;
    float k = kThrowFactor;

    Ragdoll* ragdoll = item.getComponent<Ragdoll>();
    const int id = goods.goodsCfg.id;
    if (id == kStayOnCourseGoodsLevel) {
        item.node().setParent(node().parent(), true);
    } else if (id == kFigureGoodsLevel && ragdoll) {
        figure = engine::Ref<Ragdoll>(ragdoll);
        ragdoll->isCanPickUp = false;
        body = nullptr;
        if (ragdoll->handPoint) {
            ragdoll->handPoint->setParent(nullptr, true);
            body = ragdoll->handPoint->sceneObject().getComponent<engine::Rigidbody>();
        }
        if (body)
            body->setMass(kFigureHandleMass);
        k = kFigureThrowFactor;
    } else {
        // Level 1 without a figure is thrown like any other goods.
        item.node().setParent(nullptr, true);
        addThrownShape(item);
    }

    if (body)
        body->setIsKinematic(false);
    else
        body = &item.addComponent<engine::Rigidbody>();
    if (!body->sceneObject().getComponent<FreezeWhenLeftBehind>())
        body->sceneObject().addComponent<FreezeWhenLeftBehind>();

    const int angle = engine().random().range(-45, 45);
    engine::Vec3 heading = node().forward();
    if (glm::length(heading) > 0.0f)
        heading = glm::normalize(heading);
    const engine::Vec3 dir = engine::angleAxis(static_cast<float>(angle), engine::kUp) * heading;
    body->addForce(dir * speed * k, engine::ForceMode::VelocityChange);

    Common::SetLayer(body->sceneObject(), "NoCollison", true);
    engine::Ref<engine::Rigidbody> thrown(body);
    TimingExtensions::Delay(*this, kThrowNoCollisionTime, [thrown, figure] {
        if (thrown)
            Common::SetLayer(thrown->sceneObject(), "Default", true);
        if (figure)
            figure->isCanPickUp = true;
    });
    body->setCollisionDetectionMode(engine::CollisionDetectionMode::ContinuousSpeculative);

    SetBlend(0.0f);
    TimingExtensions::Delay(*this, 0.0f, [this] { HideDoorOnLevel(); });
    holdBarterGoods = nullptr;
}

}  // namespace game
