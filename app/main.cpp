/*
 * Parses the command line and runs the session it describes. Help and parse errors end the process
 * before a session exists. Natively runGame does the rest; under Emscripten a window session is
 * stepped by callback, and one without a window is played to its end inside main.
 */
#include <iostream>
#include <memory>

#include "app/command_line.h"
#include "app/game_app.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

namespace {

/// A browser cannot block in a loop: a visible window's session gets one step per animation
/// frame, and main returns at once.
void stepInBrowser(void* session) {
    auto* playing = static_cast<app::GameSession*>(session);
    if (playing->step())
        return;
    // finish needs the live session, so its code is taken before the delete.
    const int code = playing->finish();
    delete playing;
    emscripten_cancel_main_loop();
    emscripten_force_exit(code);
}

}  // namespace
#endif

int main(int argc, char** argv) {
    const app::ParseResult parsed = app::parseCommandLine(argc, argv);
    if (parsed.help) {
        std::cout << app::helpText();
        return app::kExitOk;
    }
    if (!parsed.ok()) {
        std::cerr << parsed.error << "\n";
        return app::kExitUsage;
    }
#ifdef __EMSCRIPTEN__
    auto session = std::make_unique<app::GameSession>(parsed.options, std::cout, std::cerr);
    if (session->playsInWindow()) {
        // The callback owns the session from here: release keeps main's return from destroying it.
        emscripten_set_main_loop_arg(stepInBrowser, session.release(), 0, false);
        return app::kExitOk;
    }
    if (session->ready())
        session->playToEnd();
    return session->finish();
#else
    return app::runGame(parsed.options, std::cerr, app::RunEnd::ExitAfterPictures);
#endif
}
