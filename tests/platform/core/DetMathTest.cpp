// The engine's sinf, cosf, powf, pow ... (platform/core/DetMath.cpp) that replace the C library's:
// within an ulp of the true value (long double, natively), the C standard's special values, the
// same bits on every build, and the shared libraries bound to them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "support/WebSkip.h"

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace {

// Through a volatile, so that the compiler cannot fold a call with a constant argument.
template <class T>
T opaque(T v) {
    volatile T x = v;
    return x;
}

// |got - want| in units of the last place of `want` rounded to T (the least subnormal below).
template <class T>
double ulps(T got, long double want) {
    if (std::isnan(want)) return std::isnan(got) ? 0.0 : INFINITY;
    const T w = static_cast<T>(want);
    if (std::isinf(w)) return got == w ? 0.0 : INFINITY;
    T gap = std::nextafter(std::fabs(w), std::numeric_limits<T>::infinity()) - std::fabs(w);
    if (!(gap > 0)) gap = std::numeric_limits<T>::denorm_min();
    return static_cast<double>(std::fabs(static_cast<long double>(got) - want) / gap);
}

// Arguments spread over [lo, hi]: evenly, or evenly in their bits (so across every binade) when
// both ends are positive and `by_bits` is set.
template <class T, class F>
void sweep(T lo, T hi, bool by_bits, int count, F&& each) {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    U a = 0, b = 0;
    std::memcpy(&a, &lo, sizeof a);
    std::memcpy(&b, &hi, sizeof b);
    for (int i = 0; i <= count; ++i) {
        T x{};
        if (by_bits) {
            const U u = a + static_cast<U>(static_cast<long double>(b - a) * i / count);
            std::memcpy(&x, &u, sizeof x);
        } else {
            x = static_cast<T>(lo + (static_cast<long double>(hi) - lo) * i / count);
        }
        each(x);
    }
}

struct Range1 {
    const char* name;
    float (*ours)(float);
    long double (*truth)(long double);
    float lo, hi;
    bool by_bits;
};

// Every float function of one argument, over the ranges a game uses and far beyond them.
TEST(DetMath, FloatFunctionsAreWithinAnUlpOfTheTrueValue) {
    SKYKIN_SKIP_ON_WEB("the long double references are musl's double ones there");
    const Range1 ranges[] = {
        {"sinf", sinf, sinl, -10.0f, 10.0f, false},    {"sinf", sinf, sinl, 1e-30f, 1e4f, true},
        {"sinf", sinf, sinl, 1e4f, 3e38f, true},       {"cosf", cosf, cosl, -10.0f, 10.0f, false},
        {"cosf", cosf, cosl, 1e-30f, 1e4f, true},      {"cosf", cosf, cosl, 1e4f, 3e38f, true},
        {"tanf", tanf, tanl, -10.0f, 10.0f, false},    {"tanf", tanf, tanl, 1e-30f, 3e38f, true},
        {"asinf", asinf, asinl, -1.0f, 1.0f, false},   {"asinf", asinf, asinl, 1e-38f, 1.0f, true},
        {"acosf", acosf, acosl, -1.0f, 1.0f, false},   {"acosf", acosf, acosl, 1e-38f, 1.0f, true},
        {"atanf", atanf, atanl, -20.0f, 20.0f, false}, {"atanf", atanf, atanl, 1e-38f, 3e38f, true},
        {"expf", expf, expl, -104.0f, 89.0f, false},   {"expf", expf, expl, 1e-38f, 88.7f, true},
        {"logf", logf, logl, 0.0f, 4.0f, false},       {"logf", logf, logl, 1e-45f, 3e38f, true},
    };
    // Within one ulp, as the C library's; in fact a hair above half of one (0.5008 measured):
    // all but the rarest results are the correctly rounded ones.
    constexpr double kBound = 0.51;
    for (const Range1& r : ranges) {
        double worst = 0.0;
        float at = 0.0f;
        auto check = [&](float x) {
            const double e = ulps(r.ours(x), r.truth(x));
            if (e > worst) worst = e, at = x;
        };
        sweep(r.lo, r.hi, r.by_bits, 100000, check);
        if (r.by_bits) sweep(r.lo, r.hi, true, 20000, [&](float x) { check(-x); });
        EXPECT_LE(worst, kBound) << r.name << " on [" << r.lo << ", " << r.hi << "] at " << at;
    }

    // Two arguments: atan2f in every quadrant, powf over bases and exponents that stay finite.
    double worst_atan2 = 0.0, worst_pow = 0.0;
    sweep(-50.0f, 50.0f, false, 400, [&](float y) {
        sweep(-50.0f, 50.0f, false, 401, [&](float x) {
            worst_atan2 = std::max(worst_atan2, ulps(atan2f(y, x), atan2l(y, x)));
        });
    });
    sweep(1e-30f, 1e30f, true, 300, [&](float y) {
        for (float x : {y, -y, 1.0f / y})
            worst_atan2 = std::max(worst_atan2, ulps(atan2f(y, x), atan2l(y, x)));
    });
    sweep(1e-6f, 1e6f, true, 600, [&](float x) {
        sweep(-6.0f, 6.0f, false, 600,
              [&](float y) { worst_pow = std::max(worst_pow, ulps(powf(x, y), powl(x, y))); });
    });
    sweep(0.5f, 2.0f, false, 600, [&](float x) {
        sweep(-120.0f, 120.0f, false, 600,
              [&](float y) { worst_pow = std::max(worst_pow, ulps(powf(x, y), powl(x, y))); });
    });
    for (int n = -40; n <= 40; ++n)
        sweep(-3.0f, -0.5f, false, 500, [&](float x) {
            worst_pow = std::max(worst_pow, ulps(powf(x, static_cast<float>(n)), powl(x, n)));
        });
    EXPECT_LE(worst_atan2, kBound) << "atan2f";
    EXPECT_LE(worst_pow, kBound) << "powf";
}

// The double functions carry a double-double value to their last rounding: close to half an ulp
// (0.507 measured).
TEST(DetMath, DoubleFunctionsAreWithinAHairOfHalfAnUlp) {
    SKYKIN_SKIP_ON_WEB("the long double references are musl's double ones there");
    struct Range {
        const char* name;
        double (*ours)(double);
        long double (*truth)(long double);
        double lo, hi;
        bool by_bits, mirror;  // mirror: also at -x
    };
    const Range ranges[] = {
        {"exp", exp, expl, -708.0, 709.7, false, false},
        {"exp", exp, expl, 1e-300, 709.7, true, true},
        {"log", log, logl, 0.5, 2.0, false, false},
        {"log", log, logl, 1e-300, 1e300, true, false},
    };
    constexpr double kBound = 0.52;
    for (const Range& r : ranges) {
        double worst = 0.0;
        sweep(r.lo, r.hi, r.by_bits, 200000, [&](double x) {
            worst = std::max(worst, ulps(r.ours(x), r.truth(x)));
            if (r.mirror && r.truth(-x) >= DBL_MIN)
                worst = std::max(worst, ulps(r.ours(-x), r.truth(-x)));
        });
        EXPECT_LE(worst, kBound) << r.name << " on [" << r.lo << ", " << r.hi << "]";
    }
    double worst_pow = 0.0;
    auto check = [&](double x, double y) {
        const long double want = powl(x, y);
        if (std::fabs(want) < DBL_MIN) return;  // subnormal results round twice: within 1 ulp
        worst_pow = std::max(worst_pow, ulps(pow(x, y), want));
    };
    sweep(1e-300, 1e300, true, 700,
          [&](double x) { sweep(-2.0, 2.0, false, 700, [&](double y) { check(x, y); }); });
    sweep(0.25, 4.0, false, 700,
          [&](double x) { sweep(-500.0, 500.0, false, 700, [&](double y) { check(x, y); }); });
    // Near 1 with huge exponents (the drag in PhysicsWorld is of this kind), and negative bases.
    for (int k = 1; k <= 2000; ++k) {
        const double x = 1.0 + k * 0x1p-40, y = -1e12 / k;
        check(x, y);
        check(1.0 / x, y);
        check(-x, std::nearbyint(y));
    }
    EXPECT_LE(worst_pow, kBound) << "pow";
}

// The C standard's values at the edges: zeros keep their sign, infinities and NaNs go where the
// standard sends them, and the exact cases are exact.
TEST(DetMath, SpecialValuesAreTheStandardOnes) {
    constexpr float fi = std::numeric_limits<float>::infinity();
    constexpr float fn = std::numeric_limits<float>::quiet_NaN();
    constexpr double di = std::numeric_limits<double>::infinity();
    constexpr double dn = std::numeric_limits<double>::quiet_NaN();
    constexpr float pi = 3.14159265f, pi2 = 1.57079633f, pi4 = 0.785398163f;
    auto same = [](double got, double want) {
        return std::isnan(want) ? std::isnan(got)
                                : got == want && std::signbit(got) == std::signbit(want);
    };
    struct Case {
        const char* what;
        double got, want;
    };
    const float z = opaque(0.0f), nz = opaque(-0.0f);
    const Case cases[] = {
        {"sinf(-0)", sinf(nz), -0.0},
        {"sinf(inf)", sinf(opaque(fi)), dn},
        {"sinf(nan)", sinf(opaque(fn)), dn},
        {"cosf(-0)", cosf(nz), 1.0},
        {"cosf(-inf)", cosf(opaque(-fi)), dn},
        {"tanf(-0)", tanf(nz), -0.0},
        {"asinf(-0)", asinf(nz), -0.0},
        {"asinf(1)", asinf(opaque(1.0f)), pi2},
        {"asinf(1.5)", asinf(opaque(1.5f)), dn},
        {"acosf(1)", acosf(opaque(1.0f)), 0.0},
        {"acosf(-1)", acosf(opaque(-1.0f)), pi},
        {"acosf(-inf)", acosf(opaque(-fi)), dn},
        {"atanf(-0)", atanf(nz), -0.0},
        {"atanf(-inf)", atanf(opaque(-fi)), -pi2},
        {"atan2f(0, -0)", atan2f(z, nz), pi},
        {"atan2f(-0, -0)", atan2f(nz, nz), -pi},
        {"atan2f(-0, +0)", atan2f(nz, z), -0.0},
        {"atan2f(1, -0)", atan2f(opaque(1.0f), nz), pi2},
        {"atan2f(-1, 0)", atan2f(opaque(-1.0f), z), -pi2},
        {"atan2f(inf, -inf)", atan2f(opaque(fi), opaque(-fi)),
         static_cast<float>(2.35619449019234492885)},
        {"atan2f(-inf, inf)", atan2f(opaque(-fi), opaque(fi)), -pi4},
        {"atan2f(-1, -inf)", atan2f(opaque(-1.0f), opaque(-fi)), -pi},
        {"atan2f(1, inf)", atan2f(opaque(1.0f), opaque(fi)), 0.0},
        {"atan2f(nan, 1)", atan2f(opaque(fn), opaque(1.0f)), dn},
        {"expf(0)", expf(nz), 1.0},
        {"expf(-inf)", expf(opaque(-fi)), 0.0},
        {"expf(inf)", expf(opaque(fi)), fi},
        {"expf(89)", expf(opaque(89.0f)), fi},
        {"expf(-104)", expf(opaque(-104.0f)), 0.0},
        {"logf(1)", logf(opaque(1.0f)), 0.0},
        {"logf(-0)", logf(nz), -fi},
        {"logf(-1)", logf(opaque(-1.0f)), dn},
        {"logf(inf)", logf(opaque(fi)), fi},
        {"powf(nan, 0)", powf(opaque(fn), z), 1.0},
        {"powf(1, nan)", powf(opaque(1.0f), opaque(fn)), 1.0},
        {"powf(-1, inf)", powf(opaque(-1.0f), opaque(fi)), 1.0},
        {"powf(-8, 1/3)", powf(opaque(-8.0f), opaque(1.0f / 3.0f)), dn},
        {"powf(-2, 3)", powf(opaque(-2.0f), opaque(3.0f)), -8.0},
        {"powf(-2, -2)", powf(opaque(-2.0f), opaque(-2.0f)), 0.25},
        {"powf(-0, -3)", powf(nz, opaque(-3.0f)), -fi},
        {"powf(-0, -2)", powf(nz, opaque(-2.0f)), fi},
        {"powf(-0, 3)", powf(nz, opaque(3.0f)), -0.0},
        {"powf(-0, 0.5)", powf(nz, opaque(0.5f)), 0.0},
        {"powf(-inf, 3)", powf(opaque(-fi), opaque(3.0f)), -fi},
        {"powf(-inf, -3)", powf(opaque(-fi), opaque(-3.0f)), -0.0},
        {"powf(0.5, -inf)", powf(opaque(0.5f), opaque(-fi)), fi},
        {"powf(2, -inf)", powf(opaque(2.0f), opaque(-fi)), 0.0},
        {"powf(2, 127)", powf(opaque(2.0f), opaque(127.0f)), 0x1p127},
        {"powf(2, 128)", powf(opaque(2.0f), opaque(128.0f)), fi},
        {"powf(2, -149)", powf(opaque(2.0f), opaque(-149.0f)), 0x1p-149},
        {"powf(10, 7)", powf(opaque(10.0f), opaque(7.0f)), 1e7},
        {"exp(0)", exp(opaque(-0.0)), 1.0},
        {"exp(-inf)", exp(opaque(-di)), 0.0},
        {"exp(710)", exp(opaque(710.0)), di},
        {"exp(-746)", exp(opaque(-746.0)), 0.0},
        {"exp(nan)", exp(opaque(dn)), dn},
        {"log(1)", log(opaque(1.0)), 0.0},
        {"log(0)", log(opaque(0.0)), -di},
        {"log(-1e-300)", log(opaque(-1e-300)), dn},
        {"log(inf)", log(opaque(di)), di},
        {"pow(x, -0)", pow(opaque(dn), opaque(-0.0)), 1.0},
        {"pow(-3, 3)", pow(opaque(-3.0), opaque(3.0)), -27.0},
        {"pow(-3, 1e300)", pow(opaque(-3.0), opaque(1e300)), di},
        {"pow(-0.5, 2^60)", pow(opaque(-0.5), opaque(0x1p60)), 0.0},
        {"pow(-0, -1)", pow(opaque(-0.0), opaque(-1.0)), -di},
        {"pow(-inf, 0.5)", pow(opaque(-di), opaque(0.5)), di},
        {"pow(1 + 2^-52, 2^1000)", pow(opaque(1.0 + 0x1p-52), opaque(0x1p1000)), di},
        {"pow(2, 1023)", pow(opaque(2.0), opaque(1023.0)), 0x1p1023},
        {"pow(2, 1024)", pow(opaque(2.0), opaque(1024.0)), di},
        {"pow(2, -1074)", pow(opaque(2.0), opaque(-1074.0)), 0x1p-1074},
        {"pow(10, 22)", pow(opaque(10.0), opaque(22.0)), 1e22},
        {"pow(3, 33)", pow(opaque(3.0), opaque(33.0)), 5559060566555523.0},
    };
    for (const Case& c : cases) EXPECT_TRUE(same(c.got, c.want)) << c.what << " = " << c.got;

    // Subnormal arguments and results stay within an ulp.
    const float tiny = opaque(std::numeric_limits<float>::denorm_min());
    EXPECT_LE(ulps(logf(tiny), logl(tiny)), 1.0);
    EXPECT_LE(ulps(sinf(tiny), sinl(tiny)), 1.0);
    EXPECT_LE(ulps(expf(opaque(-100.0f)), expl(-100.0L)), 1.0);
    const double dtiny = opaque(std::numeric_limits<double>::denorm_min());
    EXPECT_LE(ulps(log(dtiny), logl(dtiny)), 1.0);
    EXPECT_LE(ulps(exp(opaque(-740.0)), expl(-740.0L)), 1.0);
}

// The bits of every function over a spread of arguments: one number, taken natively and checked
// by the suite under node, which is what makes the two builds reach the same game state.
TEST(DetMath, TheSameBitsOnEveryBuild) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](auto v) {
        std::uint64_t u = 0;
        std::memcpy(&u, &v, sizeof v);
        h = (h ^ u) * 0x100000001b3ull;
    };
    int split_differs = 0;
    for (int i = -20000; i <= 20000; ++i) {
        const float x = static_cast<float>(i) * 0.0137f;  // about -274 .. 274
        const float c = static_cast<float>(i) / 20000.0f;
        float s = 0.0f, co = 0.0f;
        sincosf(x, &s, &co);
        // The compiler may turn sinf and cosf of one angle into sincosf: the same bits either way.
        if (s != sinf(x) || co != cosf(x)) ++split_differs;
        for (float f :
             {sinf(x), cosf(x), s, co, tanf(x), asinf(c), acosf(c), atanf(x), atan2f(c, x),
              expf(x * 0.3f), logf(std::fabs(x)), powf(std::fabs(x), c * 9.0f)})
            mix(f);
        const double d = static_cast<double>(x);
        for (double v :
             {exp(d * 2.5), log(std::fabs(d) * 1e-100), pow(1.0 + std::fabs(d), c * 20.0)})
            mix(v);
    }
    EXPECT_EQ(split_differs, 0);
    EXPECT_EQ(h, 0x258f3c9bc4943ae4ull) << std::hex << h;
}

