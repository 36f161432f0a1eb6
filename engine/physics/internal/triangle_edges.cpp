#include "engine/physics/internal/triangle_edges.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace engine {

namespace {

bool isTriangleMesh(const btCollisionObjectWrapper* wrap) {
    return wrap->getCollisionObject()->getCollisionShape()->getShapeType() ==
           TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

bool adjustEdgeContact(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int partA,
                       int indexA, const btCollisionObjectWrapper* b, int partB, int indexB) {
    if (isTriangleMesh(b))
        btAdjustInternalEdgeContacts(cp, b, a, partB, indexB);
    else if (isTriangleMesh(a))
        btAdjustInternalEdgeContacts(cp, a, b, partA, indexA);
    return true;
}

/// Grid cells for finding vertices that Bullet counts as one: far larger than its threshold
/// (0.1 mm), and about the spacing of a road's cross-sections, so a cell holds a handful of
/// its vertices and few corners lie near a cell's side.
constexpr float kCell = 0.2f;
/// How far round a vertex its twins are looked for: a little more than Bullet's threshold.
constexpr float kReach = 2e-4f;

/// The triangles of a one-part mesh of float vertices and int indices, read as Bullet reads
/// them while it maps the edges (scaled by the mesh's scaling). No triangles for other meshes.
class TriangleReader {
  public:
    explicit TriangleReader(btStridingMeshInterface& mesh) : mesh_(mesh) {
        if (mesh.getNumSubParts() != 1)
            return;
        locked_ = true;
        PHY_ScalarType vertexType = PHY_FLOAT;
        PHY_ScalarType indexType = PHY_INTEGER;
        int vertexCount = 0;
        mesh.getLockedReadOnlyVertexIndexBase(&vertices_, vertexCount, vertexType, vertexStride_,
                                              &indices_, indexStride_, triangles_, indexType, 0);
        scaling_ = mesh.getScaling();
        if (vertexType != PHY_FLOAT || indexType != PHY_INTEGER)
            triangles_ = 0;
    }
    ~TriangleReader() {
        if (locked_)
            mesh_.unLockReadOnlyVertexBase(0);
    }
    TriangleReader(const TriangleReader&) = delete;
    TriangleReader& operator=(const TriangleReader&) = delete;

    int triangles() const { return triangles_; }

    btVector3 vertex(int triangle, int corner) const {
        const auto* index = reinterpret_cast<const unsigned int*>(
            indices_ + static_cast<std::ptrdiff_t>(triangle) * indexStride_);
        const auto* p = reinterpret_cast<const float*>(
            vertices_ + static_cast<std::ptrdiff_t>(index[corner]) * vertexStride_);
        return btVector3(p[0] * scaling_.getX(), p[1] * scaling_.getY(), p[2] * scaling_.getZ());
    }

    std::array<btVector3, 3> triangle(int t) const {
        return {vertex(t, 0), vertex(t, 1), vertex(t, 2)};
    }

  private:
    btStridingMeshInterface& mesh_;
    bool locked_ = false;
    const unsigned char* vertices_ = nullptr;
    const unsigned char* indices_ = nullptr;
    int vertexStride_ = 0;
    int indexStride_ = 0;
    int triangles_ = 0;
    btVector3 scaling_{1, 1, 1};
};

struct CellKey {
    std::int64_t x, y, z;
    friend bool operator==(const CellKey&, const CellKey&) = default;
};

CellKey cellOf(const btVector3& p) {
    return {static_cast<std::int64_t>(std::floor(p.getX() / kCell)),
            static_cast<std::int64_t>(std::floor(p.getY() / kCell)),
            static_cast<std::int64_t>(std::floor(p.getZ() / kCell))};
}

/// A cell as one number for sorting, 21 bits an axis: cells 400 km apart share a number, which
/// only brings a few more triangles to the exact comparison.
std::uint64_t packed(const CellKey& c) {
    constexpr std::uint64_t kMask = (1u << 21) - 1;
    return (static_cast<std::uint64_t>(c.x) & kMask) << 42 |
           (static_cast<std::uint64_t>(c.y) & kMask) << 21 |
           (static_cast<std::uint64_t>(c.z) & kMask);
}

using Triangle = std::array<btVector3, 3>;

/// Two corners of A on two of B, in the order Bullet finds them (A's corners outer).
struct SharedEdge {
    std::array<int, 2> a{};
    std::array<int, 2> b{};
    /// Bullet's name for the edge: the sum of A's two corner numbers.
    int id() const { return a[0] + a[1]; }
};

/// The edge A and B share, when exactly two corners meet; three or more is a duplicate
/// triangle and none or one no edge. Corners meet as Bullet has them meet.
std::optional<SharedEdge> sharedEdge(const Triangle& a, const Triangle& b, btScalar equal) {
    SharedEdge edge;
    int shared = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if ((a[static_cast<std::size_t>(i)] - b[static_cast<std::size_t>(j)]).length2() <
                equal) {
                if (shared == 2)
                    return std::nullopt;
                edge.a[static_cast<std::size_t>(shared)] = i;
                edge.b[static_cast<std::size_t>(shared)] = j;
                ++shared;
            }
        }
    }
    if (shared != 2)
        return std::nullopt;
    return edge;
}

