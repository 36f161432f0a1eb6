#include "engine/kits/slicer/cap_triangulator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <numeric>

#include <glm/geometric.hpp>

namespace engine {

namespace {

using P2 = glm::dvec2;
using Loop = std::vector<int>;

/// Twice the signed area of (o, a, b): positive when it turns counter-clockwise.
double cross(const P2& o, const P2& a, const P2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

double signedArea(const std::vector<P2>& pts, const Loop& loop) {
    double sum = 0;
    for (std::size_t i = 0, n = loop.size(); i < n; ++i) {
        const P2& a = pts[static_cast<std::size_t>(loop[i])];
        const P2& b = pts[static_cast<std::size_t>(loop[(i + 1) % n])];
        sum += a.x * b.y - b.x * a.y;
    }
    return sum * 0.5;
}

/// Even-odd rule; a point on the boundary may fall either way.
bool insideLoop(const std::vector<P2>& pts, const Loop& loop, const P2& p) {
    bool inside = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const P2& a = pts[static_cast<std::size_t>(loop[i])];
        const P2& b = pts[static_cast<std::size_t>(loop[j])];
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

/// Drops repeated points and back-and-forth spikes, which have no area and would only confuse
/// the convexity tests.
Loop cleanLoop(const std::vector<P2>& pts, const Loop& loop) {
    const auto at = [&](int i) -> const P2& { return pts[static_cast<std::size_t>(i)]; };
    Loop out;
    out.reserve(loop.size());
    for (int index : loop) {
        if (!out.empty() && at(out.back()) == at(index))
            continue;
        if (out.size() >= 2 && at(out[out.size() - 2]) == at(index)) {
            out.pop_back();
            continue;
        }
        out.push_back(index);
    }
    while (out.size() >= 3) {
        if (at(out.back()) == at(out.front()))
            out.pop_back();
        else if (at(out[out.size() - 2]) == at(out.front()))
            out.pop_back();
        else if (at(out.back()) == at(out[1]))
            out.erase(out.begin());
        else
            break;
    }
    if (out.size() < 3)
        out.clear();
    return out;
}

/// Inside or on the edges; with `strict`, only well inside.
bool insideTriangle(const P2& a, const P2& b, const P2& c, const P2& p, double eps, bool strict) {
    if (strict)
        return cross(a, b, p) > eps && cross(b, c, p) > eps && cross(c, a, p) > eps;
    return cross(a, b, p) >= -eps && cross(b, c, p) >= -eps && cross(c, a, p) >= -eps;
}

/// True when the open segment (p, q) crosses edge (a, b) or passes through one of its ends.
bool segmentBlocked(const P2& p, const P2& q, const P2& a, const P2& b, double eps) {
    const double d1 = cross(a, b, p), d2 = cross(a, b, q);
    const double d3 = cross(p, q, a), d4 = cross(p, q, b);
    if (((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
        ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps)))
        return true;
    const auto onSegment = [&](const P2& r, double d) {
        if (std::abs(d) > eps || r == p || r == q)
            return false;
        const double t = glm::dot(r - p, q - p);
        return t > 0 && t < glm::dot(q - p, q - p);
    };
    return onSegment(a, d3) || onSegment(b, d4);
}

/// True when direction `d` from polygon vertex `v` (between `prev` and `next`, counter-clockwise
/// polygon) points into the polygon.
bool insideWedge(const P2& prev, const P2& v, const P2& next, const P2& d) {
    const P2 toNext = next - v, toPrev = prev - v;
    const auto c = [](const P2& x, const P2& y) { return x.x * y.y - x.y * y.x; };
    if (c(v - prev, toNext) >= 0)  // convex corner
        return c(toNext, d) > 0 && c(d, toPrev) > 0;
    return c(toNext, d) > 0 || c(d, toPrev) > 0;
}

class Triangulation {
  public:
    Triangulation(const std::vector<P2>& pts, double eps) : pts_(pts), eps_(eps) {}

    /// Splices `hole` (clockwise) into `poly` (counter-clockwise) along a bridge from the hole's
    /// rightmost point to the nearest polygon vertex that sees it past every edge of the polygon
    /// and of the holes still waiting.
    void bridge(Loop& poly, const Loop& hole, const std::vector<const Loop*>& waiting) const {
        std::size_t m = 0;
        for (std::size_t i = 1; i < hole.size(); ++i) {
            const P2& a = at(hole[i]);
            const P2& b = at(hole[m]);
            if (a.x > b.x || (a.x == b.x && a.y < b.y))
                m = i;
        }
        const P2 mp = at(hole[m]);

        std::vector<std::size_t> order(poly.size());
        std::iota(order.begin(), order.end(), std::size_t{0});
        const auto dist2 = [&](std::size_t i) {
            const P2 d = at(poly[i]) - mp;
            return glm::dot(d, d);
        };
        std::sort(order.begin(), order.end(),
                  [&](std::size_t a, std::size_t b) { return dist2(a) < dist2(b); });

        std::size_t chosen = order.front();  // a last resort if rounding hides every vertex
        for (std::size_t i : order) {
            if (visible(poly, i, mp, hole, waiting)) {
                chosen = i;
                break;
            }
        }

        Loop merged;
        merged.reserve(poly.size() + hole.size() + 2);
        merged.insert(merged.end(), poly.begin(), poly.begin() + static_cast<long>(chosen) + 1);
        for (std::size_t k = 0; k <= hole.size(); ++k)
            merged.push_back(hole[(m + k) % hole.size()]);
        merged.insert(merged.end(), poly.begin() + static_cast<long>(chosen), poly.end());
        poly = std::move(merged);
    }

    /// Ear clipping of one counter-clockwise polygon (holes already bridged in).
    void clip(const Loop& outline, std::vector<std::uint32_t>& out) const {
        // Zero-length edges (a bridge to a point the hole shares with the outline, welded
        // points) would leave their corners without a direction; one point of each run will do.
        Loop poly;
        poly.reserve(outline.size());
        for (int index : outline)
            if (poly.empty() || at(poly.back()) != at(index))
                poly.push_back(index);
        while (poly.size() > 1 && at(poly.back()) == at(poly.front()))
            poly.pop_back();
        const int n = static_cast<int>(poly.size());
        if (n < 3)
            return;
        std::vector<int> prv(static_cast<std::size_t>(n)), nxt(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            prv[static_cast<std::size_t>(i)] = (i + n - 1) % n;
            nxt[static_cast<std::size_t>(i)] = (i + 1) % n;
        }
        const auto p = [&](int k) -> const P2& { return at(poly[static_cast<std::size_t>(k)]); };
        const auto prevOf = [&](int k) { return prv[static_cast<std::size_t>(k)]; };
        const auto nextOf = [&](int k) { return nxt[static_cast<std::size_t>(k)]; };
        const auto corner = [&](int k) { return cross(p(prevOf(k)), p(k), p(nextOf(k))); };
        const auto emit = [&](int a, int b, int c) {
            out.push_back(static_cast<std::uint32_t>(poly[static_cast<std::size_t>(a)]));
            out.push_back(static_cast<std::uint32_t>(poly[static_cast<std::size_t>(b)]));
            out.push_back(static_cast<std::uint32_t>(poly[static_cast<std::size_t>(c)]));
        };
        const auto unlink = [&](int k) {
            nxt[static_cast<std::size_t>(prevOf(k))] = nextOf(k);
            prv[static_cast<std::size_t>(nextOf(k))] = prevOf(k);
        };
        // A point on a candidate's edge normally blocks it; where holes touch the outline no
        // ear may be free of such points, and then only points well inside count.
        const auto isEar = [&](int k, bool strict) {
            const int a = prevOf(k), c = nextOf(k);
            if (corner(k) <= eps_)
                return false;
            const P2 &pa = p(a), &pk = p(k), &pc = p(c);
            for (int j = nextOf(c); j != a; j = nextOf(j)) {
                const P2& q = p(j);
                // Bridge ends and welded points repeat a corner's position; they do not block.
                if (q == pa || q == pk || q == pc)
                    continue;
                if (insideTriangle(pa, pk, pc, q, eps_, strict))
                    return false;
            }
            return true;
        };

        int remaining = n;
        int k = 0;
        int misses = 0;
        bool strict = false;
        while (remaining > 3) {
            // Repeated points and back-and-forth spikes cover nothing: drop them unfilled.
            if (p(k) == p(nextOf(k)) || p(prevOf(k)) == p(nextOf(k))) {
                unlink(k);
                --remaining;
                k = prevOf(k);
                misses = 0;
                continue;
            }
            if (isEar(k, strict)) {
                emit(prevOf(k), k, nextOf(k));
                unlink(k);
                --remaining;
                k = prevOf(k);
                misses = 0;
                strict = false;
                continue;
            }
            k = nextOf(k);
            if (++misses < remaining)
                continue;
            if (!strict) {
                strict = true;
                misses = 0;
                continue;
            }
            strict = false;
            // No clean ear (rounding on a nearly degenerate outline): cut off the most convex
            // corner so the walk always ends, dropping it unfilled if it has no area at all.
            int best = k;
            double bestArea = -std::numeric_limits<double>::infinity();
            int j = k;
            for (int i = 0; i < remaining; ++i, j = nextOf(j)) {
                const double area = corner(j);
                if (area > bestArea) {
                    bestArea = area;
                    best = j;
                }
            }
            if (bestArea > 0)
                emit(prevOf(best), best, nextOf(best));
            unlink(best);
            --remaining;
            k = prevOf(best);
            misses = 0;
        }
        if (corner(k) > 0)
            emit(prevOf(k), k, nextOf(k));
    }

  private:
    const P2& at(int index) const { return pts_[static_cast<std::size_t>(index)]; }

    bool visible(const Loop& poly, std::size_t i, const P2& mp, const Loop& hole,
                 const std::vector<const Loop*>& waiting) const {
        const P2& v = at(poly[i]);
        if (v == mp)
            return true;
        const P2& prev = at(poly[(i + poly.size() - 1) % poly.size()]);
        const P2& next = at(poly[(i + 1) % poly.size()]);
        if (!insideWedge(prev, v, next, mp - v))
            return false;
        const auto blockedBy = [&](const Loop& loop) {
            for (std::size_t e = 0; e < loop.size(); ++e) {
                const P2& a = at(loop[e]);
                const P2& b = at(loop[(e + 1) % loop.size()]);
                if (a == v || b == v || a == mp || b == mp)
                    continue;
                if (segmentBlocked(mp, v, a, b, eps_))
                    return true;
            }
            return false;
        };
        if (blockedBy(poly) || blockedBy(hole))
            return false;
        for (const Loop* other : waiting)
            if (blockedBy(*other))
                return false;
        return true;
    }

    const std::vector<P2>& pts_;
    double eps_;
};

}  // namespace

std::vector<std::uint32_t> CapTriangulator::triangulate(
    const std::vector<glm::dvec2>& points, const std::vector<std::vector<int>>& loops) {
    std::vector<std::uint32_t> out;
    if (points.empty())
        return out;

    P2 lo = points.front(), hi = points.front();
    for (const P2& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    const double scale = std::max({hi.x - lo.x, hi.y - lo.y, 1e-30});
    const double eps = scale * scale * 1e-12;

    struct Region {
        Loop loop;
        double area = 0;  // signed, as given
        int depth = 0;
        int parent = -1;
    };
    std::vector<Region> regions;
    for (const Loop& raw : loops) {
        Loop loop = cleanLoop(points, raw);
        if (loop.empty())
            continue;
        const double area = signedArea(points, loop);
        if (std::abs(area) <= eps)
            continue;
        regions.push_back({std::move(loop), area, 0, -1});
    }

    // A probe just inside each loop, off its first edge, so loops that share points still nest
    // the right way.
    for (std::size_t i = 0; i < regions.size(); ++i) {
        Region& r = regions[i];
        const P2& a = points[static_cast<std::size_t>(r.loop[0])];
        const P2& b = points[static_cast<std::size_t>(r.loop[1])];
        P2 left(-(b.y - a.y), b.x - a.x);
        const double len = glm::length(left);
        if (len > 0)
            left /= len;
        const P2 probe = (a + b) * 0.5 + left * (r.area > 0 ? 1.0 : -1.0) * (scale * 1e-7);
        double parentArea = std::numeric_limits<double>::infinity();
        for (std::size_t j = 0; j < regions.size(); ++j) {
            const Region& other = regions[j];
            if (j == i || std::abs(other.area) <= std::abs(r.area))
                continue;
            if (!insideLoop(points, other.loop, probe))
                continue;
            ++r.depth;
            if (std::abs(other.area) < parentArea) {
                parentArea = std::abs(other.area);
                r.parent = static_cast<int>(j);
            }
        }
    }

    Triangulation triangulation(points, eps);
    for (std::size_t i = 0; i < regions.size(); ++i) {
        Region& outline = regions[i];
        if (outline.depth % 2 != 0)
            continue;
        Loop poly = outline.loop;
        if (outline.area < 0)
            std::reverse(poly.begin(), poly.end());

        std::vector<Loop> holes;
        for (const Region& r : regions) {
            if (r.depth % 2 == 0 || r.parent != static_cast<int>(i))
                continue;
            Loop hole = r.loop;
            if (r.area > 0)
                std::reverse(hole.begin(), hole.end());
            holes.push_back(std::move(hole));
        }
        // Rightmost holes first, so a later hole's bridge can lean on an earlier one's edges.
        const auto maxX = [&](const Loop& loop) {
            double x = -std::numeric_limits<double>::infinity();
            for (int index : loop)
                x = std::max(x, points[static_cast<std::size_t>(index)].x);
            return x;
        };
        std::sort(holes.begin(), holes.end(),
                  [&](const Loop& a, const Loop& b) { return maxX(a) > maxX(b); });
        for (std::size_t h = 0; h < holes.size(); ++h) {
            std::vector<const Loop*> waiting;
            for (std::size_t w = h + 1; w < holes.size(); ++w)
                waiting.push_back(&holes[w]);
            triangulation.bridge(poly, holes[h], waiting);
        }
        triangulation.clip(poly, out);
    }
    return out;
}

}  // namespace engine
