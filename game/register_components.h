#pragma once

namespace engine {
class ComponentRegistry;
}

namespace game {
/// Registers every game component type with the content loader's registry; the app calls it once.
void registerComponents(engine::ComponentRegistry& registry);
}  // namespace game
