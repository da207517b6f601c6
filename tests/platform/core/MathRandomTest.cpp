// Orientation helpers and the seeded random source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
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
    for (const Case c : {Case{0, 4, 0, 3}, Case{0, -4, -3, 0}, Case{5, 6, 5, 5}, Case{3, 3, 3, 3},
                         Case{-2, 2, -2, 1}}) {
        Random r(7);
        std::set<int> seen;
        for (int i = 0; i < 2000; ++i) {
            const int n = r.range(c.a, c.b);
            ASSERT_GE(n, c.lo) << c.a << "," << c.b;
            ASSERT_LE(n, c.hi) << c.a << "," << c.b;
            seen.insert(n);
        }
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

namespace sk {
namespace {

// The engine's own sine, cosine, arc cosine and arc sine: within one float ulp of the true value
// (taken in double; two for the arc functions) over the angles the game uses, and exact at the
// points that must be exact.
TEST(Math, OwnTrigonometryIsWithinAnUlpOrTwo) {
    auto ulps = [](float got, double want) {
        const float w = static_cast<float>(want);
        const float gap = std::nextafter(std::fabs(w), INFINITY) - std::fabs(w);
        return std::fabs(static_cast<double>(got) - want) / static_cast<double>(gap);
    };
    double worst[4] = {0, 0, 0, 0};
    // The bits of every result, which must be the same on every build (the WebAssembly suite runs
    // this too): the one number below was taken from the native build.
    std::uint64_t bits = 0xcbf29ce484222325ull;
    auto mix = [&bits](float f) {
        std::uint32_t u = 0;
        std::memcpy(&u, &f, sizeof u);
        bits = (bits ^ u) * 0x100000001b3ull;
    };
    for (int i = -200000; i <= 200000; ++i) {
        const float x = static_cast<float>(i) * 0.00031f;  // about -62..62 radians
        worst[0] = std::max(worst[0], ulps(sin_f(x), std::sin(static_cast<double>(x))));
        worst[1] = std::max(worst[1], ulps(cos_f(x), std::cos(static_cast<double>(x))));
        const float c = static_cast<float>(i) / 200000.0f;
        worst[2] = std::max(worst[2], ulps(acos_f(c), std::acos(static_cast<double>(c))));
        worst[3] = std::max(worst[3], ulps(asin_f(c), std::asin(static_cast<double>(c))));
        for (float f : {sin_f(x), cos_f(x), acos_f(c), asin_f(c)}) mix(f);
    }
    EXPECT_EQ(bits, 0x958fec87326a5093ull) << std::hex << bits;
    const char* names[] = {"sin_f", "cos_f", "acos_f", "asin_f"};
    const double bound[] = {1.0, 1.0, 2.0, 2.0};
    for (int k = 0; k < 4; ++k) EXPECT_LE(worst[k], bound[k]) << names[k];

    struct Exact {
        float got, want;
    };
    const Exact exact[] = {{sin_f(0.0f), 0.0f},          {cos_f(0.0f), 1.0f},
                           {acos_f(1.0f), 0.0f},         {asin_f(0.0f), 0.0f},
                           {acos_f(-1.0f), 3.14159265f}, {asin_f(1.0f), 1.57079633f}};
    for (const auto& e : exact) EXPECT_EQ(e.got, e.want);
    EXPECT_TRUE(std::isnan(sin_f(INFINITY)));
    EXPECT_TRUE(std::isnan(acos_f(1.5f)));
}

}  // namespace
}  // namespace sk
