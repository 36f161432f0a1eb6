// The gear and the settings panel of the shipped GameScene, pressed with fingers as a person
// would: what the presses change in the run, in the settings file and in the outputs.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/install_game.h"
#include "engine/assets/component_registry.h"
#include "engine/assets/content_library.h"
#include "engine/assets/settings_service.h"
#include "engine/assets/settings_store.h"
#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/haptic_device.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/input/input.h"
#include "engine/kits/haptics/haptics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_pointer.h"
#include "game/flow/game_controller.h"
#include "game/flow/user_model.h"
#include "game/ui/comfort_settings.h"
#include "game/ui/game_ui.h"
#include "game/ui/settings_panel.h"
#include "tests/engine/assets/temp_dir.h"

using namespace game;

namespace {

namespace fs = std::filesystem;

// Length of one tick at 60 frames a second. A tap below lasts two of them, one with the finger
// down and one with it up.
constexpr float kFrame = 1.0f / 60.0f;

// Counts buzzes in an int that belongs to the test, because Haptics takes ownership of the device
// and the test keeps no handle to it. The int has to outlive the last buzz.
class CountingDevice : public engine::HapticDevice {
  public:
    explicit CountingDevice(int& buzzes) : buzzes_(buzzes) {}
    void buzz(float, int) override { ++buzzes_; }

  private:
    int& buzzes_;
};

/// One run of the shipped scene on a data folder; a second one on the same folder is the game
/// started again.
class SceneRun {
  public:
    explicit SceneRun(const fs::path& dataDir) {
        // The settings service comes first because the profile is configured with its store. The
        // reset then drops a profile left by an earlier run, so the next use of UserModel works
        // from this folder. The scene loads only after that, and one tick runs its first frame.
        auto& settings = engine.addSystem(std::make_unique<engine::SettingsService>(dataDir));
        UserModel::Configure(&settings.store(), &engine.random());
        UserModel::ResetInstance();
        app::installGame(engine, registry, library);
        engine::UiPointer::of(engine);
        engine.loadSceneNow("GameScene");
        engine.tick(kFrame);
    }
    ~SceneRun() {
        // The profile is static but points at a store and a random source that belong to this
        // engine. The destructor body runs before the members are destroyed, so the profile is
        // dropped and the pointers cleared while both still exist.
        UserModel::ResetInstance();
        UserModel::Configure(nullptr, nullptr);
    }
    SceneRun(const SceneRun&) = delete;
    SceneRun& operator=(const SceneRun&) = delete;

    SettingsPanel& panel() {
        auto* panel = engine.scene().findObjectOfType<SettingsPanel>(true);
        EXPECT_NE(panel, nullptr);
        return *panel;
    }
    /// A tap (down one frame, up the next) in the middle of `button`.
    void tap(engine::Button& button) {
        // Corners 0 and 2 are diagonally opposite, so their average is the centre: (100, 200) and
        // (300, 260) give (200, 230).
        const auto corners =
            button.sceneObject().getComponent<engine::RectTransform>()->worldCorners();
        const engine::Vec2 middle{(corners[0].x + corners[2].x) / 2.0f,
                                  (corners[0].y + corners[2].y) / 2.0f};
        engine::Input& input = engine::Input::of(engine);
        // The press and the release each get a tick of their own, so the game sees the finger down
        // in one frame and lifted in the next.
        input.pushScreenFinger(0, middle, true);
        engine.tick(kFrame);
        input.pushScreenFinger(0, middle, false);
        engine.tick(kFrame);
    }
    /// A tap low on the road, under the panel's box, where a thumb starts the run.
    void tapRoad() {
        engine::Input& input = engine::Input::of(engine);
        input.pushFinger(0, {540, 250}, true);
        engine.tick(kFrame);
        input.pushFinger(0, {540, 250}, false);
        engine.tick(kFrame);
    }
    // Reads the static controller, so it is usable only once the scene has loaded and set it.
    GameState state() const { return GameController::ins->GetState(); }

    // Declared before the registry and the library, so it is destroyed after them. Tests reach
    // through it for the audio and haptics of this run.
    engine::Engine engine;

