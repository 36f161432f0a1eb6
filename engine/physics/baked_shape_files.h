#pragma once

// Triangle-mesh shapes' edge maps computed ahead and shipped with the content.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {

/// Where the physics world finds edge maps computed ahead for triangle meshes (a road layout's
/// takes about 15 ms to compute, and the first level's lands on the first frame). A file is
/// looked for once, when a triangle mesh is first built, by a name made from the triangles'
/// hash; it is used only when it proves to be for exactly those triangles, and a map is computed
/// as before otherwise.
struct BakedShapeFiles {
    /// The file `name` (a content name plus extension), or nothing. Unset: nothing is baked.
    std::function<std::optional<std::string>(const std::string& name)> read;
    /// For the tool that makes the files: every edge map computed goes here too, as the file
    /// `read` would find; with this set, no file is read.
    std::function<void(const std::string& name, const std::string& bytes)> write;
};

/// Baked files read from the content folder `root` (under its Physics/ folder).
BakedShapeFiles bakedShapeFilesIn(std::filesystem::path root);

}  // namespace engine
