#pragma once

namespace engine {
class ComponentRegistry;
class ContentLibrary;
class Engine;
}  // namespace engine

namespace app {

/// Registers every component type (engine and game) and resource loader, opens the content
/// folder for the engine and makes it reachable from game code. `registry` and `library` must
/// outlive the engine's use of them. Throws ContentError for a bad project file.
void installGame(engine::Engine& engine, engine::ComponentRegistry& registry,
                 engine::ContentLibrary& library);

}  // namespace app
