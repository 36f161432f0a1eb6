/*
 * Connects an engine to a content folder so that scenes can be loaded by name, each load fetching
 * a template through the library and instantiating its roots.
 */
#include "engine/assets/open_content.h"

#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/project_settings.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"

namespace engine {

void openContent(Engine& engine, ContentLibrary& library, const ComponentRegistry& registry) {
    // Runs first, so a bad project file throws before the template loader is added.
    loadProjectSettings(library, engine.layers());
    addTemplateLoader(library, registry, engine.layers());
    setContentSceneLoader(engine, library);
}

void setContentSceneLoader(Engine& engine, ContentLibrary& library) {
    engine.setSceneLoader([&library](Scene& scene, const std::string& name) {
        instantiateAll(*library.load<Template>(name), scene);
    });
}

}  // namespace engine
