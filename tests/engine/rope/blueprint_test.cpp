/*
 * Checks how a control-point path becomes rope particles: their number, spacing, mass and radius,
 * along straight and curved segments. Most tests fill a path, generate, and read the particle
 * arrays straight away, since generation is finished when the call returns. The remaining two
 * cover the path's change notice, which waits for a flush, and a routine that awaits the
 * generation job and resumes in a later frame.
 */
#include <cmath>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/routine.h"
#include "engine/kits/rope/particle_rope.h"
#include "engine/kits/rope/rope_blueprint.h"
#include "rope_fixture.h"

namespace engine::testing {
namespace {

using BlueprintTest = RopeFixture;

struct CountCase {
    const char* name;
    std::vector<Vec3> points;
    float resolution;
    int particles;
    float restLength;
};

TEST_F(BlueprintTest, ParticleCountFollowsPathLengthAndResolution) {
    // The segment count is length times resolution, rounded up, with at least one segment, and
    // there is one more particle than segments. The bent path is 3 + 4 = 7 m at 2 per metre, so 14
    // segments and 15 particles. For 3.3 m at 1 per metre it is 4 segments, and the rest length
    // shrinks to 3.3 / 4 = 0.825 m.
    const std::vector<CountCase> cases = {
        {"2 m at 10 per metre", {{0, 0, 0}, {2, 0, 0}}, 10.0f, 21, 0.1f},
        {"bent path: lengths add up", {{0, 0, 0}, {0, 3, 0}, {4, 3, 0}}, 2.0f, 15, 0.5f},
        {"a part-metre rounds up", {{0, 0, 0}, {0, 0, 3.3f}}, 1.0f, 5, 0.825f},
        {"coarse: one segment", {{0, 0, 0}, {1, 0, 0}}, 0.5f, 2, 1.0f},
        {"no resolution: still both ends", {{0, 0, 0}, {5, 0, 0}}, 0.0f, 2, 5.0f},
        {"nonsense resolution", {{0, 0, 0}, {5, 0, 0}}, NAN, 2, 5.0f},
        {"zero length", {{1, 1, 1}, {1, 1, 1}}, 10.0f, 2, 0.0f},
        {"one point: nothing", {{1, 1, 1}}, 10.0f, 0, 0.0f},
        {"no points: nothing", {}, 10.0f, 0, 0.0f},
        {"huge resolution is capped",
         {{0, 0, 0}, {100, 0, 0}},
         1e6f,
         RopeBlueprint::kMaxParticles,
         100.0f / (RopeBlueprint::kMaxParticles - 1)},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bp = blueprint(c.points, c.resolution);
        EXPECT_EQ(bp->activeParticleCount(), c.particles);
        EXPECT_NEAR(bp->restLength(), c.restLength, 1e-4f);
        // The cases with no particles must skip this block, as front() and back() need a non-empty
        // array.
        if (c.particles >= 2) {
            EXPECT_NEAR(glm::length(bp->positions().front() - c.points.front()), 0, 1e-5f);
            EXPECT_NEAR(glm::length(bp->positions().back() - c.points.back()), 0, 1e-4f);
            // Straight-line distance equals the rest length on the bent path too, because its
            // corner at 3 m is a whole number of 0.5 m steps. A corner between two particles would
            // be cut short and fail here.
            for (std::size_t i = 1; i < bp->positions().size(); ++i)
                ASSERT_NEAR(glm::length(bp->positions()[i] - bp->positions()[i - 1]), c.restLength,
                            2e-3f)
                    << "evenly spaced along straight segments, at " << i;
        }
    }
}

TEST_F(BlueprintTest, ParticlesTakeMassAndThicknessFromTheirControlPoints) {
    RopeBlueprint bp(1.0f);
    bp.path().addControlPoint({0, 0, 0}, {}, {}, {0, 1, 0}, 0.5f, 0.5f, 0.2f, 0, Color(1), "a");
    bp.path().addControlPoint({2, 0, 0}, {}, {}, {0, 1, 0}, 0.0f, 0.0f, 0.6f, 0, Color(1), "b");
    bp.generate();
    ASSERT_EQ(bp.activeParticleCount(), 3);
    // Masses are stored inverted: 1 / 0.5 = 2, while a mass of 0 is stored as 0 and not as
    // infinity.
    EXPECT_FLOAT_EQ(bp.invMasses()[0], 2.0f);
    EXPECT_FLOAT_EQ(bp.invMasses()[2], 0.0f) << "mass 0: only pins move it";
    EXPECT_NEAR(bp.radii()[0], 0.1f, 1e-6f) << "thickness is the diameter";
    // The middle particle lies halfway, so its thickness is (0.2 + 0.6) / 2 = 0.4 and its radius
    // 0.2.
    EXPECT_NEAR(bp.radii()[1], 0.2f, 1e-3f);
    EXPECT_NEAR(bp.radii()[2], 0.3f, 1e-6f);
}

TEST_F(BlueprintTest, CurvedPathsAreMeasuredAlongTheCurve) {
    // A quarter circle of radius 1 as one Bezier segment (handle length 0.5523).
    RopeBlueprint bp(20.0f);
    // Handles are relative to their own point, so the curve's four Bezier points are (1, 0), (1,
    // k), (k, 1) and (0, 1).
    const float k = 0.5523f;
    bp.path().addControlPoint({1, 0, 0}, {}, {0, k, 0}, {0, 0, 1}, 0.1f, 0.1f, 0.05f, 0, Color(1),
                              "start");
    bp.path().addControlPoint({0, 1, 0}, {k, 0, 0}, {}, {0, 0, 1}, 0.1f, 0.1f, 0.05f, 0, Color(1),
                              "end");
    bp.generate();
    EXPECT_NEAR(bp.pathLength(), 3.14159f / 2, 2e-3f);
    EXPECT_EQ(bp.activeParticleCount(), 33);  // ceil(1.5708 * 20) segments + 1
    for (const Vec3& p : bp.positions())
        EXPECT_NEAR(glm::length(p), 1.0f, 2e-3f) << "on the arc";
}

TEST_F(BlueprintTest, PathChangesAreAnnouncedOncePerFlush) {
    RopeBlueprint bp;
    int told = 0;
    Subscription s = bp.path().onChanged().subscribe([&] { ++told; });
    bp.path().clear();
    bp.path().flushEvents();
    EXPECT_EQ(told, 0) << "clearing an empty path changes nothing";
    // Two additions before one flush count as a single change, and the second flush has nothing
    // left to report.
    bp.path().addControlPoint(RopeControlPoint{});
    bp.path().addControlPoint(RopeControlPoint{});
    bp.path().flushEvents();
    bp.path().flushEvents();
    EXPECT_EQ(told, 1);
}

/// Awaits a blueprint's generation, then assigns it: what a hook does.
class GenerationAwaiter : public Component {
  public:
    std::shared_ptr<RopeBlueprint> bp;
    // Stays -1 until the routine gets past its wait, which lets the test tell suspended from
    // resumed.
    std::int64_t resumedFrame = -1;
    int count = -1;

