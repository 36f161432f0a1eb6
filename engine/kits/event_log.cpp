#include "engine/kits/event_log.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

namespace {

nlohmann::json toJson(const EventValue& value) {
    return std::visit(
        [](const auto& v) -> nlohmann::json {
            if constexpr (std::is_same_v<std::decay_t<decltype(v)>, EventValue::List>) {
                nlohmann::json list = nlohmann::json::array();
                for (const EventValue& item : v)
                    list.push_back(toJson(item));
                return list;
            } else {
                return nlohmann::json(v);
            }
        },
        value.storage());
}

}  // namespace

EventLog::EventLog(const Engine& engine) : engine_(engine) {}

EventLog::EventLog(const Engine& engine, const std::filesystem::path& file) : engine_(engine) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_)
        error_ = "cannot write events file " + file.string() + ": " + std::strerror(errno);
}

EventLog::~EventLog() {
    if (file_) {
        writeRecords();
        std::fclose(file_);
    }
}

void EventLog::writeRecords() {
    if (waiting_.empty())
        return;
    std::fwrite(waiting_.data(), 1, waiting_.size(), file_);
    std::fflush(file_);
    waiting_.clear();
}

void EventLog::write(std::string_view type, std::initializer_list<EventField> given) {
    if (!file_)
        return;
    // Gathered in an ordered map first: the rows have always listed their fields by key.
    nlohmann::json fields = nlohmann::json::object();
    for (const EventField& field : given)
        fields.emplace(std::string(field.key), toJson(field.value));
    nlohmann::ordered_json line;
    // Microseconds are plenty and keep the lines short.
    line["t"] = std::round(engine_.time().time() * 1e6) / 1e6;
    line["frame"] = engine_.time().frameCount();
    line["type"] = type;
    for (const auto& [key, value] : fields.items())
        line[key] = value;
    const std::string text = line.dump() + "\n";
    ++lines_;
    // Once one line waits, the rest queue behind it: the file keeps the order they happened in.
    if (!waiting_.empty() || engine_.hasUnsavedState()) {
        waiting_ += text;
        return;
    }
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fflush(file_);
}

}  // namespace engine
