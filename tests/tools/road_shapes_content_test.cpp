/*
 * Holds the committed road bakes to the code from both sides. One test runs the bake in memory and
 * compares names and bytes with the files on disk, in both directions, so missing, changed and
 * leftover files each show up. The other plays the scene once per layout in a fresh engine and
 * reads the physics cache's counters to see where the edge map came from. Both take content from
 * the source tree through HR_SOURCE_DIR.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/core/engine.h"
#include "engine/physics/physics_world.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "tools/road_shapes/road_shape_bake.h"

// The committed files in content/Physics/ are the tool's output for the shipped layouts, and a
// play of each layout reads its road's edge map from them instead of computing it.

namespace {

constexpr const char* kRerun =
    "stale: run `cmake --build build --target bake-road-shapes-content` (or "
    "build/tools/road_shapes/bake-road-shapes content) after a road or layout change";

std::filesystem::path contentDir() {
    return std::filesystem::path(HR_SOURCE_DIR) / "content";
}

std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(RoadShapesContentTest, ShippedBakesAreWhatTheToolBakesNow) {
    const std::map<std::string, std::string> baked = tools::bakeRoadShapes(contentDir());
    EXPECT_EQ(baked.size(), static_cast<std::size_t>(game::GameController::LevelCount))
        << "one road per layout";
    std::set<std::string> expected;
    for (const auto& [name, bytes] : baked) {
        expected.insert(name);
        const std::filesystem::path file = contentDir() / name;
        // A file that cannot be opened reads as an empty string, so existence is asserted first
        // and a missing bake is reported as missing, not as different.
        ASSERT_TRUE(std::filesystem::exists(file))
            << "content/" << name << " is missing; " << kRerun;
        EXPECT_TRUE(readFile(file) == bytes) << "content/" << name << " differs; " << kRerun;
    }
    // The loop above finds only absent or changed files; this one goes through the folder itself
    // to catch bakes left over from a removed or renamed road.
    const std::filesystem::path folder = contentDir() / tools::kBakedShapesFolder;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        const std::string name =
            std::string(tools::kBakedShapesFolder) + "/" + entry.path().filename().string();
        EXPECT_TRUE(expected.count(name))
            << "content/" << name << " belongs to no layout; " << kRerun;
    }
}

TEST(RoadShapesContentTest, EveryLayoutReadsItsRoadAndComputesNone) {
    for (int layout = 1; layout <= game::GameController::LevelCount; ++layout) {
        SCOPED_TRACE("layout " + std::to_string(layout));
        engine::Engine engine;
        engine::ComponentRegistry registry;
        engine::ContentLibrary library(contentDir());
        game::UserModel::Configure(nullptr, &engine.random());
        game::UserModel::ResetInstance();
        // The layout is set before the scene loads, and LoadedLayout below confirms that this
        // choice was the one used.
        game::UserModel::Instance().SetRandomLevelId(layout);
        app::installGame(engine, registry, library);
        engine.loadSceneNow("GameScene");
        for (int i = 0; i < 4; ++i)
            engine.tick(1.0f / 60.0f);
        ASSERT_TRUE(game::GameController::ins);
        EXPECT_EQ(game::GameController::ins->LoadedLayout(), layout);
        EXPECT_EQ(engine::PhysicsWorld::of(engine).shapeCacheStats().edgeMapsRead, 1u) << kRerun;
        // The user model is a singleton that was configured with this engine's random source, so
        // it is reset before the engine is destroyed at the end of the pass.
        game::UserModel::ResetInstance();
    }
}

}  // namespace
