#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// Which doorway the built-in player drags toward.
enum class AutoplayPolicy {
    Better,  ///< the side that leaves the runner with better goods
    Worse,   ///< the other side, to exercise losing runs
    Random,  ///< either, from the run's seeded random stream
    /// Plays as a person would: the better doorway where the door shows it, a guess at a
    /// yellow door, thorns and crates dodged once seen, all with a reaction delay and an
    /// unsteady hand drawn from the run's seeded random stream.
    Person,
};

/// Window or offscreen size in pixels; portrait phone size unless told otherwise.
struct ScreenSize {
    int width = 1080;
    int height = 1920;
    friend bool operator==(const ScreenSize&, const ScreenSize&) = default;
};

/// One `--screenshot FILE@SECONDS`: save a frame to `file` once `seconds` of game time passed.
struct ScreenshotRequest {
    std::filesystem::path file;
    double seconds = 0.0;
    friend bool operator==(const ScreenshotRequest&, const ScreenshotRequest&) = default;
};

/// What `hammer-run` was asked to do. Empty optionals mean "not given": the caller picks the
/// default (the user's data folder, an endless run, a seed from the clock, ...).
struct Options {
    bool headless = false;
    /// Set when a built-in player plays instead of a person.
    std::optional<AutoplayPolicy> autoplay;
    /// Stop after this many levels (at least 1).
    std::optional<int> levels;
    /// Stop after this many seconds of game time (0 to 1e9).
    std::optional<double> seconds;
    std::optional<uint64_t> seed;
    /// Settings store and analytics file live here.
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> contentDir;
    ScreenSize screen;
    /// Whether --screen was given (a desktop window is smaller than a phone unless told).
    bool screenGiven = false;
    /// Recorded finger events to replay.
    std::optional<std::filesystem::path> inputFile;
    /// In the order given; the flag may repeat.
    std::vector<ScreenshotRequest> screenshots;
    /// Machine-readable game events, one JSON object per line.
    std::optional<std::filesystem::path> eventsFile;
    /// Show the measured frame rate in the window's title (a visible window only).
    bool showFps = false;
    /// Open the settings panel as the first scene starts (for pictures of it).
    bool showSettings = false;
    /// Show the pause overlay over a running game (for pictures of it: a paused game's clock
    /// would never reach a screenshot's time).
    bool showPause = false;
    friend bool operator==(const Options&, const Options&) = default;
};

/// The outcome of reading the command line. When `help` is set the caller prints `helpText()`
/// and exits 0; otherwise a non-empty `error` (one line, naming the flag) means print it on
/// stderr and exit 2; otherwise run with `options`.
struct ParseResult {
    Options options;
    std::string error;
    bool help = false;
    bool ok() const { return error.empty(); }
};

/// Reads `args`, the arguments after the program name. Both `--flag value` and `--flag=value`
/// work; a flag given twice keeps its last value, so wrapper scripts can put defaults first.
ParseResult parseCommandLine(const std::vector<std::string>& args);
/// Same, straight from `main`'s arguments (argv[0] is the program name and is skipped).
ParseResult parseCommandLine(int argc, char** argv);

/// Usage line and one line per flag, ending in a newline.
std::string helpText();

}  // namespace app
