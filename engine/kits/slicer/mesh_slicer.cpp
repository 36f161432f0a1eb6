#include "engine/kits/slicer/mesh_slicer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/kits/slicer/cap_triangulator.h"
#include "engine/kits/slicer/point_welder.h"

namespace engine {

namespace {

constexpr std::uint32_t kNone = std::numeric_limits<std::uint32_t>::max();

struct Vertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f};
    Vec2 uv{0.0f};
    Color color{1.0f};
};

/// Collects one hull's vertices and triangles; source vertices are copied on first use.
class HullBuilder {
  public:
    explicit HullBuilder(const Mesh& source)
        : source_(source),
          hasNormals_(!source.normals().empty()),
          hasUvs_(!source.uvs().empty()),
          hasColors_(!source.colors().empty()),
          remap_(source.positions().size(), kNone),
          subMeshes_(static_cast<std::size_t>(source.subMeshCount()) + 1) {}

    std::uint32_t original(std::uint32_t index) {
        std::uint32_t& mapped = remap_[index];
        if (mapped == kNone)
            mapped = add(sourceVertex(source_, index));
        return mapped;
    }

    std::uint32_t add(const Vertex& v) {
        const auto index = static_cast<std::uint32_t>(positions_.size());
        positions_.push_back(v.position);
        if (hasNormals_)
            normals_.push_back(v.normal);
        if (hasUvs_)
            uvs_.push_back(v.uv);
        if (hasColors_)
            colors_.push_back(v.color);
        return index;
    }

    /// Triangles with two corners at one point (cuts through a vertex) are left out: they cover
    /// nothing, and their edges cancel against each other.
    void triangle(int subMesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        const Vec3 &pa = positions_[a], &pb = positions_[b], &pc = positions_[c];
        if (pa == pb || pb == pc || pc == pa)
            return;
        auto& list = subMeshes_[static_cast<std::size_t>(subMesh)];
        list.push_back(a);
        list.push_back(b);
        list.push_back(c);
    }

    std::shared_ptr<Mesh> build(std::string name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->setName(std::move(name));
        mesh->setPositions(std::move(positions_));
        mesh->setNormals(std::move(normals_));
        mesh->setUvs(std::move(uvs_));
        mesh->setColors(std::move(colors_));
        mesh->setSubMeshCount(static_cast<int>(subMeshes_.size()));
        for (std::size_t i = 0; i < subMeshes_.size(); ++i)
            mesh->setTriangles(std::move(subMeshes_[i]), static_cast<int>(i));
        mesh->recalculateBounds();
        return mesh;
    }

    static Vertex sourceVertex(const Mesh& mesh, std::uint32_t i) {
        Vertex v;
        v.position = mesh.positions()[i];
        if (!mesh.normals().empty())
            v.normal = mesh.normals()[i];
        if (!mesh.uvs().empty())
            v.uv = mesh.uvs()[i];
        if (!mesh.colors().empty())
            v.color = mesh.colors()[i];
        return v;
    }

  private:
    const Mesh& source_;
    bool hasNormals_, hasUvs_, hasColors_;
    std::vector<std::uint32_t> remap_;
    std::vector<Vec3> positions_;
    std::vector<Vec3> normals_;
    std::vector<Vec2> uvs_;
    std::vector<Color> colors_;
    std::vector<std::vector<std::uint32_t>> subMeshes_;
};

/// A vertex made where the plane crosses a source edge, present in both hulls.
struct EdgePoint {
    std::uint32_t upper = kNone;
    std::uint32_t lower = kNone;
    int cap = -1;  // welded point id on the cut face
};

/// Follows directed cut segments into closed loops. With consistently wound triangles each
/// segment's end is the next one's start; chains that never close (open meshes) are dropped.
std::vector<std::vector<int>> chainLoops(const std::vector<std::pair<int, int>>& segments,
                                         std::size_t pointCount) {
    std::vector<std::vector<std::size_t>> outgoing(pointCount);
    for (std::size_t s = 0; s < segments.size(); ++s)
        outgoing[static_cast<std::size_t>(segments[s].first)].push_back(s);
    std::vector<char> used(segments.size(), 0);
    std::vector<std::vector<int>> loops;
    for (std::size_t first = 0; first < segments.size(); ++first) {
        if (used[first])
            continue;
        std::vector<int> loop;
        const int start = segments[first].first;
        std::size_t current = first;
        bool closed = false;
        while (true) {
            used[current] = 1;
            loop.push_back(segments[current].first);
            const int end = segments[current].second;
            if (end == start) {
                closed = true;
                break;
            }
            std::size_t next = segments.size();
            for (std::size_t candidate : outgoing[static_cast<std::size_t>(end)])
                if (!used[candidate]) {
                    next = candidate;
                    break;
                }
            if (next == segments.size())
                break;
            current = next;
        }
        if (closed && loop.size() >= 3)
            loops.push_back(std::move(loop));
    }
    return loops;
}

