#pragma once

// The road layouts' edge maps, baked as the game builds its roads.

#include <filesystem>
#include <map>
#include <string>

namespace tools {

/// Every file the game would read from content/Physics/ for its shipped layouts, by name
/// (content name plus extension): each layout is loaded from `contentDir` into the game scene as
/// a play of it loads it, and every triangle mesh the physics world builds in its first frames
/// is baked. Throws std::runtime_error when a layout builds no triangle mesh.
std::map<std::string, std::string> bakeRoadShapes(const std::filesystem::path& contentDir);

/// The folder under the content folder that holds the baked files.
inline constexpr const char* kBakedShapesFolder = "Physics";

}  // namespace tools
