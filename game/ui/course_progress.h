#pragma once

#include <optional>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/image.h"

namespace game {

class Player;

/// The thin bar under the level text: how far the runner has ridden from where it started to
/// the finish gate (the trigger tagged "Wall"), as a share of that distance along the course
/// path. Hidden once the runner reaches the wall; it only draws, and changes nothing in the run.
class CourseProgress : public engine::Component {
  public:
    // Scene-set: bar, fill.
    /// The bar's back; its object (with the fill under it) shows and hides.
    engine::Ref<engine::Image> bar;
    /// A horizontally filled image: 0 at the start, 1 at the gate.
    engine::Ref<engine::Image> fill;

    /// Share of the way covered, 0 to 1; 0 until the course is known.
    float progress() const { return progress_; }
    bool shown() const;

    void update() override;

  private:
    /// The distances along the path where the ride starts and where the gate stands, found
    /// once the course is there.
    struct Course {
        float start;
        float gate;
    };
    std::optional<Course> findCourse(const Player& player) const;
    void show(bool shown);

    std::optional<Course> course_;
    bool passedTheWall_ = false;
    float progress_ = 0.0f;
};

}  // namespace game
