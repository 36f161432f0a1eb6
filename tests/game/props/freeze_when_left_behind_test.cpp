// Thrown goods and cut pieces the camera has left behind stop costing physics time.
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/props/freeze_when_left_behind.h"

using namespace game;

namespace {

using engine::SceneObject;
using engine::Vec3;

TEST(FreezeWhenLeftBehindTest, OnlyPiecesFarBehindTheCamerasHeadingAreFrozen) {
    const struct {
        const char* name;
        float cameraYaw;  // degrees; 0 looks along +Z, down the road
        Vec3 piece;
        bool frozen;
    } cases[] = {
        {"ahead", 0, {0, 0, 20}, false},
        {"behind, but near", 0, {3, 0, -9}, false},
        {"far behind", 0, {3, 0, -11}, true},
        {"far to the side is not behind", 0, {40, 0, 0}, false},
        {"behind a camera that turned round", 180, {0, 0, 20}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Engine engine;
        engine::PhysicsWorld::of(engine);
        engine::Scene& scene = engine.scene();
        SceneObject& eye = scene.createObject("Main Camera");
        eye.setTag("MainCamera");
        // Looking down at the road from above, as the game's camera does.
        eye.node().setPosition({0, 6, 0});
        eye.node().setEulerAngles({30, c.cameraYaw, 0});
        eye.addComponent<engine::Camera>();

        SceneObject& piece = scene.createObject("piece");
        piece.node().setPosition(c.piece);
        piece.addComponent<engine::BoxCollider>();
        auto& body = piece.addComponent<engine::Rigidbody>();
        body.setUseGravity(false);
        body.setVelocity({0, 0, 1});  // still sliding: only being left behind freezes it
        auto& freeze = piece.addComponent<FreezeWhenLeftBehind>();
        for (int i = 0; i < 3; ++i)
            engine.tick(engine::Time::kFixedDeltaTime);
        EXPECT_EQ(body.isSleeping(), c.frozen);
        EXPECT_EQ(freeze.enabled(), !c.frozen) << "a frozen piece is not looked at again";
    }
}

}  // namespace
