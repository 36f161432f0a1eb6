#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/event.h"
#include "engine/input/input_frame.h"

namespace engine {

class Input;

/// Writes every frame of input that `input` turns into events, from now until the recorder dies,
/// as a replay file (format in input_file.h). Each line is flushed as it is written. Whatever the
/// source (window, script, replay), playing the file back gives the same events frame for frame.
class InputRecorder {
  public:
    /// Replaces `file`. A file that cannot be written is reported by ok() / error(); the game
    /// goes on without a recording.
    InputRecorder(Input& input, const std::filesystem::path& file);

    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    /// Lines written so far.
    int linesWritten() const { return lines_; }

  private:
    void write(const InputFrame& frame);

    std::ofstream out_;
    std::string error_;
    int lines_ = 0;
    Subscription subscription_;
};

}  // namespace engine
