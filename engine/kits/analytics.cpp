#include "engine/kits/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

std::string toJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json j;
    if (event.kind == AnalyticsEvent::Kind::LevelStarted) {
        j["event"] = "level_started";
    } else {
        j["event"] = "level_finished";
        j["completed"] = event.completed;
        // Scores are whole gold amounts; write them as integers when they are.
        if (std::floor(event.score) == event.score && std::fabs(event.score) < 1e9f)
            j["score"] = static_cast<long long>(event.score);
        else
            j["score"] = event.score;
    }
    j["level"] = event.level;
    return j.dump();
}

void JsonLinesAnalyticsSink::send(const AnalyticsEvent& event) {
    std::error_code ec;
    if (file_.has_parent_path())
        std::filesystem::create_directories(file_.parent_path(), ec);
    // Analytics never hold the game up: a pipe or a device in the file's place would block the
    // open or swallow the line, so only a regular file is written, and a failed write is dropped.
    const int fd = ::open(file_.c_str(),
                          O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        const std::string line = toJsonLine(event) + '\n';
        // One append of a short line; a short or failed write only loses this event.
        [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
    }
    ::close(fd);
}

void Analytics::levelStarted(const std::string& level) {
    sink_->send({AnalyticsEvent::Kind::LevelStarted, level, false, 0.0f});
}

void Analytics::levelFinished(bool completed, float score, const std::string& level) {
    sink_->send({AnalyticsEvent::Kind::LevelFinished, level, completed, score});
}

}  // namespace engine
