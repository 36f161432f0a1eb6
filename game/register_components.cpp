#include "game/register_components.h"

namespace game {
void registerComponents(engine::ComponentRegistry& /*registry*/) {}
}  // namespace game