/// Where the used vertices lie against the plane.
struct PlaneSides {
    /// Signed distance of each vertex along the plane's unit normal (0 for unused vertices and
    /// for those close enough to count as on the plane).
    std::vector<float> dist;
    /// The diagonal of the used vertices' box: what the tolerances scale with.
    float size = 0.0f;
};

/// Nothing when the mesh uses no vertex, or when none lies strictly on one of the two sides.
std::optional<PlaneSides> measureSides(const Mesh& mesh, const Vec3& point, const Vec3& n) {
    const std::vector<Vec3>& positions = mesh.positions();
    std::vector<char> used(positions.size(), 0);
    for (int s = 0; s < mesh.subMeshCount(); ++s)
        for (std::uint32_t index : mesh.triangles(s))
            used[index] = 1;

    Vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (std::size_t i = 0; i < positions.size(); ++i)
        if (used[i]) {
            lo = glm::min(lo, positions[i]);
            hi = glm::max(hi, positions[i]);
        }
    if (lo.x > hi.x)
        return std::nullopt;
    PlaneSides sides;
    sides.size = std::max(glm::length(hi - lo), std::numeric_limits<float>::min());
    const float onPlane = sides.size * 1e-6f;

    sides.dist.assign(positions.size(), 0.0f);
    bool above = false, below = false;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (!used[i])
            continue;
        float d = glm::dot(positions[i] - point, n);
        if (std::abs(d) <= onPlane)
            d = 0.0f;
        sides.dist[i] = d;
        above = above || d > 0.0f;
        below = below || d < 0.0f;
    }
    if (!above || !below)
        return std::nullopt;
    return sides;
}

/// Deals the source triangles out to the two hulls, splitting those across the plane, and
/// gathers the outline the plane leaves on the cut face.
class TriangleSplitter {
  public:
    TriangleSplitter(const Mesh& mesh, const PlaneSides& sides, HullBuilder& upper,
                     HullBuilder& lower)
        : welder(sides.size * 1e-5f), mesh_(mesh), dist_(sides.dist), upper_(upper), lower_(lower) {
        edgePoints_.reserve(256);
    }

    void splitAll() {
        for (int s = 0; s < mesh_.subMeshCount(); ++s) {
            const std::vector<std::uint32_t>& tris = mesh_.triangles(s);
            for (std::size_t t = 0; t + 2 < tris.size(); t += 3)
                split(s, tris[t], tris[t + 1], tris[t + 2]);
        }
    }

    /// Welded points on the cut face; their ids are those of the segments.
    PointWelder welder;
    /// The colour of each welded point, from the edge that made it.
    std::vector<Color> capColors;
    /// Directed pieces of the cut outline, one per split triangle.
    std::vector<std::pair<int, int>> segments;

  private:
    // A vertex on the plane goes with the upper side; an edge is cut only where it runs from
    // there to strictly below, so every triangle is split the same way its neighbours see it.
    bool isUpper(std::uint32_t i) const { return dist_[i] >= 0.0f; }

    void split(int s, std::uint32_t i0, std::uint32_t i1, std::uint32_t i2) {
        const bool s0 = isUpper(i0), s1 = isUpper(i1), s2 = isUpper(i2);
        if (s0 == s1 && s1 == s2) {
            HullBuilder& hull = s0 ? upper_ : lower_;
            hull.triangle(s, hull.original(i0), hull.original(i1), hull.original(i2));
            return;
        }
        // Turn the corners (keeping the winding) so that `a` is alone on its side.
        std::uint32_t a = i0, b = i1, c = i2;
        if (s1 != s0 && s1 != s2) {
            a = i1, b = i2, c = i0;
        } else if (s2 != s0 && s2 != s1) {
            a = i2, b = i0, c = i1;
        }
        const bool loneUpper = isUpper(a);
        const EdgePoint ab = cutEdge(a, b);
        const EdgePoint ca = cutEdge(c, a);
        HullBuilder& lone = loneUpper ? upper_ : lower_;
        HullBuilder& rest = loneUpper ? lower_ : upper_;
        const std::uint32_t abLone = loneUpper ? ab.upper : ab.lower;
        const std::uint32_t caLone = loneUpper ? ca.upper : ca.lower;
        const std::uint32_t abRest = loneUpper ? ab.lower : ab.upper;
        const std::uint32_t caRest = loneUpper ? ca.lower : ca.upper;
        lone.triangle(s, lone.original(a), abLone, caLone);
        rest.triangle(s, abRest, rest.original(b), rest.original(c));
        rest.triangle(s, abRest, rest.original(c), caRest);
        // Walking the triangle's edges in winding order, the segment runs from where the
        // walk leaves the upper side to where it comes back, so neighbours chain up.
        const auto segment = loneUpper ? std::pair{ab.cap, ca.cap} : std::pair{ca.cap, ab.cap};
        if (segment.first != segment.second)
            segments.push_back(segment);
    }

