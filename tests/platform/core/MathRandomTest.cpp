// Orientation helpers and the seeded random source.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "platform/core/Math.h"
#include "platform/core/Random.h"

namespace sk {
namespace {

// Checks the orientation helpers against known directions and the random source against its ranges
// and seeds. Vectors are compared per component within 1e-5, since rotating and normalizing round.
// The Random tests use fixed seeds, so a failure repeats on the next run.
void expect_vec(const Vec3& a, const Vec3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
    for (const Vec3 d : {Vec3{1, 0, 0}, Vec3{0, 0, -1}, Vec3{1, 1, 1}, Vec3{-3, 0.5f, 2}}) {
        const Quat q = look_rotation(d);
        expect_vec(q * kForward, glm::normalize(d));
        EXPECT_GT((q * kWorldUp).y, 0.0f);  // upright
    }
}

TEST(Math, LookRotationDegenerateCasesNeverNaN) {
    const Quat current = quat_from_euler_deg({0, 45, 0});
    // A zero direction has nothing to point along, so the rotation passed as the third argument
    // comes back.
    const Quat same = look_rotation({0, 0, 0}, kWorldUp, current);
    EXPECT_FLOAT_EQ(same.w, current.w);
    // These directions are parallel to the up vector, so up cannot settle the roll and a plain
    // cross product of the two would be zero.
    for (const Vec3 d : {Vec3{0, 1, 0}, Vec3{0, -5, 0}}) {
        const Quat q = look_rotation(d, kWorldUp, current);
        EXPECT_FALSE(std::isnan(q.w) || std::isnan(q.x) || std::isnan(q.y) || std::isnan(q.z));
        expect_vec(q * kForward, glm::normalize(d));
    }
}

TEST(Math, EulerAppliesZThenXThenY) {
    const Quat q = quat_from_euler_deg({90, 90, 0});
    // X by 90 turns forward to -Y... then Y by 90 leaves -Y alone.
    expect_vec(q * kForward, {0, -1, 0});
    // The X angle stays away from 90 degrees, where Y and Z turn about the same axis and the three
    // angles could not be recovered one by one.
    const Vec3 back = euler_deg_from_quat(quat_from_euler_deg({10, 20, 30}));
    expect_vec(back, {10, 20, 30});
}

TEST(Math, LerpClampsItsFactor) {
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 0.5f), 3.0f);
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, 7.0f), 4.0f);
    EXPECT_FLOAT_EQ(lerp(2.0f, 4.0f, -1.0f), 2.0f);
}

TEST(Random, IntRangesIncludingReversedBounds) {
    struct Case {
        int a, b, lo, hi;
    };
    // The first bound is included and the second left out, whichever is larger: 0, 4 gives 0 to 3,
    // and 0, -4 gives -3 to 0. Equal bounds give that number.
    for (const Case c : {Case{0, 4, 0, 3}, Case{0, -4, -3, 0}, Case{5, 6, 5, 5}, Case{3, 3, 3, 3}, Case{-2, 2, -2, 1}}) {
        Random r(7);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int n = r.range(c.a, c.b);
            ASSERT_GE(n, c.lo) << c.a << "," << c.b;
            ASSERT_LE(n, c.hi) << c.a << "," << c.b;
            seen.insert(n);
        }
        // With 2000 draws over at most four values, each one should turn up, so the count also
        // catches an end that is never reached.
        EXPECT_EQ(static_cast<int>(seen.size()), c.hi - c.lo + 1) << c.a << "," << c.b;
    }
}

TEST(Random, SameSeedSameSequenceFloatEndsIncluded) {
    Random a(42), b(42), c(43);
    bool differs = false;
    for (int i = 0; i < 100; ++i) {
        const float x = a.range(-1.0f, 1.0f);
        EXPECT_EQ(x, b.range(-1.0f, 1.0f));
        differs = differs || x != c.range(-1.0f, 1.0f);
        EXPECT_GE(x, -1.0f);
        EXPECT_LE(x, 1.0f);
        const Vec3 p = a.inside_unit_sphere();
        // b makes the same call as a and drops the result, so that both stay at the same place in
        // their sequences for the next comparison.
        b.inside_unit_sphere();
        EXPECT_LE(glm::length(p), 1.0001f);
    }
    EXPECT_TRUE(differs);
}

}  // namespace
}  // namespace sk
