#include "game/characters/actor.h"

#include "engine/core/scene_object.h"

void Actor::SetState(State state) {
    if (state == m_state) return;
    // The base never enters Gliding; the player has its own way in.
    if (state == State::Gliding) return;
    m_state = state;
}

void Actor::SetVisible(bool visible) { sceneObject().setActive(visible); }
