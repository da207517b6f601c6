// Building a navigation surface from triangles, and its queries.
#include <gtest/gtest.h>

#include "support/WebSkip.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <csignal>

#include "NavGeometry.h"
#include "platform/core/Random.h"
#include "platform/device/ShutdownSignal.h"

namespace sk {
namespace {

using test::Tris;

// Walks the same 16 m line with and without an obstacle, so the path length alone tells whether
// the box was cut out of the surface.
TEST(NavSurfaceBuild, FlatQuadAndBoxObstacle) {
    struct Case {
        const char* name;
        Tris tris;
        float straight;  // shortest walk from (-8, 0, 0) to (8, 0, 0) is at least / about this
        bool detour;     // the walk has to go round something
    };
    const Case cases[] = {
        {"flat quad", Tris().quad(-20, -20, 20, 20), 16.0f, false},
        {"box in the way", test::ground_with_box(), 16.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = test::build_surface(c.tris);
        ASSERT_TRUE(s);
        EXPECT_GT(s->polygon_count(), 0);
        float len = 0.0f;
        ASSERT_TRUE(s->path_length({-8, 0, 0}, {8, 0, 0}, kNavWalkable, len));
        // The box reaches 2 m from the centre and the agent radius adds 0.5 m. Passing near (-2.5,
        // 2.5) and (2.5, 2.5) gives 6.04 + 5 + 6.04, about 17.1 m, just above the bound of 17.
        if (c.detour) {
            EXPECT_GT(len, c.straight + 1.0f);
        } else {
            EXPECT_NEAR(len, c.straight, 0.05f);
        }
        // The nearest side and the top of the box are both 2 m from the sampled point, so a 0.4 m
        // search can find only ground at the centre itself.
        Vec3 p;
        // The box's footprint, widened by the agent radius, is not walkable ground.
        EXPECT_EQ(s->sample_position({0, 0, 0}, 0.4f, kNavWalkable, p), !c.detour);
    }
}

TEST(NavSurfaceBuild, BoxTopIsSurfaceButOutOfReach) {
    auto s = test::build_surface(test::ground_with_box());
    ASSERT_TRUE(s);
    Vec3 top;
    // The box top is at y = 2, so a start at 2.2 finds it within 0.5 m while the ground stays out
    // of range.
    ASSERT_TRUE(s->sample_position({0, 2.2f, 0}, 0.5f, kNavWalkable, top));
    EXPECT_NEAR(top.y, 2.0f, 0.25f);
    float len = 0.0f;
    // Both ends lie on the surface, so the failure comes from the missing connection between
    // ground and top.
    EXPECT_FALSE(s->path_length({-8, 0, 0}, top, kNavWalkable, len));
}

TEST(NavSurfaceBuild, UnusableGeometryIsRefusedWithAReason) {
    struct Case {
        const char* name;
        Tris tris;
        const char* reason;
    };
    Tris bad_index = Tris().quad(0, 0, 10, 10);
    // The quad has vertices 0 to 3 and six indices; the fifth now names a vertex that does not
    // exist.
    bad_index.i[4] = 99;
    Tris ragged = Tris().quad(0, 0, 10, 10);
    // Five indices remain, one triangle and two thirds of another.
    ragged.i.pop_back();
    const Case cases[] = {
        {"no triangles", Tris(), "no triangles"},
        {"only walls", Tris().wall(0, 10, 0, 0, 5).wall(0, 10, 3, 0, 5), "no walkable triangles"},
        {"narrower than an agent", Tris().quad(0, 0, 0.6f, 0.6f), "nothing walkable"},
        {"index out of range", bad_index, "uses vertex 99"},
        {"not whole triangles", ragged, "not a multiple of 3"},
    };
    // A refusal gives a null surface plus a reason that fits on one line. The 0.6 m quad fails
    // late: its triangles are walkable, but taking an agent radius off each side leaves nothing.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(NavSurface::build(c.tris.v, c.tris.i, NavSettings{}, error), nullptr);
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(NavSurfaceBuild, EitherWindingIsWalkable) {
    Tris up = Tris().quad(0, 0, 10, 10);
    Tris down = up;
    // Swapping the last two corners reverses a triangle, (0, 1, 2) becoming (0, 2, 1), without
    // moving any vertex.
    for (std::size_t k = 0; k < down.i.size(); k += 3) std::swap(down.i[k + 1], down.i[k + 2]);
    auto a = test::build_surface(up);
    auto b = test::build_surface(down);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->content_hash(), b->content_hash());
}

TEST(NavSurfaceBuild, SameSurfaceForAnyNumberOfThreads) {
    SKYKIN_SKIP_ON_WEB("no threads");
    Tris t;
    t.quad(-60, -60, 60, 60);
    // The box centres run from (-40, 10) to (35, -10) in x and z, so the tiles differ in content
    // and a mix-up in their order could show in the hash.
    for (int k = 0; k < 6; ++k) t.box({-40.0f + 15.0f * k, 1, 10.0f - 4.0f * k}, {2, 1, 3});
    NavSettings s;
    // A 120 m side over 16 m tiles gives about 8 by 8 tiles, enough to share among six threads;
    // the count check below guards this.
    s.tile_size = 16.0f;
    auto one = test::build_surface(t, s, 1);
    auto many = test::build_surface(t, s, 6);
    ASSERT_TRUE(one && many);
    EXPECT_GT(one->tile_count(), 20);
    EXPECT_EQ(one->content_hash(), many->content_hash());
}

TEST(NavSurfaceQuery, SamplePositionHonoursRadiusAndMask) {
    auto s = test::build_surface(Tris().quad(0, 0, 10, 10));
    ASSERT_TRUE(s);
    // For the points beside the quad, the walkable edge is near x = 0.5: from x = -1 it is 1.5 m
    // away, inside the 2 m radius, and from x = -3 it is 3.5 m away, outside it. The mask must
    // share a bit with the surface's area, so 0 and 2 find nothing.
    struct Case {
        const char* name;
        Vec3 p;
        float radius;
        int mask;
        bool found;
    };
    // The walkable edge lies about an agent radius (0.5 m) in from the quad's edge.
    const Case cases[] = {
        {"on the surface", {5, 0, 5}, 0.1f, kNavWalkable, true},
        {"above, within radius", {5, 1.5f, 5}, 2.0f, kNavWalkable, true},
        {"above, beyond radius", {5, 3.0f, 5}, 2.0f, kNavWalkable, false},
        {"beside, within radius", {-1, 0, 5}, 2.0f, kNavWalkable, true},
        {"beside, beyond radius", {-3, 0, 5}, 2.0f, kNavWalkable, false},
        {"all areas", {5, 0, 5}, 0.1f, kNavAllAreas, true},
        {"no area", {5, 0, 5}, 0.1f, 0, false},
        {"another area only", {5, 0, 5}, 0.1f, 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The marker value sets all three coordinates, so a write to any of them on a miss is
        // noticed.
        Vec3 out{-99.0f};
        EXPECT_EQ(s->sample_position(c.p, c.radius, c.mask, out), c.found);
        if (c.found) {
            EXPECT_LE(distance(c.p, out), c.radius);
            EXPECT_NEAR(out.y, 0.0f, 0.05f);
        } else {
            EXPECT_EQ(out, Vec3(-99.0f)) << "out is left alone on a miss";
        }
    }
}

TEST(NavSurfaceQuery, RandomPointsLieOnTheSurfaceAndRepeatPerSeed) {
    auto s = test::build_surface(test::ground_with_box());
    ASSERT_TRUE(s);
    // Two generators with one seed are drawn in step. Equal points on every round show that the
    // result depends on the generator's state and not on earlier queries.
    Random a(7), b(7);
    for (int k = 0; k < 200; ++k) {
        Vec3 p, q, near;
        ASSERT_TRUE(s->random_point(a, kNavWalkable, p));
        ASSERT_TRUE(s->random_point(b, kNavWalkable, q));
        EXPECT_EQ(p, q);
        ASSERT_TRUE(s->sample_position(p, 0.05f, kNavWalkable, near));
        EXPECT_LT(distance(p, near), 0.05f);
    }
    Vec3 p;
    // An empty mask allows no area, so the call has to report failure.
    EXPECT_FALSE(s->random_point(a, 0, p));
}

TEST(NavSurfaceQuery, RandomReachablePointStaysOnTheReachablePart) {
    // Two islands 10 m apart; from the first, nothing on the second is reachable.
    auto s = test::build_surface(Tris().quad(0, 0, 10, 10).quad(20, 0, 30, 10));
    ASSERT_TRUE(s);
    Random rng(3);
    for (int k = 0; k < 100; ++k) {
        Vec3 p;
        // The 100 m radius covers both islands, so only the missing connection can keep points off
        // the second one.
        ASSERT_TRUE(s->random_reachable_point({5, 0, 5}, 100.0f, kNavWalkable, rng, p));
        EXPECT_LT(p.x, 10.0f);
        float len = 0.0f;
        EXPECT_TRUE(s->path_length({5, 0, 5}, p, kNavWalkable, len));
    }
    Vec3 p;
    // The nearest island corner, (30, 10), is about 45 m from this start, far past the 10 m
    // radius.
    EXPECT_FALSE(s->random_reachable_point({50, 0, 50}, 10.0f, kNavWalkable, rng, p))
        << "far from any surface";
}

// The build's budget holds for any caller, not only for scenes the loader checked: coordinates,
// cells a tile side, tiles and cells in all are refused with one line before Recast runs.
TEST(NavSurfaceBudget, GeometryBeyondTheBudgetIsRefusedBeforeRecast) {
    struct Case {
        const char* name;
        test::Tris tris;
        NavSettings settings;
        const char* error;
    };
    // 2048 m at 0.05 m a cell makes 40960 cells along one tile side, the number the message must
    // quote.
    NavSettings fine;
    fine.cell_size = 0.05f;
    fine.tile_size = 2048.0f;
    const Case cases[] = {
        {"a coordinate of 1e9 m",
         test::Tris().quad(-1e9f, -40.0f, 1e9f, 40.0f),
         {},
         "beyond the 100000 m"},
        {"13 GB tiles", test::Tris().quad(-10.0f, -10.0f, 10.0f, 10.0f), fine,
         "40960 cells of cell_size 0.05 m a side"},
        {"too many cells",
         test::Tris().quad(-5000.0f, -5000.0f, 5000.0f, 5000.0f),
         {},
         "more than 67108864"},
        {"too many tiles", test::Tris().quad(-90000.0f, -10.0f, 90000.0f, 10.0f),
         NavSettings{.cell_size = 0.05f, .tile_size = 1.0f}, "tiles, more than 65536"},
    };
    // Each case must meet its own limit first. The long strip stays inside 100000 m but needs
    // about 180000 by 20 tiles; it would exceed the total cell limit too, so the tile count has to
    // be checked before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        EXPECT_EQ(NavSurface::build(c.tris.v, c.tris.i, c.settings, error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

// SIGTERM during a build stops it between tiles; run in a child, as the flag is process-wide.
TEST(NavSurfaceBudget, ASignalStopsTheBuild) {
    SKYKIN_SKIP_ON_WEB("a child process (fork)");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The handler must be in place before the signal is raised, as the default action of
        // SIGTERM would end the child. The flag is then already set when the build starts, so the
        // outcome does not depend on timing.
        install_shutdown_signals();
        std::raise(SIGTERM);
        const test::Tris tris = test::Tris().quad(-500.0f, -500.0f, 500.0f, 500.0f);
        std::string error;
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels as the exit code. _exit also keeps the child from running the remaining
        // tests.
        const bool stopped = NavSurface::build(tris.v, tris.i, NavSettings{}, error) == nullptr &&
                             error == "interrupted";
        ::_exit(stopped ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // The exit code is meaningful only after a normal exit, so a child killed by a signal fails
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace sk
