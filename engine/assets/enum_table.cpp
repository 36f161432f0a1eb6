/*
 * Keeps name and value pairs in the order given and answers lookups by scanning them. The
 * constructor refuses empty and repeated names, so a name has one value, while several names may
 * share a value.
 */
#include "engine/assets/enum_table.h"

#include <stdexcept>

namespace engine {

EnumTable::EnumTable(std::string typeName, std::vector<Entry> entries)
    : typeName_(std::move(typeName)), entries_(std::move(entries)) {
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].first.empty())
            throw std::logic_error("EnumTable " + typeName_ + ": a value needs a name");
        // Looking back only at earlier entries still compares each pair once: three entries take 0
        // + 1 + 2 comparisons.
        for (std::size_t j = 0; j < i; ++j)
            if (entries_[j].first == entries_[i].first)
                throw std::logic_error("EnumTable " + typeName_ + ": \"" + entries_[i].first +
                                       "\" is listed twice");
    }
}

std::optional<std::int64_t> EnumTable::valueOf(std::string_view name) const {
    for (const auto& [n, value] : entries_)
        if (n == name)
            return value;
    return std::nullopt;
}

bool EnumTable::hasValue(std::int64_t value) const {
    for (const auto& entry : entries_)
        if (entry.second == value)
            return true;
    return false;
}

std::string EnumTable::namesList() const {
    std::string out;
    // Names are never empty, so an empty out means the first entry.
    for (const auto& entry : entries_)
        out += (out.empty() ? "" : ", ") + entry.first;
    return out;
}

}  // namespace engine
