/*
 * Plays each layout in a fresh engine and collects the bytes its physics world passes to a write
 * callback during the first frames. The layout is chosen through the shared user model before the
 * scene loads, and the game controller then tells which one really loaded. The results are joined
 * into one map of names to bytes for the caller to write out.
 */
#include "tools/road_shapes/road_shape_bake.h"

#include <stdexcept>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/core/engine.h"
#include "engine/physics/baked_shape_files.h"
#include "engine/physics/physics_world.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"

namespace tools {

namespace {

/// Frames enough for the level to load, its road to be built and the first physics step to
/// build the road's collider.
constexpr int kFrames = 4;

/// What one play of `layout` bakes.
std::map<std::string, std::string> bakeLayout(const std::filesystem::path& contentDir, int layout) {
    // Declared before the engine so that it outlives it: the write callback below holds a
    // reference to it.
    std::map<std::string, std::string> files;
    engine::Engine engine;
    engine::ComponentRegistry registry;
    engine::ContentLibrary library(contentDir);
    game::UserModel::Configure(nullptr, &engine.random());
    game::UserModel::ResetInstance();
    game::UserModel::Instance().SetRandomLevelId(layout);
    app::installGame(engine, registry, library);
    engine::BakedShapeFiles bake;
    bake.write = [&files](const std::string& name, const std::string& bytes) {
        files[name] = bytes;
    };
    // Must be in place before the scene loads, or meshes built early would be missed.
    engine::PhysicsWorld::of(engine).setBakedShapeFiles(std::move(bake));
    engine.loadSceneNow("GameScene");
    for (int i = 0; i < kFrames; ++i)
        engine.tick(1.0f / 60.0f);
    // 0 means no controller and matches no layout, since they count from 1.
    const int loaded = game::GameController::ins ? game::GameController::ins->LoadedLayout() : 0;
    game::UserModel::ResetInstance();
    if (loaded != layout)
        throw std::runtime_error("layout " + std::to_string(layout) + " did not load");
    if (files.empty())
        throw std::runtime_error("layout " + std::to_string(layout) +
                                 " built no triangle mesh in its first frames");
    return files;
}

}  // namespace

std::map<std::string, std::string> bakeRoadShapes(const std::filesystem::path& contentDir) {
    std::map<std::string, std::string> all;
    // merge keeps the first entry when two layouts bake the same name.
    for (int layout = 1; layout <= game::GameController::LevelCount; ++layout)
        all.merge(bakeLayout(contentDir, layout));
    return all;
}

}  // namespace tools
