#pragma once

#include "engine/core/component.h"

/// Base of every runner in a level: the actor state and its entry actions.
class Actor : public engine::Component {
public:
    enum class State : int {
        None = 0,
        Running = 1,
        Idle = 2,
        JumpUp = 3,
        Gliding = 4,
        Dead = 5,
        Win = 6,
        Behit = 7,
        Attack = 8,
        Boarding = 9,
    };
    enum class UpperBodyState : int { Attack = 0, Idle = 1 };

    State m_state = State::None;

    /// Changes the actor state; a request for the current state does nothing.
    virtual void SetState(State state);
    State GetState() const { return m_state; }
    /// Shows or hides the runner (and its name label).
    virtual void SetVisible(bool visible);
};
