/*
 * Subscribes to the input's frame event and appends each reported frame to the file as one flushed
 * line.
 */
#include "engine/input/input_recorder.h"

#include "engine/input/input.h"
#include "engine/input/input_file.h"

namespace engine {

InputRecorder::InputRecorder(Input& input, const std::filesystem::path& file)
    : out_(file, std::ios::binary | std::ios::trunc) {
    if (!out_) {
        error_ = "cannot write the input recording " + file.string();
        return;
    }
    // Reached only once the file is open, so a recorder that failed to open writes nothing.
    subscription_ = input.onFrame.subscribe([this](const InputFrame& frame) { write(frame); });
}

void InputRecorder::write(const InputFrame& frame) {
    out_ << formatInputLine(frame) << '\n';
    out_.flush();
    if (!out_ && error_.empty())
        error_ = "writing the input recording failed";
    ++lines_;
}

}  // namespace engine
