#pragma once

#include <cstdio>
#include <cstdlib>

namespace fuzz {

/// Ends the run as a finding when a target's own check fails, naming the check in the report.
[[noreturn]] inline void fail(const char* check) {
    std::fprintf(stderr, "fuzz check failed: %s\n", check);
    std::abort();
}

}  // namespace fuzz
