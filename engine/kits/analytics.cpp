#include "engine/kits/analytics.h"

#include <cmath>
#include <fstream>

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
    std::ofstream out(file_, std::ios::app);
    if (out)
        out << toJsonLine(event) << '\n';
}

void Analytics::levelStarted(const std::string& level) {
    sink_->send({AnalyticsEvent::Kind::LevelStarted, level, false, 0.0f});
}

void Analytics::levelFinished(bool completed, float score, const std::string& level) {
    sink_->send({AnalyticsEvent::Kind::LevelFinished, level, completed, score});
}

}  // namespace engine