bool degenerate(const Triangle& t, btScalar zeroArea) {
    return ((t[1] - t[0]).cross(t[2] - t[0])).length2() <= zeroArea;
}

btVector3 normalOf(const btVector3& v0, const btVector3& v1, const btVector3& v2) {
    btVector3 n = (v1 - v0).cross(v2 - v0);
    n.normalize();
    return n;
}

/// A's side of the edge it shares with B, worked out step for step as Bullet's own edge
/// mapping does, so that contacts are adjusted exactly as they were (a run stays the same run).
void recordEdge(const Triangle& a, const Triangle& b, SharedEdge e, const btTriangleInfoMap& map,
                btTriangleInfo& info) {
    // Bullet wants the edge as V2V0, not V0V2, for the signs to come out right.
    if (e.a[0] == 0 && e.a[1] == 2) {
        e.a = {2, 0};
        std::swap(e.b[0], e.b[1]);
    }
    const auto at = [](const Triangle& t, int i) -> const btVector3& {
        return t[static_cast<std::size_t>(i)];
    };
    const int sumA = e.id();
    const int otherA = 3 - sumA;
    const int otherB = 3 - (e.b[0] + e.b[1]);
    btVector3 edge = at(a, e.a[1]) - at(a, e.a[0]);
    const btVector3 normalA = normalOf(a[0], a[1], a[2]);
    const btVector3 normalB = normalOf(at(b, e.b[1]), at(b, e.b[0]), at(b, otherB));
    edge.normalize();
    btVector3 edgeCrossA = edge.cross(normalA).normalize();
    if (edgeCrossA.dot(at(a, otherA) - at(a, e.a[0])) < 0)
        edgeCrossA *= -1;
    btVector3 edgeCrossB = edge.cross(normalB).normalize();
    if (edgeCrossB.dot(at(b, otherB) - at(b, e.b[0])) < 0)
        edgeCrossB *= -1;
    btVector3 calculatedEdge = edgeCrossA.cross(edgeCrossB);
    btScalar corrected = 0;
    bool convex = false;
    if (!(calculatedEdge.length2() < map.m_planarEpsilon)) {
        calculatedEdge.normalize();
        btVector3 calculatedNormalA = calculatedEdge.cross(edgeCrossA);
        calculatedNormalA.normalize();
        const btScalar angle =
            btAtan2(edgeCrossB.dot(calculatedNormalA), edgeCrossB.dot(edgeCrossA));
        const btScalar flipped = SIMD_PI - angle;
        convex = normalA.dot(edgeCrossB) < 0.;
        corrected = convex ? flipped : -flipped;
    }
    const auto mark = [&](const btVector3& along, int swapFlag, int convexFlag, btScalar& angle) {
        const btQuaternion turn(along, -corrected);
        if (quatRotate(turn, normalA).dot(normalB) < 0)
            info.m_flags |= swapFlag;
        angle = -corrected;
        if (convex)
            info.m_flags |= convexFlag;
    };
    switch (sumA) {
        case 1:
            mark(a[0] - a[1], TRI_INFO_V0V1_SWAP_NORMALB, TRI_INFO_V0V1_CONVEX,
                 info.m_edgeV0V1Angle);
            break;
        case 2:
            mark(a[2] - a[0], TRI_INFO_V2V0_SWAP_NORMALB, TRI_INFO_V2V0_CONVEX,
                 info.m_edgeV2V0Angle);
            break;
        case 3:
            mark(a[1] - a[2], TRI_INFO_V1V2_SWAP_NORMALB, TRI_INFO_V1V2_CONVEX,
                 info.m_edgeV1V2Angle);
            break;
        default:
            break;  // two of B's corners on one of A's: Bullet notes the triangle, no edge
    }
}

