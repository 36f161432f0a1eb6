// The command line: any bytes split on NUL or newline into arguments. Parsing must give a
// result (options, help or a one-line error), never a crash or an exception.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz/fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(data[i]);
        if (c == '\0' || c == '\n')
            args.emplace_back();
        else
            args.back() += c;
    }
    if (size == 0)
        args.clear();
    const app::ParseResult result = app::parseCommandLine(args);
    if (!result.ok() && result.error.find('\n') != std::string::npos)
        fuzz::fail("the error is printed as one line");
    return 0;
}
