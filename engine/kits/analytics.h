#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/engine.h"

namespace engine {

/// One report to the publisher's analytics service.
struct AnalyticsEvent {
    enum class Kind { LevelStarted, LevelFinished };
    Kind kind = Kind::LevelStarted;
    std::string level;       // the level number as text
    bool completed = false;  // level finished only
    float score = 0.0f;      // level finished only
};

/// Where analytics reports go.
class AnalyticsSink {
  public:
    virtual ~AnalyticsSink() = default;
    virtual void send(const AnalyticsEvent& event) = 0;
};

/// Appends one JSON line per event to a file (DATA/analytics.jsonl); the folder is made on first
/// use. A write failure loses the report, never the game.
class JsonLinesAnalyticsSink : public AnalyticsSink {
  public:
    explicit JsonLinesAnalyticsSink(std::filesystem::path file) : file_(std::move(file)) {}
    void send(const AnalyticsEvent& event) override;
    const std::filesystem::path& file() const { return file_; }

  private:
    std::filesystem::path file_;
};

/// Keeps the events, for tests.
class MemoryAnalyticsSink : public AnalyticsSink {
  public:
    void send(const AnalyticsEvent& event) override { events.push_back(event); }
    std::vector<AnalyticsEvent> events;
};

/// The analytics service as game code reaches it: `Analytics::find(engine)`.
class Analytics : public EngineSystem {
  public:
    explicit Analytics(std::unique_ptr<AnalyticsSink> sink) : sink_(std::move(sink)) {}

    void levelStarted(const std::string& level);
    void levelFinished(bool completed, float score, const std::string& level);
    AnalyticsSink& sink() { return *sink_; }

    /// The engine's service, or nullptr when none was added.
    static Analytics* find(const Engine& engine) { return engine.findSystem<Analytics>(); }

  private:
    std::unique_ptr<AnalyticsSink> sink_;
};

/// One line of the analytics file: {"event":"level_started","level":"0"} or
/// {"event":"level_finished","completed":true,"score":3,"level":"0"}.
std::string toJsonLine(const AnalyticsEvent& event);

}  // namespace engine
