#pragma once

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_frame.h"

namespace engine {

/// A replay file that cannot be used; the message is "<file>:<line>: <what is wrong>".
class InputFileError : public std::runtime_error {
  public:
    InputFileError(std::string file, int line, const std::string& detail);
    const std::string& file() const { return file_; }
    /// 1-based; 0 when the file as a whole is the problem (it cannot be opened).
    int line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

// Recorded input, one JSON object per line, one line per frame that had input, frames in
// increasing order (blank lines are skipped):
//
//     {"frame": 12, "fingers": [{"id": 0, "x": 540, "y": 300, "down": true}], "keys": ["A"]}
//     {"frame": 13, "fingers": [{"id": 0, "x": 548, "y": 302}]}
//     {"frame": 14, "fingers": [{"id": 0, "x": 548, "y": 302, "down": false}], "keysUp": ["A"]}
//
// "frame" (required): the engine frame the line belongs to; the first tick is frame 1.
// "fingers": samples in the order they happened: a touching sample (down true, the default)
// puts finger `id` (a 32-bit integer) down at (x, y) or moves it there; a sample with down false
// lifts it there. A finger not named in a frame stays where it is.
// x and y (finite, within a float's ±3.4e38) are reference units (TouchSpace): the screen
// scaled to 1080 units across, origin bottom-left. On a 1080-wide screen, the headless default
// 1080 x 1920 included, a unit is a pixel, so files recorded there before the units were
// named play exactly as before; whatever screen a file is recorded or played on, its fingers
// move the game the same. (Files recorded earlier in a window of another width hold that
// window's pixels: their steering plays as recorded, but taps land where the same numbers fall
// on a 1080-wide screen.)
// "keys": keys that went down in the frame; "keysUp": keys that came up (names as keyName
// writes them). A key stays held until its "keysUp".
//
// A headless run at the fixed 1/60 s with the same file gets the same finger events (in
// reference units) and key states frame for frame as the run that recorded it, at any screen
// size.

/// One line of a replay file; throws InputFileError naming `file` and `line`.
InputFrame parseInputLine(std::string_view text, const std::string& file, int line);
/// Every line of a replay file's text; frames must increase from line to line.
std::vector<InputFrame> parseInputFile(std::string_view text, const std::string& file);
/// Reads and parses a replay file; InputFileError when it cannot be read or is bad.
std::vector<InputFrame> readInputFile(const std::filesystem::path& file);
/// The line (without its newline) that parseInputLine reads back as `frame`. A coordinate no
/// line can hold (infinite, NaN) is written as the nearest one it can (±3.4e38, 0).
std::string formatInputLine(const InputFrame& frame);

}  // namespace engine
