/*
 * Pushes recorded frames into the input once their number is due, using a cursor that only moves
 * forward.
 */
#include "engine/input/input_replay.h"

#include "engine/input/input.h"
#include "engine/input/input_file.h"

namespace engine {

InputReplay::InputReplay(const std::filesystem::path& file) : frames_(readInputFile(file)) {}

void InputReplay::feed(std::int64_t frame, double /*time*/, Input& input) {
    // With lines for frames 3 and 5 and a first call at frame 6, both go out together.
    while (next_ < frames_.size() && frames_[next_].frame <= frame) {
        const InputFrame& f = frames_[next_++];
        for (const FingerSample& s : f.fingers)
            input.pushFinger(s.id, s.position, s.down);
        for (Key k : f.keysDown)
            input.pushKey(k, true);
        for (Key k : f.keysUp)
            input.pushKey(k, false);
    }
}

}  // namespace engine
