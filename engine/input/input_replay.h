#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/input/input_frame.h"
#include "engine/input/input_source.h"

namespace engine {

/// Plays a recorded input file (`--input FILE`, format in input_file.h) back into the engine:
///
///     Input::of(engine).addSource(std::make_unique<InputReplay>(path));
///
/// Each line's samples are pushed at the input step of its frame; a line whose frame has already
/// passed (the replay was added late) is pushed at the next input step, in file order.
class InputReplay : public InputSource {
  public:
    /// Reads the whole file now; InputFileError ("<file>:<line>: ...") when it is missing or bad.
    explicit InputReplay(const std::filesystem::path& file);
    /// Frames already read (tests, tools).
    explicit InputReplay(std::vector<InputFrame> frames) : frames_(std::move(frames)) {}

    void feed(std::int64_t frame, double time, Input& input) override;

    const std::vector<InputFrame>& frames() const { return frames_; }
    /// Every line has been pushed.
    bool finished() const { return next_ >= frames_.size(); }

  private:
    std::vector<InputFrame> frames_;
    std::size_t next_ = 0;
};

}  // namespace engine
