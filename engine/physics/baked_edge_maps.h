#pragma once

// Triangle meshes' edge maps as plain values, computed or read from a baked file the way the
// physics world does it: for the tool that bakes them and the tests that check the bakes.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

/// One triangle's entry: which of its edges are convex (and whose normals swap), and the angle
/// to the neighbour across each edge.
struct EdgeMapEntry {
    int triangle = 0;
    int flags = 0;
    std::array<float, 3> edgeAngles{};
};

/// An edge map's parameters (the thresholds it was computed with) and entries, in the map's own
/// order. Equal means equal bit for bit, NaNs included.
struct EdgeMapContents {
    std::array<float, 6> parameters{};
    std::vector<EdgeMapEntry> entries;

    friend bool operator==(const EdgeMapContents& a, const EdgeMapContents& b);
};

/// A baked file: its name under the content folder (extension included) and its bytes.
struct BakedEdgeFile {
    std::string name;
    std::string bytes;
};

/// The edge map the world computes for `mesh`'s triangles under `scale`; nothing for a mesh
/// without triangles.
std::optional<EdgeMapContents> computeEdgeMap(const Mesh& mesh, const Vec3& scale);
/// The file a bake writes for it.
std::optional<BakedEdgeFile> bakeEdgeMap(const Mesh& mesh, const Vec3& scale);
/// The edge map the world would take from `bytes` as the baked file for `mesh` under `scale`;
/// nothing when it would refuse the file and compute the map instead.
std::optional<EdgeMapContents> readEdgeMap(std::string_view bytes, const Mesh& mesh,
                                           const Vec3& scale);
/// `bytes` with their last eight, the checksum that seals a baked file, made to fit the rest:
/// for the tests and the fuzz target, whose doctored files would otherwise all be refused at the
/// seal before the rest of the reading is tried. Shorter than a seal: returned as they are.
std::string resealEdgeMapFile(std::string bytes);

}  // namespace engine