  private:
    engine::ComponentRegistry registry;
    engine::ContentLibrary library{HR_SOURCE_DIR "/content"};
};

class SettingsPanelTest : public ::testing::Test {
  protected:
    // Each SceneRun of one test gets this same folder, which is how a second start finds what the
    // first one saved.
    void SetUp() override { dir = scratch.path(); }
    // A fresh folder per run, so two runs at once never clear each other's files.
    const testing_files::TempDir scratch{"hr-settings-panel"};
    fs::path dir;
};

TEST_F(SettingsPanelTest, TheGearOpensThePanelWithoutStartingTheRun) {
    SceneRun run(dir);
    SettingsPanel& panel = run.panel();
    ASSERT_TRUE(panel.openButton);
    EXPECT_FALSE(panel.isOpen());

    run.tap(*panel.openButton);
    EXPECT_TRUE(panel.isOpen());
    EXPECT_EQ(run.state(), GameState::None) << "the press on the gear is not the first touch";

    // The same touch as the last one in this test. Only the open panel differs, so the state
    // staying at None shows that the panel holds the press back.
    run.tapRoad();
    EXPECT_EQ(run.state(), GameState::None) << "nor is a press anywhere on the open panel";
    EXPECT_TRUE(panel.isOpen());
    ASSERT_TRUE(panel.closeButton);
    run.tap(*panel.closeButton);
    EXPECT_FALSE(panel.isOpen());
    EXPECT_EQ(run.state(), GameState::None) << "nor the one that closes it";

    run.tapRoad();
    EXPECT_EQ(run.state(), GameState::Gaming) << "the next press on the road starts the run";
}

TEST_F(SettingsPanelTest, TheSwitchesAreSavedAndReadAgainByTheNextStart) {
    {
        // The inner scope ends the first run completely before the file is read. The folder starts
        // without settings, so all three switches begin on, and music is left alone as the
        // control.
        SceneRun run(dir);
        SettingsPanel& panel = run.panel();
        EXPECT_TRUE(panel.settings().soundOn);
        EXPECT_TRUE(panel.settings().musicOn);
        EXPECT_TRUE(panel.settings().vibrationOn);
        EXPECT_EQ(panel.soundText->text(), "ON");
        run.tap(*panel.openButton);
        run.tap(*panel.soundButton);
        run.tap(*panel.vibrationButton);
        EXPECT_EQ(panel.soundText->text(), "OFF");
        EXPECT_EQ(panel.musicText->text(), "ON");
        EXPECT_EQ(panel.vibrationText->text(), "OFF");
        EXPECT_FALSE(engine::Haptics::of(run.engine).enabled()) << "applied at once";
        EXPECT_FALSE(engine::Audio::of(run.engine).soundsOn());
    }
    {
        // The default of -1 tells a missing key from a saved 0 or 1. Music reads 1 though its
        // switch was not pressed, so a save writes all three keys.
        engine::SettingsStore file(dir);
        EXPECT_EQ(file.getInt(ComfortSettings::kSoundKey, -1), 0);
        EXPECT_EQ(file.getInt(ComfortSettings::kMusicKey, -1), 1);
        EXPECT_EQ(file.getInt(ComfortSettings::kVibrationKey, -1), 0);
    }
    SceneRun again(dir);
    SettingsPanel& panel = again.panel();
    EXPECT_FALSE(panel.settings().soundOn);
    EXPECT_TRUE(panel.settings().musicOn);
    EXPECT_FALSE(panel.settings().vibrationOn);
    EXPECT_EQ(panel.soundText->text(), "OFF");

    engine::Audio& audio = engine::Audio::of(again.engine);
    EXPECT_FALSE(audio.soundsOn());
    EXPECT_TRUE(audio.musicOn());
    // A refused sound must return false and also leave the list of started sounds as long as it
    // was.
    const std::size_t startedBefore = audio.started().size();
    EXPECT_FALSE(audio.play("bid"));
    EXPECT_EQ(audio.started().size(), startedBefore) << "sound off after the restart: silence";

    int buzzes = 0;
    engine::Haptics& haptics = engine::Haptics::of(again.engine);
    // The device is replaced after the scene has loaded, so buzzes counts only the impacts made
    // below.
    haptics.setDevice(std::make_unique<CountingDevice>(buzzes));
    haptics.lightImpact();
    EXPECT_EQ(buzzes, 0) << "vibration off after the restart: no haptic call";

    // Switching back on proves that the zero above came from the setting: the same device now
    // receives exactly one buzz, and the same clip plays.
    again.tap(*panel.openButton);
    again.tap(*panel.vibrationButton);
    haptics.lightImpact();
    EXPECT_EQ(buzzes, 1);
    again.tap(*panel.soundButton);
    EXPECT_TRUE(audio.play("bid"));
    EXPECT_EQ(audio.started().back(), "bid");
}

TEST(ComfortSettings, MissingKeysAreOnAndOnlyZeroIsOff) {
    const testing_files::TempDir scratch{"hr-comfort-settings"};
    const fs::path dir = scratch.path() / "hr-comfort-settings-values";
    {
        engine::SettingsStore store(dir);
        const ComfortSettings fresh = ComfortSettings::read(&store);
        EXPECT_TRUE(fresh.soundOn && fresh.musicOn && fresh.vibrationOn);
        store.setInt(ComfortSettings::kSoundKey, 0);
        // Any value other than 0 reads as on, so 7 means on. Saving writes the plain form back,
        // which is why the key holds 1 afterwards.
        store.setInt(ComfortSettings::kMusicKey, 7);
        store.setInt("gold", 12);
        const ComfortSettings read = ComfortSettings::read(&store);
        EXPECT_FALSE(read.soundOn);
        EXPECT_TRUE(read.musicOn);
        EXPECT_TRUE(read.vibrationOn);
        read.save(store);
        EXPECT_EQ(store.getInt("gold"), 12) << "the profile's keys stay as they were";
        EXPECT_EQ(store.getInt(ComfortSettings::kMusicKey), 1);
    }
    // With no store at all the read falls back to the default, which is on.
    EXPECT_TRUE(ComfortSettings::read(nullptr).soundOn);
    fs::remove_all(dir);
}

}  // namespace
