// The settings file: any bytes as DIR/settings.json, then the store reads a key and sets one.
// A damaged file is moved aside, never deleted, so the folder is emptied before each input.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/assets/settings_store.h"
#include "fuzz/fuzz_check.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kDirPrefix = "hr_fuzz_settings_";

// A run that found a crash never removes its folder; the next run removes those whose process
// is gone.
void removeFoldersOfEndedRuns(const fs::path& base) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(base, ec)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(kDirPrefix))
            continue;
        const long pid = std::strtol(name.c_str() + kDirPrefix.size(), nullptr, 10);
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            fs::remove_all(entry.path(), ec);
    }
}

// On tmpfs when there is one: the store flushes every write, which costs little there.
fs::path makeDataDir() {
    std::error_code ec;
    fs::path base =
        fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
    removeFoldersOfEndedRuns(base);
    fs::path dir = base / (std::string(kDirPrefix) + std::to_string(::getpid()));
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    return dir;
}

struct DataDir {
    fs::path path = makeDataDir();
    ~DataDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

void emptyFolder(const fs::path& dir) {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir, ec))
        fs::remove_all(entry.path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const DataDir dir;
    emptyFolder(dir.path);
    {
        std::ofstream out(dir.path / "settings.json", std::ios::binary);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::ostringstream warnings;
    engine::SettingsStore store(dir.path, warnings);
    const std::int32_t gold = store.getInt("gold", -1);
    store.setInt("gold", gold == -1 ? 1 : gold ^ 1);

    // What was set must survive a reload of the file the store wrote.
    engine::SettingsStore reread(dir.path, warnings);
    if (store.hasKey("gold") && reread.getInt("gold", -1) != store.getInt("gold"))
        fuzz::fail("a value set is read back from the file");
    return 0;
}
