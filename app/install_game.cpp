#include "app/install_game.h"

#include <memory>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/content_service.h"
#include "engine/assets/open_content.h"
#include "engine/core/engine.h"
#include "engine/kits/haptics/haptics.h"
#include "engine/kits/register_kits.h"
#include "engine/physics/baked_shape_files.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/register_physics.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/register_render_ui.h"
#include "game/register_components.h"

namespace app {

void installGame(engine::Engine& engine, engine::ComponentRegistry& registry,
                 engine::ContentLibrary& library) {
    engine::registerRenderAndUiComponents(registry);
    engine::registerKitComponents(registry);
    engine::registerPhysicsComponents(registry);
    game::registerComponents(registry);
    engine::addRenderAndUiLoaders(library);
    engine::addKitLoaders(library);
    engine::openContent(engine, library, registry);
    // Services that components reach on their first use are made up front, outside any hook.
    // The roads' edge maps are read from the bakes in content/Physics/, not computed.
    engine::PhysicsWorld::of(engine).setBakedShapeFiles(engine::bakedShapeFilesIn(library.root()));
    engine::TweenManager::of(engine);
    engine::Haptics::of(engine);
    if (!engine::ContentService::find(engine))
        engine.addSystem(std::make_unique<engine::ContentService>(library));
}

}  // namespace app
