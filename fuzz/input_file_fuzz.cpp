// Replay files: any bytes as a replay's text. Every frame that parses must format to a line
// that parses back to the same frame, or a recorded run would not replay as it was played.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_file.h"
#include "engine/input/input_frame.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::InputFrame> frames;
    try {
        frames = engine::parseInputFile(text, "fuzz.jsonl");
    } catch (const engine::InputFileError&) {
        return 0;
    }
    for (const engine::InputFrame& frame : frames) {
        const std::string line = engine::formatInputLine(frame);
        engine::InputFrame again;
        try {
            again = engine::parseInputLine(line, "formatted.jsonl", 1);
        } catch (const engine::InputFileError&) {
            fuzz::fail("a formatted frame parses");
        }
        if (!(again == frame))
            fuzz::fail("a formatted frame parses back as the same frame");
    }
    return 0;
}
