#pragma once

#include <string>
#include <string_view>

namespace engine {

/// Why `name` cannot name a resource, or empty when it can. A content name is a relative path
/// with "/" between folders ("Level1", "UI Sprite Atlas", "Textures/ui_mult2"); it may not be
/// empty, start with "/", hold a backslash, a colon or a control character, or have an empty,
/// "." or ".." step — anything that could reach outside the content folder or mean two files.
std::string contentNameProblem(std::string_view name);

/// Throws ContentError(BadName) when contentNameProblem finds something.
void checkContentName(std::string_view name);

}  // namespace engine
