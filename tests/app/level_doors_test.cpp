// The autoplay summary counts a door as passed once every doorway trigger of it is off; the
// triggers are kept between frames, so each change below must count in the very next look.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "app/level_doors.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "game/course/door.h"
#include "game/course/doorway_info.h"
#include "game/course/level.h"

namespace {

using engine::BoxCollider;
using engine::SceneObject;

/// A level with one door of two doorways, each with its trigger. The level stays switched off,
/// so no hook of the game runs; the summary looks at switched-off doors too.
struct OneDoorLevel {
    OneDoorLevel() {
        level.setActive(false);
        level.addComponent<game::Level>();
        door = &doorObject.addComponent<game::Door>();
        for (SceneObject* doorway : {&left, &right}) {
            doorway->addComponent<BoxCollider>();
            game::DoorwayInfo info;
            info.transform = &doorway->node();
            door->doorwayInfos.push_back(info);
        }
        doors.refresh(engine);
    }
    SceneObject& doorway(const char* name) {
        return engine.scene().createObject(name, &doorObject.node());
    }

    engine::Engine engine;
    SceneObject& level = engine.scene().createObject("level");
    SceneObject& doorObject = engine.scene().createObject("door", &level.node());
    SceneObject& left = doorway("doorwayLeft");
    SceneObject& right = doorway("doorwayRight");
    game::Door* door = nullptr;
    app::LevelDoors doors;
};

TEST(LevelDoors, APassedDoorIsCountedAsTheTriggersChange) {
    OneDoorLevel l;
    ASSERT_EQ(l.doors.passedCount(l.engine), 0);
    const struct {
        const char* what;
        std::function<void()> change;
        int passed;
    } steps[] = {
        {"one trigger off", [&] { l.left.getComponent<BoxCollider>()->setEnabled(false); }, 0},
        {"both off", [&] { l.right.getComponent<BoxCollider>()->setEnabled(false); }, 1},
        {"one back on", [&] { l.right.getComponent<BoxCollider>()->setEnabled(true); }, 0},
        {"the live trigger replaced by a switched-off one",
         [&] {
             l.engine.scene().destroyImmediate(*l.right.getComponent<BoxCollider>());
             l.right.addComponent<BoxCollider>().setEnabled(false);
         },
         1},
        {"a trigger gone", [&] { l.engine.scene().destroy(*l.left.getComponent<BoxCollider>()); },
         0},
        {"the doorway swapped for one whose trigger is off",
         [&] {
             SceneObject& other = l.doorway("doorwayLeft2");
             other.addComponent<BoxCollider>().setEnabled(false);
             l.door->doorwayInfos[0].transform = &other.node();
         },
         1},
        {"a third doorway, still open",
         [&] {
             SceneObject& third = l.doorway("doorwayMiddle");
             third.addComponent<BoxCollider>();
             game::DoorwayInfo info;
             info.transform = &third.node();
             l.door->doorwayInfos.push_back(info);
         },
         0},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(l.doors.passedCount(l.engine), step.passed) << step.what;
    }
}

}  // namespace
