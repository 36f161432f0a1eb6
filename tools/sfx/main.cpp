// sfx: synthesises the game's sounds into a content folder.
//
//   sfx <content dir>            writes Audio/<name>.wav for every sound
//   sfx --report [content dir]   prints each sound's length, peak and RMS (and writes them when
//                                a folder is given)

#include <exception>
#include <iostream>
#include <string>

#include "tools/sfx/sound_bank.h"
#include "tools/sfx/sound_report.h"

int main(int argc, char** argv) {
    const bool report = argc >= 2 && std::string(argv[1]) == "--report";
    const int folderArg = report ? 2 : 1;
    if (argc > folderArg + 1 || (!report && argc != 2)) {
        std::cerr << "usage: sfx <content dir> | sfx --report [content dir]\n";
        return 2;
    }
    try {
        const std::vector<sfx::Sound> sounds = sfx::synthesiseSounds();
        if (argc == folderArg + 1)
            sfx::writeSounds(sounds, argv[folderArg]);
        if (report)
            std::cout << sfx::formatReport(sounds);
    } catch (const std::exception& e) {
        std::cerr << "sfx: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
