/*
 * Sets up headless plays of the game for tests, steps them and reads back what happened. A
 * PlaySession wires up its engine in the constructor, load() installs the game and opens the
 * scene, and frames() advances it in fixed steps, so load() has to come before any stepping or
 * player lookup. State snapshots are taken from the live scene, while events are parsed back from
 * the log file. The profile and the controller are shared by the whole program, so sessions must
 * follow one another, not overlap.
 */
#include "tests/play/play_session.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <set>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "app/install_game.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/kits/analytics.h"
#include "engine/kits/event_log.h"
#include "engine/physics/collider.h"
#include "engine/tween/tween_manager.h"
#include "game/course/door.h"
#include "game/flow/game_controller.h"
#include "game/flow/profile_gold.h"
#include "game/flow/user_model.h"

using namespace game;

namespace play {

namespace fs = std::filesystem;

namespace {

// The process id keeps test programs running side by side apart, and the counter does the same
// within one program: process 4711 gets `stem_4711_0`, then `stem_4711_1`. Nothing is created on
// disk here.
fs::path uniqueTempPath(const std::string& stem) {
    static std::atomic<int> counter{0};
    return fs::temp_directory_path() /
           (stem + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
}

/// Links every entry of `from` into `into`, except the names already there.
void linkEntries(const fs::path& from, const fs::path& into) {
    for (const fs::directory_entry& entry : fs::directory_iterator(from)) {
        const fs::path target = into / entry.path().filename();
        // symlink_status looks at the link itself, so a name held by a dangling link counts as
        // taken too. Whole entries are skipped: a folder linked first hides a later folder of the
        // same name, and their contents are not merged.
        if (fs::exists(fs::symlink_status(target)))
            continue;
        if (entry.is_directory())
            fs::create_directory_symlink(entry.path(), target);
        else
            fs::create_symlink(entry.path(), target);
    }
}

struct TestContent {
    fs::path dir;
    TestContent() : dir(uniqueTempPath("hr_play_content")) {
        fs::create_directories(dir);
        // The test files first, so the game's own files of the same names stay out.
        linkEntries(fs::path(HR_FIXTURES_DIR) / "play" / "content", dir);
        linkEntries(fs::path(HR_SOURCE_DIR) / "content", dir);
    }
    // remove_all deletes the links without following them, so the folders they point to keep their
    // files. The error code overload keeps a failed cleanup from throwing out of the destructor.
    ~TestContent() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

const fs::path& testContentDir() {
    static const TestContent content;
    return content.dir;
}

// The temporary stream closes at the end of its statement, so the profile is complete on disk
// before a session can open it. Layout 3, for example, writes levelId1 as 2 and randomLevelId0 as
// 3.
PlaySession::Options shippedLayoutSession(const fs::path& dataDir, int layout, std::uint64_t seed,
                                          std::optional<fs::path> eventsFile) {
    // The level before the layout's first is won, and the layout is the one drawn for it.
    std::ofstream(dataDir / "settings.json")
        << R"({"levelId1": )" << layout - 1 << R"(, "randomLevelId0": )" << layout << "}";
    return {.seed = seed,
            .dataDir = dataDir,
            .eventsFile = std::move(eventsFile),
            .contentDir = fs::path(HR_SOURCE_DIR) / "content"};
}

ScratchDir::ScratchDir() : path_(uniqueTempPath("hr_play")) {
    fs::create_directories(path_);
}

ScratchDir::~ScratchDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

PlaySession::PlaySession(const Options& options) {
    // Seeded before anything is set up, as UserModel is handed this same generator below and a run
    // must repeat for the same seed.
    engine.random().seed(options.seed);
    if (options.eventsFile)
        engine.addSystem(std::make_unique<engine::EventLog>(engine, *options.eventsFile));
    else
        engine.addSystem(std::make_unique<engine::EventLog>(engine));
    settings_ = &engine.addSystem(std::make_unique<engine::SettingsService>(options.dataDir));
    engine.addSystem(std::make_unique<engine::Analytics>(
        std::make_unique<engine::JsonLinesAnalyticsSink>(options.dataDir / "analytics.jsonl")));
    engine::TweenManager::of(engine);
    UserModel::Configure(&settings_->store(), &engine.random());
    UserModel::ResetInstance();
    reportRecoveredReward(engine);
    library_ = std::make_unique<engine::ContentLibrary>(options.contentDir);
}

// The scene is emptied while the profile is still configured. The shared pointers are cleared
// last, since they would otherwise outlive the engine and settings store they point into.
PlaySession::~PlaySession() {
    engine.scene().destroyAll();
    engine.scene().flushDestroyed();
    GameController::ins = nullptr;
    UserModel::ResetInstance();
    UserModel::Configure(nullptr, nullptr);
}

void PlaySession::load() {
    app::installGame(engine, registry_, *library_);
    engine.loadSceneNow("GameScene");
}

void PlaySession::frames(int n) {
    for (int i = 0; i < n; ++i)
        engine.tick(kFrame);
}

// The condition is first asked after one frame, so one that already holds still costs a frame.
// With `maxFrames` 0 it is not asked at all and the result is false.
bool PlaySession::runUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        frames(1);
        if (done())
            return true;
    }
    return false;
}

// A file that cannot be opened gives an empty list, while a line that is not valid JSON throws.
std::vector<nlohmann::json> readEvents(const fs::path& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);)
        events.push_back(nlohmann::json::parse(line));
    return events;
}

std::vector<nlohmann::json> eventsOfType(const fs::path& file, std::string_view type) {
    std::vector<nlohmann::json> found;
    for (nlohmann::json& e : readEvents(file))
        if (e["type"] == type)
            found.push_back(std::move(e));
    return found;
}

Player& PlaySession::player() {
    engine::SceneObject* tagged = engine.scene().findWithTag("Player");
    if (!tagged || !tagged->getComponent<Player>())
        throw std::logic_error("the test scene has no player");
    return *tagged->getComponent<Player>();
}

Level* PlaySession::level() {
    return engine.scene().findObjectOfType<Level>(true);
}

RunState stateOf(PlaySession& session) {
    const Player& player = session.player();
    RunState s;
    s.frame = session.engine.time().frameCount();
    s.distance = player.Distance();
    s.modelX = player.ModelTf() ? player.ModelTf()->localPosition().x : 0.0f;
    const BarterGoods* goods = player.GetBarterGoodsInHand();
    s.goodsInHand = goods ? goods->goodsCfg.id : 0;
    if (const Level* level = session.level()) {
        for (const Door* door : level->sceneObject().getComponentsInChildren<Door>(true)) {
            // A door counts once, and only when all its doorways have their collider off: one off
            // and one still on adds 0. A door without doorways, or a doorway lacking its transform
            // or collider, counts as not passed.
            bool passed = !door->doorwayInfos.empty();
            for (const DoorwayInfo& info : door->doorwayInfos) {
                const engine::Collider* c =
                    info.transform ? info.transform->sceneObject().getComponent<engine::Collider>()
                                   : nullptr;
                passed = passed && c && !c->enabled();
            }
            s.doorsPassed += passed ? 1 : 0;
        }
    }
    return s;
}

void PrintTo(const RunState& s, std::ostream* out) {
    *out << "{frame " << s.frame << ", distance " << s.distance << ", model x " << s.modelX
         << ", goods " << s.goodsInHand << ", doors passed " << s.doorsPassed << "}";
}

}  // namespace play
