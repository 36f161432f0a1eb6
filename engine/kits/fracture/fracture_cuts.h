#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/math.h"
#include "engine/render/mesh.h"

namespace engine {

/// Pieces cut from meshes, kept for the run: a level that comes round again cuts the same mesh
/// with the same seed and count, which gives the same pieces. An entry stands only while its
/// source mesh lives and is unchanged since the cut (by its version), so a mesh freed and
/// another made at its address, or a mesh changed in place, is cut again.
class FractureCuts : public EngineSystem {
  public:
    struct Piece {
        std::shared_ptr<const Mesh> mesh;  // centred on its own middle
        Vec3 centre{0, 0, 0};              // where that middle sat in the source
    };
    struct Cut {
        std::uint32_t seed = 1;
        int cuts = 0;
        int insideSubMesh = 0;
    };

    /// The engine's cache, added on first use.
    static FractureCuts& of(Engine& engine);

    /// The pieces kept for `cut` of `source`, or null.
    const std::vector<Piece>* find(const std::shared_ptr<const Mesh>& source, const Cut& cut) const;
    /// Keeps `pieces` for `cut` of `source`, in place of any kept for it before.
    void keep(const std::shared_ptr<const Mesh>& source, const Cut& cut, std::vector<Piece> pieces);

    std::size_t keptCount() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<const Mesh> source;
        const Mesh* address = nullptr;
        std::uint64_t version = 0;
        Cut cut;
        std::vector<Piece> pieces;
    };
    static bool sameCut(const Cut& a, const Cut& b);
    bool stands(const Entry& entry, const std::shared_ptr<const Mesh>& source) const;

    std::vector<Entry> entries_;
};

}  // namespace engine