// Natively the program's definitions come first in the dynamic linker's lookup, so Bullet, Recast
// and Detour (Debian's shared libraries) call the engine's functions, not glibc's.
TEST(DetMath, SharedLibrariesBindToTheEngineFunctions) {
    SKYKIN_SKIP_ON_WEB("one static link: there is no other definition");
#if !defined(__EMSCRIPTEN__)
    struct Name {
        const char* name;
        void* ours;
    };
    const Name names[] = {
        {"sinf", reinterpret_cast<void*>(&sinf)},
        {"cosf", reinterpret_cast<void*>(&cosf)},
        {"sincosf", reinterpret_cast<void*>(&sincosf)},
        {"acosf", reinterpret_cast<void*>(&acosf)},
        {"asinf", reinterpret_cast<void*>(&asinf)},
        {"atan2f", reinterpret_cast<void*>(&atan2f)},
        {"powf", reinterpret_cast<void*>(&powf)},
    };
    for (const Name& n : names) {
        EXPECT_EQ(dlsym(RTLD_DEFAULT, n.name), n.ours) << n.name;
        // And the C library's own is another function, behind ours.
        void* next = dlsym(RTLD_NEXT, n.name);
        EXPECT_NE(next, nullptr) << n.name;
        EXPECT_NE(next, n.ours) << n.name;
    }
#endif
}

}  // namespace
