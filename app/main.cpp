#include <iostream>

#include "app/command_line.h"
#include "app/game_app.h"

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
    return app::runGame(parsed.options, std::cerr);
}
