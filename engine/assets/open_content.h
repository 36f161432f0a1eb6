#pragma once

namespace engine {

class ComponentRegistry;
class ContentLibrary;
class Engine;

/// Opens the library's folder for the engine: applies `project.json` to the engine's layer
/// table, lets the library load templates and scenes (`load<Template>`), and sets the engine's
/// scene loader. `library` and `registry` must outlive the engine's use of them. Throws
/// ContentError for a bad project file.
void openContent(Engine& engine, ContentLibrary& library, const ComponentRegistry& registry);

/// Makes `engine.loadScene(name)` build every root of `<content>/<name>.json` (loaded through
/// `library.load<Template>`, so the library needs the template loader). A bad scene throws
/// ContentError out of the load and creates nothing.
void setContentSceneLoader(Engine& engine, ContentLibrary& library);

}  // namespace engine
