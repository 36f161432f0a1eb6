#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

/// Content files keep their keys in file order, so fields are set (and errors found) in the
/// order a person wrote them.
using ContentJson = nlohmann::ordered_json;

/// Parses JSON text; `//` and `/* */` comments are allowed, since content is written by hand.
/// Throws ContentError(BadJson) naming `file`, the line and the column.
ContentJson parseContentJson(std::string_view text, const std::string& file);

/// A short description of a value for error messages: `"fast"`, `12`, `an array of 2`, ...
std::string describeJson(const ContentJson& value);

}  // namespace engine
