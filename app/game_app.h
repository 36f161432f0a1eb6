#pragma once

#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>

#include "app/command_line.h"
#include "app/screenshot_schedule.h"

namespace engine {
class ComponentRegistry;
class ContentLibrary;
class DataFolderLock;
class Engine;
class SettingsService;
class StartupTrace;
class Window;
}  // namespace engine

namespace app {

/// Exit codes of hammer-run.
constexpr int kExitOk = 0;
constexpr int kExitRuntimeError = 1;
constexpr int kExitUsage = 2;           // a bad flag, or content that cannot be opened
constexpr int kExitDataFolderBusy = 3;  // another game is using the data folder

/// Headless frame length: fixed, so a run with the same seed and input repeats frame for frame.
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
/// How long a headless run lasts when neither --seconds nor --levels says.
constexpr double kDefaultHeadlessSeconds = 10.0;

/// What a run may do once it is over.
enum class RunEnd {
    /// Destroys everything it made and returns: a run inside a bigger program.
    TearDown,
    /// A run that only took pictures ends the process right after its last one has been written
    /// and the profile saved: nobody waits on the scene, the physics world and the GL context
    /// being taken apart one object at a time.
    ExitAfterPictures,
};

/// Sets up the engine, its services and the content, loads "GameScene" and runs it as the
/// options say. Reports for people (the autoplay's level lines) go to `out`, errors to `err` as
/// one line each; returns the process exit code (or, as `end` allows, exits with it).
int runGame(const Options& options, std::ostream& out, std::ostream& err,
            RunEnd end = RunEnd::TearDown);
/// The same with reports on stdout.
int runGame(const Options& options, std::ostream& err, RunEnd end = RunEnd::TearDown);

class RunProfile;
class WindowLoop;

/// What runGame does, held on the heap so a browser can play it one animation frame at a time
/// after main has returned: set up on construction, then either played to the end at once or a
/// visible window's frames one step at a time, then finished.
class GameSession {
  public:
    /// `trace`, when given, outlives the session and gets its start-up phases; without one the
    /// session keeps its own.
    GameSession(const Options& options, std::ostream& out, std::ostream& err,
                engine::StartupTrace* trace = nullptr);
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// Whether set-up went well; when not, finish() gives the exit code.
    bool ready() const { return !exitCode_; }
    /// Whether the run is a visible window's, played by step().
    bool playsInWindow() const;
    /// One frame of a visible window; false once the run is over (closed, its time or its
    /// levels done, or an error said on `err`).
    bool step();
    /// Waits for the next frame of a visible window (natively; a browser paces by itself).
    void waitForNextFrame();
    /// A run that is not a visible window's, played to the end in one go.
    void playToEnd();
    /// Saves the profile whatever the end; the exit code.
    int finish();
    /// Whether the run drew only pictures into an offscreen window and has written them all.
    bool tookAllPictures() const;
    /// Saves what is unsaved and writes the records still waiting, as tearing down would; true
    /// when nothing is left unsaved, so the process may end without tearing down.
    bool settleBeforeExit();
    /// The engine the run plays in, null before set-up or when it failed (for benches that
    /// read its systems' counters after a run).
    const engine::Engine* engine() const { return engine_.get(); }

  private:
    void setUp();

    Options options_;
    std::ostream& out_;
    std::ostream& err_;
    std::unique_ptr<engine::StartupTrace> ownTrace_;
    engine::StartupTrace& trace_;
    std::optional<int> exitCode_;
    bool setUpDone_ = false;
    ScreenshotSchedule screenshots_;
    std::filesystem::path contentDir_;
    std::unique_ptr<engine::DataFolderLock> dataLock_;
    // The window outlives the engine, so the drawing backend is torn down while its GL context
    // still exists.
    std::unique_ptr<engine::Window> window_;
    std::unique_ptr<engine::Engine> engine_;
    engine::SettingsService* settings_ = nullptr;
    std::unique_ptr<RunProfile> profile_;
    std::unique_ptr<engine::ComponentRegistry> registry_;
    std::unique_ptr<engine::ContentLibrary> library_;
    std::unique_ptr<WindowLoop> windowLoop_;
};

}  // namespace app
