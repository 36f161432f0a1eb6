#pragma once

#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/engine.h"
#include "engine/kits/event_value.h"

namespace engine {

/// The machine-readable record of a run (`--events FILE`): one JSON object per line, each with
/// "t" (game seconds), "frame" and "type" plus the event's own fields. Every line is flushed as
/// it is written, so a run that is killed keeps what happened up to then; only while a service
/// holds changes not yet saved (the profile, saved at the end of the frame) do lines wait, and
/// go out right after that save, so the file never reports a change a kill could still undo.
/// Without a file every write is a no-op, so game code can report events unconditionally.
class EventLog : public EngineSystem {
  public:
    EventLog(const Engine& engine, const std::filesystem::path& file);
    /// A log that writes nowhere.
    explicit EventLog(const Engine& engine);
    ~EventLog() override;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    /// False when a file was asked for but could not be opened; `error()` says why.
    bool ok() const { return error_.empty(); }
    const std::string& error() const { return error_; }
    bool isRecording() const { return file_ != nullptr; }

    /// Writes {"t":..,"frame":..,"type":type, ...fields}, the fields in the order of their keys
    /// (a key given twice keeps its first value).
    void write(std::string_view type, std::initializer_list<EventField> fields = {});
    /// Lines written so far.
    std::size_t lineCount() const { return lines_; }

    /// Writes the lines that waited for the frame's save.
    void writeRecords() override;

    /// The engine's log, or nullptr when none was added.
    static EventLog* find(const Engine& engine) { return engine.findSystem<EventLog>(); }

  private:
    const Engine& engine_;
    std::FILE* file_ = nullptr;
    std::string error_;
    std::size_t lines_ = 0;
    // Lines that wait for the frame's save, in order.
    std::string waiting_;
};

}  // namespace engine