/// Bullet's edge map made without its tree: it compares every triangle with each one whose
/// box meets it, and that walk and those comparisons were most of the cost of a new road.
/// Here a triangle meets only those sharing a corner, found through a grid of the corners.
/// False (and `map` half made) when an edge has more than one triangle on it: Bullet keeps
/// the angle of the last of them in its tree's order, which only its own walk knows.
bool mapByCorners(const TriangleReader& reader, btTriangleInfoMap& map) {
    struct Corner {
        std::uint64_t cell;
        int triangle;
    };
    const int count = reader.triangles();
    std::vector<Triangle> triangles;
    triangles.reserve(static_cast<std::size_t>(count));
    std::vector<Corner> corners;
    corners.reserve(static_cast<std::size_t>(count) * 3);
    for (int t = 0; t < count; ++t) {
        triangles.push_back(reader.triangle(t));
        for (const btVector3& v : triangles.back())
            corners.push_back({packed(cellOf(v)), t});
    }
    std::sort(corners.begin(), corners.end(), [](const Corner& a, const Corner& b) {
        return a.cell < b.cell || (a.cell == b.cell && a.triangle < b.triangle);
    });
    // Where each triangle's corners' cells start in `corners`: most corners lie well inside
    // their cell, and need no search.
    std::vector<std::array<std::uint32_t, 3>> cellStart(static_cast<std::size_t>(count));
    {
        std::vector<int> filled(static_cast<std::size_t>(count), 0);
        std::size_t start = 0;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            if (i > 0 && !(corners[i].cell == corners[i - 1].cell))
                start = i;
            const auto t = static_cast<std::size_t>(corners[i].triangle);
            cellStart[t][static_cast<std::size_t>(filled[t]++)] = static_cast<std::uint32_t>(start);
        }
    }
    std::vector<int> seen(static_cast<std::size_t>(count), -1);  // the last A each was met for
    std::vector<std::pair<int, SharedEdge>> partners;
    const btVector3 reach(kReach, kReach, kReach);
    for (int a = 0; a < count; ++a) {
        const Triangle& ta = triangles[static_cast<std::size_t>(a)];
        partners.clear();
        std::array<int, 5> onEdge{};
        bool ambiguous = false;
        const auto meetCell = [&](std::size_t from) {
            const std::uint64_t cell = corners[from].cell;
            for (std::size_t i = from; i < corners.size() && corners[i].cell == cell; ++i) {
                const int b = corners[i].triangle;
                if (b == a || seen[static_cast<std::size_t>(b)] == a)
                    continue;
                seen[static_cast<std::size_t>(b)] = a;
                const auto edge = sharedEdge(ta, triangles[static_cast<std::size_t>(b)],
                                             map.m_equalVertexThreshold);
                if (!edge)
                    continue;
                if (++onEdge[static_cast<std::size_t>(edge->id())] > 1)
                    ambiguous = true;
                partners.emplace_back(b, *edge);
            }
        };
        // A corner's twins may lie in the cells next to its own only when it is near a side.
        // A's own corners are in `corners`, so each of their cells is there to find (its
        // start is one of the three noted for A, in cell order rather than corner order).
        for (const btVector3& v : ta) {
            const CellKey own = cellOf(v);
            const std::uint64_t ownCell = packed(own);
            const CellKey from = cellOf(v - reach);
            const CellKey to = cellOf(v + reach);
            if (from == own && to == own) {
                for (std::size_t k = 0; k < 3; ++k) {
                    const std::size_t at = cellStart[static_cast<std::size_t>(a)][k];
                    if (corners[at].cell == ownCell) {
                        meetCell(at);
                        break;
                    }
                }
                continue;
            }
            for (std::int64_t x = from.x; x <= to.x; ++x) {
                for (std::int64_t y = from.y; y <= to.y; ++y) {
                    for (std::int64_t z = from.z; z <= to.z; ++z) {
                        const std::uint64_t cell = packed({x, y, z});
                        const auto it = std::lower_bound(
                            corners.begin(), corners.end(), cell,
                            [](const Corner& c, std::uint64_t k) { return c.cell < k; });
                        if (it != corners.end() && it->cell == cell)
                            meetCell(static_cast<std::size_t>(it - corners.begin()));
                    }
                }
            }
        }
        if (ambiguous)
            return false;
        if (partners.empty() || degenerate(ta, map.m_zeroAreaThreshold))
            continue;
        btTriangleInfo info;
        bool any = false;
        for (const auto& [b, edge] : partners) {
            const Triangle& tb = triangles[static_cast<std::size_t>(b)];
            if (degenerate(tb, map.m_zeroAreaThreshold))
                continue;
            recordEdge(ta, tb, edge, map, info);
            any = true;
        }
        if (any)
            map.insert(btHashInt(a), info);
    }
    return true;
}

}  // namespace

std::unique_ptr<btTriangleInfoMap> mapTriangleEdges(btBvhTriangleMeshShape& shape) {
    auto map = std::make_unique<btTriangleInfoMap>();
    const TriangleReader reader(*shape.getMeshInterface());
    if (reader.triangles() > 0 && mapByCorners(reader, *map)) {
        shape.setTriangleInfoMap(map.get());
        return map;
    }
    map = std::make_unique<btTriangleInfoMap>();
    btGenerateInternalEdgeInfo(&shape, map.get());
    return map;
}

void useTriangleEdgeMaps() {
    gContactAddedCallback = &adjustEdgeContact;
}

}  // namespace engine
