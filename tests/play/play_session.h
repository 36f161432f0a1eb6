#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/settings_service.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "engine/input/input_source.h"
#include "game/characters/player.h"
#include "game/course/level.h"

namespace play {

using namespace game;

/// Seconds per frame of every headless run, as the executable uses.
constexpr float kFrame = 1.0f / 60.0f;

/// The game's content folder with the test scene, test course (as layout 1), test goods, door
/// materials and effect laid over it: a folder of links made once per test program.
const std::filesystem::path& testContentDir();

/// A fresh, empty folder for one test's files, removed with the object.
class ScratchDir {
  public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

/// Options for a play of the shipped content whose first level is layout `layout` (1 to 4):
/// writes a profile into `dataDir` that is on that layout's level.
/// One headless play set up the way the executable sets it up: seed, event log, settings store
/// and analytics in `dataDir`, tweens, then (optionally) an input source, then the content and
/// "GameScene". The profile is fresh, so layout 1 (the test course) is played.
class PlaySession {
  public:
    struct Options {
        std::uint64_t seed = 1;
        std::filesystem::path dataDir;
        std::optional<std::filesystem::path> eventsFile;
        std::filesystem::path contentDir = testContentDir();
    };

    explicit PlaySession(const Options& options);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    /// Adds an input source before the scene loads (as --input does).
    template <class T>
    T& addSource(std::unique_ptr<T> source) {
        return engine::Input::of(engine).addSource(std::move(source));
    }
    /// Registers everything and loads "GameScene"; the first frame has not run yet.
    void load();
    /// Runs `n` frames of kFrame seconds.
    void frames(int n);
    /// Runs frames until `done` holds (checked after each frame); false after `maxFrames`.
    bool runUntil(const std::function<bool()>& done, int maxFrames);

    Player& player();
    Level* level();

    engine::Engine engine;

  private:
    engine::ComponentRegistry registry_;
    std::unique_ptr<engine::ContentLibrary> library_;
    engine::SettingsService* settings_ = nullptr;
};

/// Options for a play of the shipped content whose first level is on layout `layout` (1 to 4):
/// writes a profile into `dataDir` that stands on that layout's level.
PlaySession::Options shippedLayoutSession(const std::filesystem::path& dataDir, int layout,
                                          std::uint64_t seed,
                                          std::optional<std::filesystem::path> eventsFile = {});

/// Every line of an events file (`--events`), parsed.
std::vector<nlohmann::json> readEvents(const std::filesystem::path& file);
/// The events of one type, in the order written.
std::vector<nlohmann::json> eventsOfType(const std::filesystem::path& file, std::string_view type);

/// What a run looks like in one frame: the comparisons of the replay tests.
struct RunState {
    std::int64_t frame = 0;
    float distance = 0;
    float modelX = 0;
    /// Level of the goods in hand, 0 for empty hands.
    int goodsInHand = 0;
    /// Doors whose doorways the runner has passed (their colliders are off).
    int doorsPassed = 0;
    friend bool operator==(const RunState&, const RunState&) = default;
};
RunState stateOf(PlaySession& session);
/// For test messages.
void PrintTo(const RunState& state, std::ostream* out);

}  // namespace play
