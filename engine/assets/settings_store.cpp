#include "engine/assets/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <limits>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/assets/durable_save.h"
#include "engine/assets/json_excerpt.h"
#include "engine/assets/json_reader.h"

namespace engine {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kFileName = "settings.json";
constexpr const char* kTempSuffix = ".tmp";

std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

std::string errnoText(int error) {
    return std::generic_category().message(error);
}

// A key can hold any characters; printing it as a JSON string keeps the warning on one line,
// and cutting it keeps that line short.
std::string keyText(const std::string& key) {
    return jsonQuoted(key);
}

// Fills `out` from the file's bytes; returns what is wrong with them, or "" when they are fine.
std::string parseValues(const std::string& bytes,
                        std::map<std::string, int32_t, std::less<>>& out) {
    if (bytes.empty()) {
        return "is empty";
    }
    json document;
    try {
        document = parseJson<json>(bytes);
    } catch (const JsonParseError& error) {
        return std::string("is not JSON (") + error.what() + ")";
    }
    if (!document.is_object()) {
        return "is not a JSON object";
    }
    constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
    constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
    for (const auto& [key, value] : document.items()) {
        if (value.is_number_unsigned()) {
            const auto number = value.get<uint64_t>();
            if (number > static_cast<uint64_t>(kMax)) {
                return "holds " + keyText(key) + ": " + jsonExcerpt(value) +
                       ", outside the 32-bit range";
            }
            out.emplace(key, static_cast<int32_t>(number));
        } else if (value.is_number_integer()) {
            const auto number = value.get<int64_t>();
            if (number < kMin || number > kMax) {
                return "holds " + keyText(key) + ": " + jsonExcerpt(value) +
                       ", outside the 32-bit range";
            }
            out.emplace(key, static_cast<int32_t>(number));
        } else {
            return "holds " + keyText(key) + ": " + jsonExcerpt(value) +
                   ", which is not an integer";
        }
    }
    return "";
}

// Reads the settings file into `out`; returns what is wrong with it, or "" when it was read.
// Plain POSIX calls, so every refusal reports its real errno. The file is opened without waiting
// (a pipe with no writer would block for ever) and checked on the opened descriptor, so nothing
// can be swapped in between the check and the read; a device is never read at all, and a file
// that grew past the limit is read only far enough to know it did.
std::string readBytes(const fs::path& path, std::string& out) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        return "cannot be read (" + errnoText(errno) + ")";
    }
    struct ::stat info {};
    std::string problem;
    if (::fstat(fd, &info) != 0) {
        problem = "cannot be read (" + errnoText(errno) + ")";
    } else if (!S_ISREG(info.st_mode)) {
        problem = "is not a regular file";
    } else if (static_cast<uint64_t>(info.st_size) > SettingsStore::kMaxFileBytes) {
        problem = "is larger than " + std::to_string(SettingsStore::kMaxFileBytes) + " bytes";
    }
    char chunk[4096];
    while (problem.empty()) {
        const size_t room = SettingsStore::kMaxFileBytes + 1 - out.size();
        const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, room));
        if (got == 0) {
            break;
        }
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            problem = "cannot be read (" + errnoText(errno) + ")";
            break;
        }
        out.append(chunk, static_cast<size_t>(got));
        if (out.size() > SettingsStore::kMaxFileBytes) {
            problem = "is larger than " + std::to_string(SettingsStore::kMaxFileBytes) + " bytes";
        }
    }
    ::close(fd);
    return problem;
}

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

// Makes the rename itself durable. Some file systems refuse fsync on a folder; the data is
// already in place by then, so that is not worth a warning.
void syncFolder(const fs::path& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Replaces `file` with `bytes` so that readers see the old or the new content, never a part.
// Returns what went wrong, or "" on success; the old file is untouched on failure.
std::string replaceAtomically(const fs::path& dir, const fs::path& file, std::string_view bytes) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        return "cannot create folder " + quoted(dir) + ": " + ec.message();
    }
    fs::path temp = file;
    temp += kTempSuffix;
    // A fresh file every time: a leftover pipe or link under the temp name is replaced rather
    // than written through (which could block, or overwrite whatever the link points at).
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT && errno != EISDIR && errno != EPERM) {
        return "cannot remove " + quoted(temp) + ": " + errnoText(errno);
    }
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        return "cannot open " + quoted(temp) + ": " + errnoText(errno);
    }
    std::string problem;
    if (!writeAll(fd, bytes)) {
        problem = "cannot write " + quoted(temp) + ": " + errnoText(errno);
    } else if (::fsync(fd) != 0) {
        problem = "cannot flush " + quoted(temp) + ": " + errnoText(errno);
    }
    if (::close(fd) != 0 && problem.empty()) {
        problem = "cannot close " + quoted(temp) + ": " + errnoText(errno);
    }
    if (problem.empty() && ::rename(temp.c_str(), file.c_str()) != 0) {
        problem = "cannot rename " + quoted(temp) + ": " + errnoText(errno);
    }
    if (!problem.empty()) {
        ::unlink(temp.c_str());
        return problem;
    }
    syncFolder(dir);
    return "";
}

