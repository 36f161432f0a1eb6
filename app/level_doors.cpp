#include "app/level_doors.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "game/course/door.h"
#include "game/course/level.h"

namespace app {

using game::Door;
using game::Level;

void LevelDoors::refresh(engine::Engine& engine) {
    if (engine.sceneLoadCount() == sceneLoads_ && level_)
        return;
    sceneLoads_ = engine.sceneLoadCount();
    level_ = engine.scene().findObjectOfType<Level>(true);
    doors_.clear();
    if (level_)
        for (Door* door : level_->sceneObject().getComponentsInChildren<Door>(true))
            doors_.emplace_back(door);
}

Level* LevelDoors::level() const {
    return level_.get();
}

std::vector<Door*> LevelDoors::doors() const {
    std::vector<Door*> alive;
    alive.reserve(doors_.size());
    for (const engine::Ref<Door>& door : doors_)
        if (door)
            alive.push_back(door.get());
    return alive;
}

}  // namespace app
