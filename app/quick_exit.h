#pragma once

#include <iosfwd>

namespace app {

/// Whether a process may end without destroying what it made. Under the sanitizers it may not:
/// their leak check runs at a normal exit and should see every object freed.
bool mayExitWithoutTearingDown();

/// Flushes `out`, `err` and every C stream, then ends the process with `code` at once: no
/// destructors, no atexit handlers. Files written with plain writes are already complete, and
/// the kernel drops locks, mappings and the GL driver's threads with the process.
[[noreturn]] void exitWithoutTearingDown(int code, std::ostream& out, std::ostream& err);

}  // namespace app