// `settings.json.corrupt-<unix seconds>`, with `-<n>` added when that name is taken, so an
// earlier damaged file is never overwritten.
fs::path freeCorruptName(const fs::path& file) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    fs::path base = file;
    base += ".corrupt-" + std::to_string(seconds);
    fs::path candidate = base;
    // Stops on an error too (type none), and lets the rename report it.
    const auto taken = [](const fs::path& path) {
        std::error_code ec;
        const fs::file_type type = fs::symlink_status(path, ec).type();
        return type != fs::file_type::not_found && type != fs::file_type::none;
    };
    for (int counter = 1; taken(candidate); ++counter) {
        candidate = base;
        candidate += "-" + std::to_string(counter);
    }
    return candidate;
}

}  // namespace

SettingsChanges& SettingsChanges::set(std::string_view key, int32_t value) {
    changes_.emplace_back(std::string(key), value);
    return *this;
}

SettingsChanges& SettingsChanges::erase(std::string_view key) {
    changes_.emplace_back(std::string(key), std::nullopt);
    return *this;
}

SettingsStore::SettingsStore(std::filesystem::path dataDir)
    : SettingsStore(std::move(dataDir), std::cerr) {}

SettingsStore::SettingsStore(std::filesystem::path dataDir, std::ostream& warnings)
    : dir_(std::move(dataDir)), file_(dir_ / kFileName), warnings_(&warnings) {
    load();
}

int32_t SettingsStore::getInt(std::string_view key, int32_t defaultValue) const {
    const auto found = values_.find(key);
    return found == values_.end() ? defaultValue : found->second;
}

void SettingsStore::setInt(std::string_view key, int32_t value) {
    apply(SettingsChanges().set(key, value));
}

bool SettingsStore::hasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

void SettingsStore::deleteKey(std::string_view key) {
    apply(SettingsChanges().erase(key));
}

void SettingsStore::apply(const SettingsChanges& changes) {
    bool changed = false;
    for (const auto& [key, value] : changes.changes_) {
        const auto found = values_.find(key);
        if (!value) {
            if (found != values_.end()) {
                values_.erase(found);
                changed = true;
            }
        } else if (found == values_.end()) {
            values_.emplace(key, *value);
            changed = true;
        } else if (found->second != *value) {
            found->second = *value;
            changed = true;
        }
    }
    if (changed || unsaved_) {
        fileIsCurrent_ = false;
        writeNowOrAtFlush();
    }
}

void SettingsStore::deleteAll() {
    values_.clear();
    fileIsCurrent_ = false;
    writeNowOrAtFlush();
}

void SettingsStore::writeNowOrAtFlush() {
    if (holdWrites_) {
        writeDue_ = true;
    } else {
        save();
    }
}

void SettingsStore::holdWrites(bool hold) {
    holdWrites_ = hold;
    if (!hold) {
        flush();
    }
}

bool SettingsStore::flush() {
    return writeDue_ ? save() : !unsaved_;
}

bool SettingsStore::save() {
    // Due or not, this write is the one a flush would make; a failure waits for the next change.
    writeDue_ = false;
    std::string problem;
    if (keepDamagedFile_) {
        problem = "the damaged file there could not be moved aside";
    } else {
        // Built as an object from the start, so an empty store is written as {} rather than null.
        json document = json::object();
        for (const auto& [key, value] : values_) {
            document[key] = value;
        }
        problem = replaceAtomically(dir_, file_, document.dump(2) + "\n");
    }
    if (problem.empty()) {
        unsaved_ = false;
        fileIsCurrent_ = true;
        failureReported_ = false;
        afterDurableSave();
        return true;
    }
    unsaved_ = true;
    if (!failureReported_) {
        failureReported_ = true;
        warn("cannot save settings to " + quoted(file_) + " (" + problem +
             "); keeping changes in memory");
    }
    return false;
}

std::filesystem::path SettingsStore::defaultDataDir() {
    // XDG says a relative XDG_DATA_HOME is invalid and must be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "hammer-run";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return fs::path(home) / ".local" / "share" / "hammer-run";
    }
    return fs::path(".") / "hammer-run-data";
}

void SettingsStore::load() {
    std::error_code ec;
    if (fs::symlink_status(file_, ec).type() == fs::file_type::not_found) {
        return;  // First run. A leftover .tmp from an interrupted write is simply overwritten.
    }
    std::string bytes;
    if (const std::string problem = readBytes(file_, bytes); !problem.empty()) {
        moveAside(problem);
        return;
    }
    Values parsed;
    const std::string problem = parseValues(bytes, parsed);
    if (!problem.empty()) {
        moveAside(problem);
        return;
    }
    values_ = std::move(parsed);
    fileIsCurrent_ = true;
}

void SettingsStore::moveAside(const std::string& problem) {
    const fs::path aside = freeCorruptName(file_);
    std::error_code ec;
    fs::rename(file_, aside, ec);
    if (ec) {
        keepDamagedFile_ = true;
        warn("settings file " + quoted(file_) + " " + problem + " and cannot be moved aside (" +
             ec.message() + "); starting from defaults without saving");
        return;
    }
    syncFolder(dir_);
    warn("settings file " + quoted(file_) + " " + problem + "; moved it to " + quoted(aside) +
         " and started from defaults");
}

void SettingsStore::warn(const std::string& line) {
    *warnings_ << "warning: " << line << '\n';
}

}  // namespace engine
