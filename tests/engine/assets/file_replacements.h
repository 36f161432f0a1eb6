#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <utility>

namespace testing_files {

/// Counts how many times a file in a folder is replaced by a rename over it: each replacement is
/// a state a crash could leave behind, so one change made in one write shows exactly one.
class FileReplacements {
  public:
    /// Watches `folder`, which must exist, for renames onto `name`.
    FileReplacements(const std::filesystem::path& folder, std::string name)
        : name_(std::move(name)), fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO) < 0)
            throw std::runtime_error("cannot watch " + folder.string());
    }
    ~FileReplacements() { ::close(fd_); }
    FileReplacements(const FileReplacements&) = delete;
    FileReplacements& operator=(const FileReplacements&) = delete;

    /// Replacements since the last call (or since watching began).
    int take() {
        int count = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return count;
            for (ssize_t at = 0; at < got;) {
                inotify_event event{};
                std::memcpy(&event, buffer + at, sizeof event);
                const char* name = buffer + at + sizeof event;
                if (event.len > 0 && name_ == name)
                    ++count;
                at += static_cast<ssize_t>(sizeof event + event.len);
            }
        }
    }

  private:
    std::string name_;
    int fd_;
};

}  // namespace testing_files
