// Content files: any bytes as a template or scene read with the game's components, then built
// into a fresh engine's scene and run headless for a few frames. Content that parses must build
// and run: the parser promises that instantiating cannot fail on content.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_error.h"
#include "engine/assets/content_library.h"
#include "engine/assets/instantiate.h"
#include "engine/assets/template.h"
#include "engine/assets/template_parser.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"

using namespace game;

namespace {

constexpr int kFrames = 5;
constexpr float kFrame = 1.0f / 60.0f;

// The game's content folder, so names in the input reach real materials and templates.
struct Game {
    engine::Engine engine;
    engine::ComponentRegistry registry;
    engine::ContentLibrary library{HR_CONTENT_DIR};

    Game() {
        UserModel::Configure(nullptr, &engine.random());
        UserModel::ResetInstance();
        app::installGame(engine, registry, library);
    }
    ~Game() {
        engine.scene().destroyAll();
        engine.scene().flushDestroyed();
        GameController::ins = nullptr;
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Game game;
    engine::Template parsed;
    try {
        parsed = engine::parseTemplate(text, "fuzz.json", game.registry, game.engine.layers(),
                                       &game.library);
    } catch (const engine::ContentError&) {
        return 0;
    }
    engine::instantiateAll(parsed, game.engine.scene());
    for (int i = 0; i < kFrames; ++i)
        game.engine.tick(kFrame);
    return 0;
}
