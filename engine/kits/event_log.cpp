#include "engine/kits/event_log.h"

#include <cerrno>
#include <cmath>
#include <cstring>

namespace engine {

EventLog::EventLog(const Engine& engine) : engine_(engine) {}

EventLog::EventLog(const Engine& engine, const std::filesystem::path& file) : engine_(engine) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_)
        error_ = "cannot write events file " + file.string() + ": " + std::strerror(errno);
}

EventLog::~EventLog() {
    if (file_)
        std::fclose(file_);
}

void EventLog::write(std::string_view type, const nlohmann::json& fields) {
    if (!file_)
        return;
    nlohmann::ordered_json line;
    // Microseconds are plenty and keep the lines short.
    line["t"] = std::round(engine_.time().time() * 1e6) / 1e6;
    line["frame"] = engine_.time().frameCount();
    line["type"] = type;
    if (fields.is_object())
        for (const auto& [key, value] : fields.items())
            line[key] = value;
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
    ++lines_;
}

}  // namespace engine
