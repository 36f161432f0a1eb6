#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace course_testing {

/// The events of type `type` that a run wrote to its events file, in order.
inline std::vector<nlohmann::json> eventsOfType(const std::filesystem::path& file,
                                                std::string_view type) {
    std::vector<nlohmann::json> out;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        auto event = nlohmann::json::parse(line);
        if (event["type"] == type)
            out.push_back(std::move(event));
    }
    return out;
}

}  // namespace course_testing
