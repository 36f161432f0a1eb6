#include "app/level_doors.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/physics/collider.h"
#include "game/course/door.h"
#include "game/course/doorway_info.h"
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
    doorways_.clear();
    if (level_)
        for (Door* door : level_->sceneObject().getComponentsInChildren<Door>(true))
            doors_.emplace_back(door);
    doorways_.resize(doors_.size());
    hierarchyVersion_ = engine.scene().hierarchyVersion();
}

int LevelDoors::passedCount(engine::Engine& engine) {
    const std::uint64_t version = engine.scene().hierarchyVersion();
    const bool lookAgain = version != hierarchyVersion_;
    hierarchyVersion_ = version;
    int n = 0;
    for (std::size_t i = 0; i < doors_.size(); ++i)
        if (const Door* door = doors_[i].get())
            n += passed(*door, doorways_[i], lookAgain) ? 1 : 0;
    return n;
}

bool LevelDoors::passed(const Door& door, std::vector<Doorway>& cached, bool lookAgain) {
    if (door.doorwayInfos.empty())
        return false;
    // The doors fill their doorways as they start and again when they rise, so a change of
    // doorway counts as a reason to look again as much as a hierarchy change does.
    if (cached.size() != door.doorwayInfos.size()) {
        cached.assign(door.doorwayInfos.size(), {});
        lookAgain = true;
    }
    // Every doorway is brought up to date, even after one that is still open, so none is left
    // with a trigger from before the hierarchy moved.
    bool allClosed = true;
    for (std::size_t i = 0; i < cached.size(); ++i) {
        const engine::Node* node = door.doorwayInfos[i].transform.get();
        Doorway& doorway = cached[i];
        if (lookAgain || doorway.node != node || !doorway.trigger) {
            doorway.node = node;
            doorway.trigger = node ? node->sceneObject().getComponent<engine::Collider>() : nullptr;
        }
        if (!doorway.trigger || doorway.trigger->enabled())
            allClosed = false;
    }
    return allClosed;
}

Level* LevelDoors::level() const {
    return level_.get();
}

}  // namespace app
