#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// One value in a row of the events file: null, a truth value, a whole number, a real number,
/// text or a list of values. Rows are built from these so that code writing events never
/// sees how the file is encoded.
class EventValue {
  public:
    using List = std::vector<EventValue>;

    EventValue(std::nullptr_t = nullptr) {}
    EventValue(bool value) : value_(value) {}
    template <std::signed_integral T>
    requires(!std::same_as<T, bool>) EventValue(T value)
        : value_(static_cast<std::int64_t>(value)) {}
    template <std::unsigned_integral T>
    requires(!std::same_as<T, bool>) EventValue(T value)
        : value_(static_cast<std::uint64_t>(value)) {}
    /// A float is written as the double it converts to, as the file has always had it.
    EventValue(float value) : value_(static_cast<double>(value)) {}
    EventValue(double value) : value_(value) {}
    EventValue(const char* text) : value_(std::string(text)) {}
    EventValue(std::string_view text) : value_(std::string(text)) {}
    EventValue(std::string text) : value_(std::move(text)) {}
    EventValue(List list) : value_(std::move(list)) {}
    /// Null when empty.
    template <class T>
    EventValue(const std::optional<T>& value) {
        if (value)
            *this = EventValue(*value);
    }

    using Storage =
        std::variant<std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, List>;
    const Storage& storage() const { return value_; }

  private:
    Storage value_;
};

/// One named value of an event row.
struct EventField {
    std::string_view key;
    EventValue value;
};

}  // namespace engine
