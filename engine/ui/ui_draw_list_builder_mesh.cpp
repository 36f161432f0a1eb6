/*
 * Collects indexed triangles for one UI element, then copies them into the frame's draw list with
 * position, colour and batch applied. A mesh numbers its vertices from zero, and the writer shifts
 * those numbers to where the vertices land in the shared array. Batches are index ranges, extended
 * while consecutive meshes sample the same source.
 */
#include "engine/ui/ui_draw_list_builder_mesh.h"

namespace engine {

void UiLocalMesh::clear() {
    positions.clear();
    uvs.clear();
    indices.clear();
}

std::uint32_t UiLocalMesh::addVertex(const Vec2& position, const Vec2& uv) {
    positions.push_back(position);
    uvs.push_back(uv);
    return static_cast<std::uint32_t>(positions.size() - 1);
}

void UiLocalMesh::addTriangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    indices.insert(indices.end(), {a, b, c});
}

void UiLocalMesh::addQuad(const Rect& rect, const Rect& uv) {
    // Negative and NaN sizes are dropped as well, which lets callers pass collapsed slices without
    // checking.
    if (!(rect.width > 0.0f) || !(rect.height > 0.0f))
        return;
    const Vec2 lo = rect.min();
    const Vec2 hi = rect.max();
    const Vec2 uvLo = uv.min();
    const Vec2 uvHi = uv.max();
    const std::uint32_t a = addVertex(lo, uvLo);
    const std::uint32_t b = addVertex({hi.x, lo.y}, {uvHi.x, uvLo.y});
    const std::uint32_t c = addVertex(hi, uvHi);
    const std::uint32_t d = addVertex({lo.x, hi.y}, {uvLo.x, uvHi.y});
    // Both triangles share the diagonal from lower left to upper right and run counter-clockwise.
    addTriangle(a, b, c);
    addTriangle(a, c, d);
}

void UiDrawListWriter::append(const UiLocalMesh& mesh, const UiPlacement& placement,
                              const std::shared_ptr<const Texture>& texture,
                              const PixelImage* pixels) {
    if (mesh.empty())
        return;
    // Must be read before vertices are added: with 8 already present, the mesh's index 2 becomes
    // 10.
    const auto base = static_cast<std::uint32_t>(out_.vertices.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
        const Vec2 local = mesh.positions[i] + placement.localOffset;
        // w = 1 lets the matrix's translation take effect; the offset is scaled and rotated with
        // the node, the screen shift is not.
        const Vec4 screen = placement.localToScreen * Vec4(local, 0.0f, 1.0f);
        out_.vertices.push_back(
            {Vec2(screen) + placement.screenShift, mesh.uvs[i], placement.color});
    }
    const auto first = static_cast<std::uint32_t>(out_.indices.size());
    for (std::uint32_t index : mesh.indices)
        out_.indices.push_back(base + index);
    const auto count = static_cast<std::uint32_t>(mesh.indices.size());

    if (!out_.batches.empty()) {
        UiBatch& last = out_.batches.back();
        // Only the last batch may grow, as joining an earlier one would change the paint order. A
        // batch of 6 indices from 0 followed by 6 more at 6 becomes one of 12.
        if (last.texture == texture && last.pixels == pixels &&
            last.firstIndex + last.indexCount == first) {
            last.indexCount += count;
            return;
        }
    }
    out_.batches.push_back({texture, pixels, first, count});
}

}  // namespace engine
