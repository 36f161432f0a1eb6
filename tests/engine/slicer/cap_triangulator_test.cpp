/*
 * Runs the triangulator on a table of named 2D shapes and judges the triangles by geometry, so no
 * case depends on which diagonals were picked. The test flattens a case's loops into one point
 * array plus index lists, and the returned indices are looked up in that same array. Winding,
 * region membership and total area are then checked by helpers that do not use the triangulator.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/kits/slicer/cap_triangulator.h"

namespace {

using engine::CapTriangulator;
using P = glm::dvec2;

// Cross product of a→b and a→c, positive for a counter-clockwise turn: (0,0), (1,0), (0,1) gives
// 1, twice the area of 0.5.
double twiceArea(const P& a, const P& b, const P& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

/// Loops given as point lists; the triangulation must cover `area` exactly with triangles that
/// all turn counter-clockwise and whose middles lie in the region (inside an odd number of
/// loops).
struct Case {
    std::string name;
    std::vector<std::vector<P>> loops;
    double area;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Case.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

// Even-odd test: counts the edges crossed by a ray running from p towards +x. The two `>`
// comparisons differ only when the edge's ends have different y, so the division never meets a
// zero, and a vertex level with p is not counted twice.
bool insideLoop(const std::vector<P>& loop, const P& p) {
    bool inside = false;
    for (std::size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
        if ((loop[i].y > p.y) != (loop[j].y > p.y) &&
            p.x < (loop[j].x - loop[i].x) * (p.y - loop[i].y) / (loop[j].y - loop[i].y) + loop[i].x)
            inside = !inside;
    return inside;
}

std::vector<P> square(double x0, double y0, double x1, double y1, bool clockwise = false) {
    std::vector<P> s{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    // Swapping the second and fourth corners reverses the turn and keeps the first corner in
    // place.
    if (clockwise)
        std::swap(s[1], s[3]);
    return s;
}

class CapTriangulatorCases : public ::testing::TestWithParam<Case> {};

TEST_P(CapTriangulatorCases, CoverTheRegionWithOutwardTriangles) {
    std::vector<P> points;
    std::vector<std::vector<int>> loops;
    for (const auto& loop : GetParam().loops) {
        loops.emplace_back();
        for (const P& p : loop) {
            // The size before the push is the new point's index. Numbering runs on across loops,
            // so a second square gets 4 to 7.
            loops.back().push_back(static_cast<int>(points.size()));
            points.push_back(p);
        }
    }
    const auto tris = CapTriangulator::triangulate(points, loops);
    ASSERT_EQ(tris.size() % 3, 0u);
    double area = 0;
    for (std::size_t t = 0; t < tris.size(); t += 3) {
        const P a = points[tris[t]], b = points[tris[t + 1]], c = points[tris[t + 2]];
        const double twice = twiceArea(a, b, c);
        // Zero is allowed: collinear runs and repeated points may yield flat triangles.
        EXPECT_GE(twice, 0) << "triangle " << t / 3 << " is flipped";
        area += twice / 2;
        // The middle of a flat triangle can lie on a loop's edge, where insideLoop could answer
        // either way.
        if (twice > 1e-9) {
            const P middle = (a + b + c) / 3.0;
            int inside = 0;
            for (const auto& loop : GetParam().loops)
                inside += insideLoop(loop, middle) ? 1 : 0;
            EXPECT_EQ(inside % 2, 1) << "triangle " << t / 3 << " lies outside the region";
        }
    }
    // Catches what the per-triangle checks cannot: a gap leaves the sum short and an overlap
    // pushes it over.
    EXPECT_NEAR(area, GetParam().area, 1e-9);
}

// Expected areas are written as sums of parts: the comb is a 5 by 1 base plus three 1 by 2 teeth,
// 11 in all, and the triangular hole that touches a corner takes 1 from 16.
INSTANTIATE_TEST_SUITE_P(
    Shapes, CapTriangulatorCases,
    ::testing::Values(
        Case{"CollinearRunsAndRepeatedPoints",
             {{{0, 0}, {1, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {3, 2}, {1.5, 2}, {0, 2}, {0, 1}}},
             6},
        Case{"ClockwiseOutline", {square(0, 0, 2, 1, true)}, 2},
        Case{"HoleGivenTheSameWayRoundAsItsOutline", {square(0, 0, 4, 4), square(1, 1, 3, 3)}, 12},
        Case{"TwoHolesInARow",
             {square(0, 0, 10, 2), square(1, 0.5, 3, 1.5), square(5, 0.5, 7, 1.5, true)},
             20 - 2 - 2},
        Case{"HolesAboveOneAnother",
             {square(0, 0, 2, 10), square(0.5, 1, 1.5, 3), square(0.5, 5, 1.5, 7)},
             20 - 2 - 2},
        Case{"IslandInAHole",
             {square(0, 0, 6, 6), square(1, 1, 5, 5), square(2, 2, 4, 4)},
             36 - 16 + 4},
        Case{"Comb",
             {{{0, 0},
               {5, 0},
               {5, 3},
               {4, 3},
               {4, 1},
               {3, 1},
               {3, 3},
               {2, 3},
               {2, 1},
               {1, 1},
               {1, 3},
               {0, 3}}},
             5 + 3 * 2},
        Case{"HoleTouchingItsOutlineAtACorner",
             {square(0, 0, 4, 4), {{2, 2}, {4, 4}, {2, 3}}},
             16 - 1},
        Case{"BackAndForthSpike", {{{0, 0}, {2, 0}, {3, 0}, {2, 0}, {2, 2}, {0, 2}}}, 4},
        Case{"NoAreaAtAll", {{{0, 0}, {1, 0}, {2, 0}}, {{0, 0}, {1, 1}}}, 0}),
    [](const auto& param) { return param.param.name; });

}  // namespace
