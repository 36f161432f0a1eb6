#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/command_line.h"
#include "app/hazards_ahead.h"
#include "app/level_doors.h"
#include "app/person_hand.h"
#include "engine/core/components_below.h"
#include "engine/core/math.h"
#include "engine/input/input_source.h"
#include "engine/ui/button.h"

namespace engine {
class Button;
class Engine;
}  // namespace engine

namespace game {
class Door;
class Player;
}  // namespace game

namespace app {

/// The built-in player: one finger at the screen, used the way a person uses it. It touches to
/// start the run, drags toward the doorway its policy picks whenever a door stands ahead, touches
/// again when the runner has been stopped, and presses the button of a panel once it shows. It
/// reads the game as it is on screen and decides on game time only, so one seed and policy give
/// the same run frame for frame. Its finger is placed in reference units (engine::TouchSpace) on
/// a portrait phone's layout whatever the screen, so the run is also the same on every screen
/// size.
class Autoplay : public engine::InputSource {
  public:
    /// Fastest drag, in reference units per frame.
    static constexpr float kMaxDragPerFrame = 40.0f;
    /// Seconds between something showing (a new scene, a stopped runner, a panel button) and
    /// acting on it.
    static constexpr double kReactionSeconds = 0.5;
    /// The finger's height, as a share of the reference layout's height.
    static constexpr float kFingerHeightShare = 0.3f;
    /// How far down the road (units) the person policy notices thorns and crates: a little over
    /// a second of running.
    static constexpr float kPersonLookAhead = 10.0f;
    /// How wide (units, either side of the runner's middle) the person policy passes them.
    static constexpr float kPersonClearance = 0.6f;

    Autoplay(engine::Engine& engine, AutoplayPolicy policy);

    void feed(std::int64_t frame, double time, engine::Input& input) override;

    /// The doorway `policy` takes among doorways offering goods of `levels` (left first). Better:
    /// the highest level, the leftmost of equals; Worse: the lowest, the rightmost of equals, so
    /// that two equal offers still split the policies; Random: `draw(n)`, an index below n;
    /// Person: as Better (a yellow door, which hides the better side, its caller treats as
    /// Random).
    static std::size_t chooseDoorway(AutoplayPolicy policy, const std::vector<int>& levels,
                                     const std::function<int(int)>& draw);

  private:
    void startOver(engine::Input& input, double time);
    /// True while a panel is up; presses its button once it has been seen long enough.
    bool handlePanel(double time);
    /// The sideways model position wanted now, or nothing to keep the finger still.
    std::optional<float> steeringTarget();
    /// Where the person policy means to be: the doorway's position, or the runner's own, moved
    /// clear of the thorns and crates it sees ahead; nothing when neither asks for a move.
    std::optional<float> personIntention(const game::Player& player, std::optional<float> doorway);
    void steer(engine::Input& input, double time);
    void touch(engine::Input& input);
    void lift(engine::Input& input);

    engine::Engine& engine_;
    AutoplayPolicy policy_;
    int sceneLoads_ = -1;
    bool touching_ = false;
    engine::Vec2 finger_{0.0f, 0.0f};
    /// No touch before this game time.
    double touchAllowedAt_ = 0.0;
    /// When the runner was first seen stopped mid-run; negative while it runs.
    double stoppedSince_ = -1.0;

    LevelDoors levelDoors_;
    HazardsAhead hazards_;
    PersonHand hand_;
    const game::Door* chosenDoor_ = nullptr;
    std::vector<int> chosenOffers_;
    /// The offers of the door being looked at, kept only to spare a new list every frame.
    std::vector<int> offersSeen_;
    std::size_t chosenDoorway_ = 0;

    const engine::Button* seenButton_ = nullptr;
    engine::ComponentsBelow<engine::Button> panelButtons_;
    double buttonSeenAt_ = 0.0;
};

}  // namespace app
