#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

/// The names of one enumeration's values, as content writes them ("Running", "Dead").
class EnumTable {
  public:
    using Entry = std::pair<std::string, std::int64_t>;

    /// Throws std::logic_error when a name repeats or is empty.
    EnumTable(std::string typeName, std::vector<Entry> entries);

    const std::string& typeName() const { return typeName_; }
    std::optional<std::int64_t> valueOf(std::string_view name) const;
    bool hasValue(std::int64_t value) const;
    /// "None, Gaming, End" for messages.
    std::string namesList() const;

  private:
    std::string typeName_;
    std::vector<Entry> entries_;
};

}  // namespace engine
