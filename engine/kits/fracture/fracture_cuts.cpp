#include "engine/kits/fracture/fracture_cuts.h"

#include <algorithm>
#include <utility>

namespace engine {

FractureCuts& FractureCuts::of(Engine& engine) {
    if (FractureCuts* cuts = engine.findSystem<FractureCuts>())
        return *cuts;
    return engine.addSystem(std::make_unique<FractureCuts>());
}

bool FractureCuts::sameCut(const Cut& a, const Cut& b) {
    return a.seed == b.seed && a.cuts == b.cuts && a.insideSubMesh == b.insideSubMesh;
}

bool FractureCuts::stands(const Entry& entry, const std::shared_ptr<const Mesh>& source) const {
    // The address alone could be a new mesh where a freed one was: the weak pointer must still
    // lead to this very mesh.
    return entry.address == source.get() && !entry.source.expired() &&
           entry.source.lock() == source && entry.version == source->version();
}

const std::vector<FractureCuts::Piece>* FractureCuts::find(
    const std::shared_ptr<const Mesh>& source, const Cut& cut) const {
    if (!source)
        return nullptr;
    for (const Entry& entry : entries_)
        if (sameCut(entry.cut, cut) && stands(entry, source))
            return &entry.pieces;
    return nullptr;
}

void FractureCuts::keep(const std::shared_ptr<const Mesh>& source, const Cut& cut,
                        std::vector<Piece> pieces) {
    if (!source)
        return;
    // Entries of freed meshes, and older cuts of this one, only hold memory.
    std::erase_if(entries_, [&](const Entry& entry) {
        return entry.source.expired() || (entry.address == source.get() && sameCut(entry.cut, cut));
    });
    entries_.push_back({source, source.get(), source->version(), cut, std::move(pieces)});
}

}  // namespace engine
