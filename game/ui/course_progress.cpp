#include "game/ui/course_progress.h"

#include <algorithm>

#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/path/path_creator.h"
#include "engine/kits/path/vertex_path.h"
#include "game/characters/player.h"
#include "game/flow/game_controller.h"

namespace game {

namespace {

/// The runner has met the gate, or has gone past riding: the finish took over.
bool reachedTheWall(const Player& player) {
    switch (player.GetState()) {
        case Player::State::Gliding:
        case Player::State::JumpUp:
        case Player::State::Win:
        case Player::State::Boarding:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool CourseProgress::shown() const {
    return bar && bar->sceneObject().activeSelf();
}

std::optional<CourseProgress::Course> CourseProgress::findCourse(const Player& player) const {
    const engine::PathCreator* path = player.RoadPath();
    const engine::SceneObject* wall = scene().findWithTag("Wall");
    if (!path || !wall)
        return std::nullopt;
    const float gate = path->path().getClosestDistanceAlongPath(wall->node().position());
    const float start = player.Distance();
    // A gate at or behind the start leaves nothing to show.
    if (gate <= start)
        return std::nullopt;
    return Course{start, gate};
}

void CourseProgress::update() {
    const GameController* game = GameController::ins.get();
    const Player* player = game ? game->player.get() : nullptr;
    if (!player) {
        show(false);
        return;
    }
    if (!course_)
        course_ = findCourse(*player);
    // The finish's own states come and go (the runner stands at the stand, it swings); once
    // the wall was met the bar stays gone for the rest of the level.
    passedTheWall_ = passedTheWall_ || reachedTheWall(*player);
    if (!course_ || passedTheWall_) {
        show(false);
        return;
    }
    progress_ = std::clamp((player->Distance() - course_->start) / (course_->gate - course_->start),
                           0.0f, 1.0f);
    if (fill)
        fill->setFillAmount(progress_);
    show(progress_ < 1.0f);
}

void CourseProgress::show(bool shown) {
    if (bar && bar->sceneObject().activeSelf() != shown)
        bar->sceneObject().setActive(shown);
}

}  // namespace game