    const EdgePoint& cutEdge(std::uint32_t i, std::uint32_t j) {
        const std::uint64_t key =
            (static_cast<std::uint64_t>(std::min(i, j)) << 32) | std::max(i, j);
        auto [it, inserted] = edgePoints_.try_emplace(key);
        if (!inserted)
            return it->second;
        // Always from the upper end, so split copies of one edge give the very same point.
        const std::uint32_t a = isUpper(i) ? i : j;
        const std::uint32_t b = isUpper(i) ? j : i;
        const float t = dist_[a] / (dist_[a] - dist_[b]);
        const Vertex va = HullBuilder::sourceVertex(mesh_, a);
        const Vertex vb = HullBuilder::sourceVertex(mesh_, b);
        Vertex v;
        v.position = t == 0.0f ? va.position : glm::mix(va.position, vb.position, t);
        const Vec3 blended = glm::mix(va.normal, vb.normal, t);
        const float blendedLength = glm::length(blended);
        v.normal = blendedLength > 0.0f ? blended / blendedLength : va.normal;
        v.uv = glm::mix(va.uv, vb.uv, t);
        v.color = glm::mix(va.color, vb.color, t);
        EdgePoint& e = it->second;
        e.upper = upper_.add(v);
        e.lower = lower_.add(v);
        e.cap = welder.weld(v.position);
        if (static_cast<std::size_t>(e.cap) >= capColors.size())
            capColors.push_back(v.color);
        return e;
    }

    const Mesh& mesh_;
    const std::vector<float>& dist_;
    HullBuilder& upper_;
    HullBuilder& lower_;
    std::unordered_map<std::uint64_t, EdgePoint> edgePoints_;
};

/// Fills the cut face of both hulls, as sub-mesh `capSub`, from the closed outlines.
void fillCutFace(const TriangleSplitter& cut, const std::vector<std::vector<int>>& loops,
                 const Vec3& point, const Vec3& n, int capSub, HullBuilder& upper,
                 HullBuilder& lower) {
    // Plane axes with cross(u, v) = n, so a counter-clockwise cap triangle faces along n.
    const Vec3 helper = std::abs(n.x) < 0.9f ? Vec3(1, 0, 0) : Vec3(0, 1, 0);
    const Vec3 u = glm::normalize(glm::cross(helper, n));
    const Vec3 v = glm::cross(n, u);
    const std::vector<Vec3>& capPoints = cut.welder.points();
    std::vector<glm::dvec2> flat(capPoints.size());
    for (std::size_t i = 0; i < capPoints.size(); ++i) {
        const glm::dvec3 rel = glm::dvec3(capPoints[i]) - glm::dvec3(point);
        flat[i] = {glm::dot(rel, glm::dvec3(u)), glm::dot(rel, glm::dvec3(v))};
    }
    const std::vector<std::uint32_t> capTris = CapTriangulator::triangulate(flat, loops);

    glm::dvec2 flatLo(std::numeric_limits<double>::max()), flatHi(-flatLo);
    for (std::uint32_t id : capTris) {
        flatLo = glm::min(flatLo, flat[id]);
        flatHi = glm::max(flatHi, flat[id]);
    }
    const double extent = std::max({flatHi.x - flatLo.x, flatHi.y - flatLo.y, 1e-30});

    std::vector<std::uint32_t> upperIds(capPoints.size(), kNone), lowerIds(capPoints.size(), kNone);
    const auto capVertex = [&](std::uint32_t id) {
        if (upperIds[id] == kNone) {
            Vertex vertex;
            vertex.position = capPoints[id];
            vertex.uv = Vec2((flat[id] - flatLo) / extent);
            vertex.color = cut.capColors[id];
            vertex.normal = -n;
            upperIds[id] = upper.add(vertex);
            vertex.normal = n;
            lowerIds[id] = lower.add(vertex);
        }
    };
    for (std::size_t t = 0; t + 2 < capTris.size(); t += 3) {
        const std::uint32_t a = capTris[t], b = capTris[t + 1], c = capTris[t + 2];
        capVertex(a);
        capVertex(b);
        capVertex(c);
        lower.triangle(capSub, lowerIds[a], lowerIds[b], lowerIds[c]);
        upper.triangle(capSub, upperIds[a], upperIds[c], upperIds[b]);
    }
}

}  // namespace

std::optional<MeshHulls> sliceMesh(const Mesh& mesh, const Vec3& point, const Vec3& normal) {
    const float length = glm::length(normal);
    if (!(length > 0.0f) || !std::isfinite(length))
        return std::nullopt;
    const Vec3 n = normal / length;

    const std::optional<PlaneSides> sides = measureSides(mesh, point, n);
    if (!sides)
        return std::nullopt;

    HullBuilder upper(mesh), lower(mesh);
    TriangleSplitter cut(mesh, *sides, upper, lower);
    cut.splitAll();

    const std::vector<std::vector<int>> loops =
        chainLoops(cut.segments, cut.welder.points().size());
    if (!loops.empty())
        fillCutFace(cut, loops, point, n, mesh.subMeshCount(), upper, lower);

    MeshHulls hulls;
    hulls.upper = upper.build(mesh.name() + " Upper");
    hulls.lower = lower.build(mesh.name() + " Lower");
    return hulls;
}

}  // namespace engine
