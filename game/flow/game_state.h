#pragma once

namespace game {

/// The controller's state of one play.
enum class GameState : int { None = 0, Ready = 1, Gaming = 2, End = 3 };

}  // namespace game