    Routine run() {
        // The job is a local of the routine, so it lives across the wait and its particle count
        // can be read afterwards.
        auto job = bp->generate();
        co_await generation(job);
        resumedFrame = engine().time().frameCount();
        count = job->particleCount();
    }
};

TEST_F(BlueprintTest, GenerationCanBeAwaitedByARoutine) {
    SceneObject& o = engine.scene().createObject("Waiter");
    auto& waiter = o.addComponent<GenerationAwaiter>();
    waiter.bp = std::make_shared<RopeBlueprint>(10.0f);
    waiter.bp->path().addControlPoint({0, 0, 0}, {}, {}, {0, 1, 0}, 0.1f, 0.1f, 0.05f, 0, Color(1),
                                      "a");
    waiter.bp->path().addControlPoint({1, 0, 0}, {}, {}, {0, 1, 0}, 0.1f, 0.1f, 0.05f, 0, Color(1),
                                      "b");
    // This frame brings the count to 1, so a routine started now resumes in frame 2, even though
    // its job is already done.
    frames(1);
    startRoutine(waiter, waiter.run());
    EXPECT_EQ(waiter.resumedFrame, -1) << "a wait never ends inside the call";
    frames(1);
    EXPECT_EQ(waiter.resumedFrame, 2);
    // One metre at 10 per metre gives 10 segments and 11 particles.
    EXPECT_EQ(waiter.count, 11);
}

}  // namespace
}  // namespace engine::testing
