#pragma once

// Runs another program of the project as a child process and measures it from the outside.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace bench {

struct ChildRun {
    /// From just before fork to just after the child was reaped.
    double wallSeconds = 0;
    /// The child's user + system time.
    double cpuSeconds = 0;
    /// The child's peak resident set (VmHWM), KiB.
    long peakKib = 0;
};

/// Runs `argv` (argv[0] a path) with stdout and stderr thrown away; nothing when it could not
/// start or did not exit with 0.
inline std::optional<ChildRun> runChild(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        if (!std::freopen("/dev/null", "w", stdout) || !std::freopen("/dev/null", "w", stderr))
            ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    if (::wait4(pid, &status, 0, &usage) != pid)
        return std::nullopt;
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const auto seconds = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
    };
    ChildRun run;
    run.wallSeconds = std::chrono::duration<double>(end - start).count();
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakKib = usage.ru_maxrss;
    return run;
}

}  // namespace bench
