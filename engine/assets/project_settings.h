#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/assets/content_json.h"

namespace engine {

class ContentLibrary;
class LayerTable;

/// The project-wide settings in `<content>/project.json`: named layers and the layer pairs that
/// do not meet in physics (every other pair does):
///
///     {"layers": {"Player": 8, "Obstacle": 9},
///      "ignoreCollisions": [["Player", "Obstacle"]]}
struct ProjectSettings {
    /// "content/project.json", for messages.
    std::string file;
    /// Name and number 0..31, in file order; added to the built-in layers.
    std::vector<std::pair<std::string, int>> layers;
    /// Pairs of layer names (from `layers` or the built-ins) that do not collide.
    std::vector<std::pair<std::string, std::string>> ignoreCollisions;
};

/// Checks the shape and the numbers; throws ContentError naming `file` and the key.
ProjectSettings parseProjectSettings(const ContentJson& json, const std::string& file);

/// Names the layers and rewrites the whole collision matrix. All or nothing: a name taken by
/// another number, or an unknown layer in a pair, throws ContentError and leaves `layers` as it
/// was.
void applyProjectSettings(const ProjectSettings& settings, LayerTable& layers);

/// Reads `project.json` from the library's folder and applies it; without the file the layer
/// table keeps its built-in layers.
void loadProjectSettings(const ContentLibrary& library, LayerTable& layers);

}  // namespace engine
