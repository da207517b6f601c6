// The C library's transcendental functions, defined by the engine so that every build computes
// the same bits. glibc (natively) and musl (the WebAssembly build, docs/web.md) round sinf, cosf,
// acosf, asinf, atan2f, powf, pow ... differently in the last place, and glibc even picks another
// variant by the CPU it runs on; game state that goes through them drifts apart between builds and
// machines. These definitions use only IEEE operations (+ - * /, sqrt, rounding to an integer by
// adding 1.5 * 2^52, bit moves), evaluated in the order written (-ffp-contract=off, no fast-math),
// so they give the same result everywhere. They replace the C library's for the whole program:
// the object is linked into every executable whole (skykin_libm in CMakeLists.txt), and the
// executable's definitions come first in the dynamic linker's lookup, so Debian's shared Bullet,
// Recast and Detour bind to them too; in the static WebAssembly link musl's are never pulled.
// The float functions work in double and round once: within one ulp, nearly always the correctly
// rounded value. The double ones (exp, log, pow) carry a double-double to their last rounding.
// sin_f, cos_f, acos_f and asin_f (Math.h) are the same functions under the engine's names.
// tests/platform/core/DetMathTest.cpp holds them to long-double references; bench/bench_detmath
// times them against the C library's own, which dlsym still finds behind them.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

#include "platform/core/Math.h"

namespace sk {
namespace {

std::uint64_t bits_of(double x) {
    std::uint64_t u = 0;
    std::memcpy(&u, &x, sizeof u);
    return u;
}
double from_bits(std::uint64_t u) {
    double x = 0.0;
    std::memcpy(&x, &u, sizeof x);
    return x;
}
// One NaN for every invalid case: the hardware's default NaN differs in its sign between builds.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// A NaN argument comes back as it is.
double either_nan(double x, double y) { return std::isnan(x) ? x : y; }

// The nearest integer, ties to even, for |v| < 2^51: the sum's rounding does it.
double nearest_int(double v) {
    constexpr double kShift = 0x1.8p52;
    return (v + kShift) - kShift;
}

// 2^e for -1022 <= e <= 1023, exactly.
double pow2(int e) { return from_bits(static_cast<std::uint64_t>(e + 1023) << 52); }

// ---- Double-double arithmetic (Dekker, Knuth): exact sums and products without FMA.
struct DD {
    double hi, lo;
};
DD two_sum(double a, double b) {
    const double s = a + b, bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}
DD fast_two_sum(double a, double b) {  // |a| >= |b|
    const double s = a + b;
    return {s, b - (s - a)};
}
DD split(double a) {  // |a| < 2^996
    const double t = 134217729.0 * a, hi = t - (t - a);
    return {hi, a - hi};
}
DD two_prod(double a, double b) {
    const double p = a * b;
    const DD x = split(a), y = split(b);
    return {p, ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo};
}
DD dd_add(DD a, DD b) {
    const DD s = two_sum(a.hi, b.hi);
    return fast_two_sum(s.hi, s.lo + (a.lo + b.lo));
}
DD dd_mul(DD a, DD b) {
    const DD p = two_prod(a.hi, b.hi);
    return fast_two_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// ---- Argument reduction: x = n * pi/2 + r.

constexpr double kInvPio2 = 6.36619772367581382433e-01;
constexpr DD kPio2{0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// 2/pi in binary, 64 bits a word, with one word of zeros ahead so that windows may start left
// of the point.
constexpr std::uint64_t kTwoOverPi[] = {0,
                                        0xa2f9836e4e441529ULL,
                                        0xfc2757d1f534ddc0ULL,
                                        0xdb6295993c439041ULL,
                                        0xfe5163abdebbc561ULL,
                                        0xb7246e3a424dd2e0ULL,
                                        0x06492eea09d1921cULL,
                                        0xfe1deb1cb129a73eULL,
                                        0xe88235f52ebb4484ULL,
                                        0xe99c7026b45f7e41ULL,
                                        0x3991d639835339f4ULL,
                                        0x9c845f8bbdf9283bULL,
                                        0x1ff897ffde05980fULL,
                                        0xef2f118b5a0a6d1fULL,
                                        0x6d367ecf27cb09b7ULL,
                                        0x4f463f669e5fea2dULL,
                                        0x7527bac7ebe5f17bULL,
                                        0x3d0739f78a5292eaULL,
                                        0x6bfb5fb11f8d5d08ULL,
                                        0x56033046fc7b6babULL,
                                        0xf0cfbc209af4361dULL,
                                        0xa9e391615ee61b08ULL,
                                        0x6599855f14a06840ULL,
                                        0x8dffd8804d732731ULL,
                                        0x06061556ca73a8c9ULL};

// 64 bits of 2/pi from bit `pos` on (bit 1 is the first after the point; pos >= -63).
std::uint64_t two_over_pi_bits(int pos) {
    const int at = pos + 63;  // index into the table's bits, counting the zero word
    const int word = at / 64, off = at % 64;
    const std::uint64_t a = kTwoOverPi[word];
    return off == 0 ? a : (a << off) | (kTwoOverPi[word + 1] >> (64 - off));
}

// Payne and Hanek's reduction for any finite |x| >= 2^-10: x * 2/pi from a 192-bit window of
// 2/pi's bits at the binary point of the product, so huge angles keep every bit they have.
int reduce_large(double x, DD& r) {
    __extension__ using U128 = unsigned __int128;
    __extension__ using I128 = __int128;
    const std::uint64_t u = bits_of(x);
    const int biased = static_cast<int>((u >> 52) & 0x7ff);
    const std::uint64_t m = (u & ((1ULL << 52) - 1)) | (1ULL << 52);
    const int e = biased - 1075;  // |x| = m * 2^e
    // Bits before e - 1 only add multiples of 4 to x * 2/pi: the window starts there.
    const int s = e - 1;
    const std::uint64_t w2 = two_over_pi_bits(s), w1 = two_over_pi_bits(s + 64),
                        w0 = two_over_pi_bits(s + 128);
    const U128 p0 = static_cast<U128>(m) * w0, p1 = static_cast<U128>(m) * w1,
               p2 = static_cast<U128>(m) * w2;
    // m * window = L2:L1:L0 (its bits past 192 only add multiples of 4), with the binary point
    // two bits below L2's top: 2^-190 is the window's last bit times 2^e.
    U128 acc = (p0 >> 64) + static_cast<std::uint64_t>(p1);
    const std::uint64_t l0 = static_cast<std::uint64_t>(p0), l1 = static_cast<std::uint64_t>(acc);
    acc = (acc >> 64) + (p1 >> 64) + static_cast<std::uint64_t>(p2);
    const std::uint64_t l2 = static_cast<std::uint64_t>(acc);
    int n = static_cast<int>(l2 >> 62);
    const std::uint64_t f_hi = (l2 << 2) | (l1 >> 62), f_lo = (l1 << 2) | (l0 >> 62);
    const U128 frac = (static_cast<U128>(f_hi) << 64) | f_lo;
    if (f_hi >> 63) ++n;  // round to the nearest quadrant: the fraction becomes negative
    // Two's complement: -0.5 <= g / 2^127 < 0.5. Halved, so that its leading part converts back
    // to an integer even when it rounds up.
    const I128 g = static_cast<I128>(frac) >> 1;
    const double gh = static_cast<double>(g);
    const double gl = static_cast<double>(g - static_cast<I128>(gh));
    constexpr double k2m127 = 0x1p-127;
    r = dd_mul(fast_two_sum(gh * k2m127, gl * k2m127), kPio2);
    if (std::signbit(x)) {
        r = {-r.hi, -r.lo};
        n = -n;
    }
    return n & 3;
}

// The float kernels: polynomials in double on [-pi/4, pi/4], good to about 2^-30.
constexpr double kS1 = -0x15555554cbac77.0p-55, kS2 = 0x111110896efbb2.0p-59;
constexpr double kS3 = -0x1a00f9e2cae774.0p-65, kS4 = 0x16cd878c3b46a7.0p-71;
constexpr double kC0 = -0x1ffffffd0c5e81.0p-54, kC1 = 0x155553e1053a42.0p-57;
constexpr double kC2 = -0x16c087e80f1e27.0p-62, kC3 = 0x199342e0ee5069.0p-68;

double sin_kernel(double x) {
    const double z = x * x, w = z * z, r = kS3 + z * kS4, s = z * x;
    return (x + s * (kS1 + z * kS2)) + s * w * r;
}
double cos_kernel(double x) {
    const double z = x * x, w = z * z, r = kC2 + z * kC3;
    return ((1.0 + z * kC0) + w * kC1) + (w * z) * r;
}

// A float angle as n * pi/2 + r. Below 10^6, pi/2 in three parts (33 + 33 + 53 bits) gives exact
// products (n < 2^20); beyond, the full reduction.
int quadrant(float x, double& r) {
    constexpr double kPio2_1 = 1.57079632673412561417e+00, kPio2_2 = 6.07710050630396597660e-11,
                     kPio2_2t = 2.02226624879595063154e-21;
    const double xd = x;
    if (std::fabs(xd) < 1.0e6) {
        const double n = nearest_int(xd * kInvPio2);
        r = ((xd - n * kPio2_1) - n * kPio2_2) - n * kPio2_2t;
        return static_cast<int>(static_cast<long long>(n) & 3);
    }
    DD rr{};
    const int n = reduce_large(xd, rr);
    r = rr.hi;
    return n;
}

// sin and cos of one float angle; a non-finite angle gives NaN.
void sin_cos(float x, double& s, double& c) {
    if (!std::isfinite(x)) {
        s = c = std::isnan(x) ? static_cast<double>(x) : kNaN;
        return;
    }
    if (std::fabs(x) < 0x1p-12f) {  // sin x = x to the float: keeps -0 as -0
        s = x;
        c = cos_kernel(x);
        return;
    }
    double r = 0.0;
    const int n = quadrant(x, r);
    const double sr = sin_kernel(r), cr = cos_kernel(r);
    switch (n) {
        case 0:
            s = sr, c = cr;
            break;
        case 1:
            s = cr, c = -sr;
            break;
        case 2:
            s = -sr, c = -cr;
            break;
        default:
            s = -cr, c = sr;
            break;
    }
}

// Arc tangent in double for t >= 0: folded into [0, tan(pi/8)] and summed from its series, good to
// about 1e-11 relative.
double atan_nonneg(double t) {
    constexpr double kPi2 = 1.57079632679489661923, kPi4 = 0.78539816339744830962;
    constexpr double kTanPi8 = 0.41421356237309504880;
    const bool invert = t > 1.0;
    if (invert) t = 1.0 / t;
    const bool shift = t > kTanPi8;
    if (shift) t = (t - 1.0) / (t + 1.0);
    const double z = t * t;
    // 1 - z/3 + z^2/5 - ... to z^12/25: below 1e-11 for |t| <= tan(pi/8).
    constexpr double kInvOdd[] = {1.0 / 1,  1.0 / 3,  1.0 / 5,  1.0 / 7,  1.0 / 9,
                                  1.0 / 11, 1.0 / 13, 1.0 / 15, 1.0 / 17, 1.0 / 19,
                                  1.0 / 21, 1.0 / 23, 1.0 / 25};
    double p = kInvOdd[12];
    for (int k = 11; k >= 0; --k) p = kInvOdd[k] - z * p;
    double r = t * p;
    if (shift) r += kPi4;
    if (invert) r = kPi2 - r;
    return r;
}

// ---- Logarithm and exponential in double-double.

// ln 2 with its leading part short enough that k * kLn2Hi is exact for every exponent k.
constexpr double kLn2Hi = 0x1.62e42fefa3800p-1, kLn2Lo = 0x1.ef35793c76730p-45;

// x = 2^k m with sqrt(1/2) <= m < sqrt(2), for finite x > 0 (subnormals too); without a branch
// on m, which would go either way on a game's arguments.
double log_split(double x, int& k) {
    std::uint64_t u = bits_of(x);
    k = 0;
    if (u < (1ULL << 52)) {  // subnormal: scale into the normal range first
        u = bits_of(x * 0x1p54);
        k = -54;
    }
    constexpr std::uint64_t kSqrtHalf = 0x3fe6a09e667f3bcdULL;
    const std::uint64_t t = u - kSqrtHalf;
    const auto e = static_cast<std::int64_t>(t) >> 52;  // floor(log2(x / sqrt(1/2)))
    k += static_cast<int>(e);
    return from_bits(u - (t & (0xfffULL << 52)));
}

// log(j / 64) for j = 45 ... 91, as double-doubles.
constexpr DD kLogTable[] = {
    {-0x1.68ac83e9c6a14p-2, -0x1.a64eadd740178p-58},  // log(45/64)
    {-0x1.522ae0738a3d8p-2, 0x1.8f7e9b38a6979p-57},   // log(46/64)
    {-0x1.3c25277333184p-2, 0x1.2ad27e50a8ec6p-56},   // log(47/64)
    {-0x1.269621134db92p-2, -0x1.e0efadd9db02bp-56},  // log(48/64)
    {-0x1.1178e8227e47cp-2, 0x1.0e63a5f01c691p-57},   // log(49/64)
    {-0x1.f991c6cb3b379p-3, -0x1.f665066f980a2p-57},  // log(50/64)
    {-0x1.d1037f2655e7bp-3, -0x1.60629242471a2p-57},  // log(51/64)
    {-0x1.a93ed3c8ad9e3p-3, -0x1.bcafa9de97203p-57},  // log(52/64)
    {-0x1.823c16551a3c2p-3, 0x1.1232ce70be781p-57},   // log(53/64)
    {-0x1.5bf406b543db2p-3, 0x1.1f5b44c0df7e7p-61},   // log(54/64)
    {-0x1.365fcb0159016p-3, -0x1.7d411a5b944adp-58},  // log(55/64)
    {-0x1.1178e8227e47cp-3, 0x1.0e63a5f01c691p-58},   // log(56/64)
    {-0x1.da727638446a2p-4, -0x1.401fa71733019p-58},  // log(57/64)
    {-0x1.9335e5d594989p-4, 0x1.478a85704ccb7p-58},   // log(58/64)
    {-0x1.4d3115d207eacp-4, -0x1.769f42c7842ccp-58},  // log(59/64)
    {-0x1.08598b59e3a07p-4, 0x1.dd7009902bf32p-58},   // log(60/64)
    {-0x1.894aa149fb343p-5, -0x1.a8be97660a23dp-60},  // log(61/64)
    {-0x1.0415d89e74444p-5, -0x1.c05cf1d753622p-59},  // log(62/64)
    {-0x1.0205658935847p-6, -0x1.27c8e8416e71fp-60},  // log(63/64)
    {0x0.0p+0, 0x0.0p+0},                             // log(64/64)
    {0x1.fc0a8b0fc03e4p-7, -0x1.83092c59642a1p-62},   // log(65/64)
    {0x1.f829b0e783300p-6, 0x1.33e3f04f1ef23p-60},    // log(66/64)
    {0x1.77458f632dcfcp-5, 0x1.18d3ca87b9296p-59},    // log(67/64)
    {0x1.f0a30c01162a6p-5, 0x1.85f325c5bbacdp-59},    // log(68/64)
    {0x1.341d7961bd1d1p-4, -0x1.b599f227becbbp-58},   // log(69/64)
    {0x1.6f0d28ae56b4cp-4, -0x1.906d99184b992p-58},   // log(70/64)
    {0x1.a926d3a4ad563p-4, 0x1.942f48aa70ea9p-58},    // log(71/64)
    {0x1.e27076e2af2e6p-4, -0x1.61578001e0162p-60},   // log(72/64)
    {0x1.0d77e7cd08e59p-3, 0x1.9a5dc5e9030acp-57},    // log(73/64)
    {0x1.29552f81ff523p-3, 0x1.301771c407dbfp-57},    // log(74/64)
    {0x1.44d2b6ccb7d1ep-3, 0x1.9f4f6543e1f88p-57},    // log(75/64)
    {0x1.5ff3070a793d4p-3, -0x1.bc60efafc6f6ep-58},   // log(76/64)
    {0x1.7ab890210d909p-3, 0x1.be36b2d6a0608p-59},    // log(77/64)
    {0x1.9525a9cf456b4p-3, 0x1.d904c1d4e2e26p-57},    // log(78/64)
    {0x1.af3c94e80bff3p-3, -0x1.398cff3641985p-58},   // log(79/64)
    {0x1.c8ff7c79a9a22p-3, -0x1.4f689f8434012p-57},   // log(80/64)
    {0x1.e27076e2af2e6p-3, -0x1.61578001e0162p-59},   // log(81/64)
    {0x1.fb9186d5e3e2bp-3, -0x1.caaae64f21acbp-57},   // log(82/64)
    {0x1.0a324e27390e3p-2, 0x1.7dcfde8061c03p-56},    // log(83/64)
    {0x1.1675cababa60ep-2, 0x1.ce63eab883717p-61},    // log(84/64)
    {0x1.22941fbcf7966p-2, -0x1.76f5eb09628afp-56},   // log(85/64)
    {0x1.2e8e2bae11d31p-2, -0x1.8f4cdb95ebdf9p-56},   // log(86/64)
    {0x1.3a64c556945eap-2, -0x1.c68651945f97cp-57},   // log(87/64)
    {0x1.4618bc21c5ec2p-2, 0x1.f42decdeccf1dp-56},    // log(88/64)
    {0x1.51aad872df82dp-2, 0x1.3927ac19f55e3p-59},    // log(89/64)
    {0x1.5d1bdbf5809cap-2, 0x1.4236383dc7fe1p-56},    // log(90/64)
    {0x1.686c81e9b14afp-2, -0x1.ddea0f7f58e3dp-57},   // log(91/64)
};

// log(x) for finite x > 0 (subnormals too), relative error about 2^-68.
DD log_dd(double x) {
    int k = 0;
    const double m = log_split(x, k);
    // m = c (1 + u) with c = j/64 the nearest grid point: log m = log c + 2 atanh(s),
    // s = (m - c) / (m + c), |s| < 0.006.
    const double j = nearest_int(m * 64.0);
    const double c = j * 0x1p-6;
    const double num = m - c;  // exact
    const DD den = two_sum(m, c);
    const double sh = num / den.hi;
    const DD q = two_prod(sh, den.hi);
    const double sl = (((num - q.hi) - q.lo) - sh * den.lo) / den.hi;
    const double z = sh * sh;
    const double tail =
        2.0 * sh *
        (z * (1.0 / 3 + z * (1.0 / 5 + z * (1.0 / 7 + z * (1.0 / 9)))));  // 2(s^3/3 + ...)
    DD r = fast_two_sum(2.0 * sh, 2.0 * sl + tail);
    r = dd_add(r, kLogTable[static_cast<int>(j) - 45]);
    const double kd = k;
    r = dd_add(DD{kd * kLn2Hi, kd * kLn2Lo}, r);
    return r;
}

// For j = 45 ... 91: 64/j rounded to a double, and minus its logarithm as a double-double.
struct InvLog {
    double inv, log_hi, log_lo;
};
constexpr InvLog kInvLogTable[] = {
    {0x1.6c16c16c16c17p+0, -0x1.68ac83e9c6a15p-2, 0x1.acd8a9145ff44p-57},   // 45/64
    {0x1.642c8590b2164p+0, -0x1.522ae0738a3d7p-2, -0x1.3840b263acb43p-56},  // 46/64
    {0x1.5c9882b931057p+0, -0x1.3c25277333183p-2, -0x1.152d81af5713ap-56},  // 47/64
    {0x1.5555555555555p+0, -0x1.269621134db91p-2, -0x1.e0efadd9db02ap-56},  // 48/64
    {0x1.4e5e0a72f0539p+0, -0x1.1178e8227e47ap-2, -0x1.b8ce2d07f1cb7p-56},  // 49/64
    {0x1.47ae147ae147bp+0, -0x1.f991c6cb3b37ap-3, -0x1.ecca0cdf30143p-58},  // 50/64
    {0x1.4141414141414p+0, -0x1.d1037f2655e7bp-3, 0x1.3f3adb7b71cbcp-58},   // 51/64
    {0x1.3b13b13b13b14p+0, -0x1.a93ed3c8ad9e5p-3, -0x1.bcafa9de97202p-57},  // 52/64
    {0x1.3521cfb2b78c1p+0, -0x1.823c16551a3c0p-3, -0x1.6dcd318f4187ep-57},  // 53/64
    {0x1.2f684bda12f68p+0, -0x1.5bf406b543db0p-3, 0x1.1f5b44c0df7f7p-61},   // 54/64
    {0x1.29e4129e4129ep+0, -0x1.365fcb0159014p-3, -0x1.bea08d2dca256p-57},  // 55/64
    {0x1.2492492492492p+0, -0x1.1178e8227e47ap-3, 0x1.0e63a5f01c693p-58},   // 56/64
    {0x1.1f7047dc11f70p+0, -0x1.da7276384469ep-4, -0x1.401fa71733017p-58},  // 57/64
    {0x1.1a7b9611a7b96p+0, -0x1.9335e5d594988p-4, 0x1.478a85704ccb7p-58},   // 58/64
    {0x1.15b1e5f75270dp+0, -0x1.4d3115d207eacp-4, -0x1.da7d0b1e10b2fp-60},  // 59/64
    {0x1.1111111111111p+0, -0x1.08598b59e3a06p-4, 0x1.dd7009902bf32p-58},   // 60/64
    {0x1.0c9714fbcda3bp+0, -0x1.894aa149fb34bp-5, 0x1.2ba0b44cfaee5p-59},   // 61/64
    {0x1.0842108421084p+0, -0x1.0415d89e74440p-5, -0x1.c05cf1d753621p-59},  // 62/64
    {0x1.0410410410410p+0, -0x1.0205658935837p-6, -0x1.27c8e8416e717p-60},  // 63/64
    {0x1.0000000000000p+0, 0x0.0p+0, 0x0.0p+0},                             // 64/64
    {0x1.f81f81f81f820p-1, 0x1.fc0a8b0fc03c4p-7, -0x1.83092c5964281p-62},   // 65/64
    {0x1.f07c1f07c1f08p-1, 0x1.f829b0e7832f8p-6, 0x1.33e3f04f1ef25p-60},    // 66/64
    {0x1.e9131abf0b767p-1, 0x1.77458f632dcffp-5, 0x1.8d3ca87b92968p-63},    // 67/64
    {0x1.e1e1e1e1e1e1ep-1, 0x1.f0a30c01162a8p-5, 0x1.85f325c5bbacdp-59},    // 68/64
    {0x1.dae6076b981dbp-1, 0x1.341d7961bd1d0p-4, -0x1.3599f227becbbp-58},   // 69/64
    {0x1.d41d41d41d41dp-1, 0x1.6f0d28ae56b4ep-4, -0x1.20db323097324p-59},   // 70/64
    {0x1.cd85689039b0bp-1, 0x1.a926d3a4ad562p-4, -0x1.d7a16eab1e2adp-59},   // 71/64
    {0x1.c71c71c71c71cp-1, 0x1.e27076e2af2eap-4, -0x1.61578001e015ap-60},   // 72/64
    {0x1.c0e070381c0e0p-1, 0x1.0d77e7cd08e5bp-3, 0x1.9a5dc5e9030adp-57},    // 73/64
    {0x1.bacf914c1bad0p-1, 0x1.29552f81ff521p-3, 0x1.301771c407dc0p-57},    // 74/64
    {0x1.b4e81b4e81b4fp-1, 0x1.44d2b6ccb7d1cp-3, 0x1.7d3d950f87e23p-59},    // 75/64
    {0x1.af286bca1af28p-1, 0x1.5ff3070a793d6p-3, -0x1.bc60efafc6f6cp-58},   // 76/64
    {0x1.a98ef606a63bep-1, 0x1.7ab890210d907p-3, -0x1.1072534a57e7dp-57},   // 77/64
    {0x1.a41a41a41a41ap-1, 0x1.9525a9cf456b6p-3, -0x1.26fb3e2b1d1dap-57},   // 78/64
    {0x1.9ec8e951033d9p-1, 0x1.af3c94e80bff3p-3, 0x1.a3398064df33ep-57},    // 79/64
    {0x1.999999999999ap-1, 0x1.c8ff7c79a9a20p-3, -0x1.4f689f8434011p-57},   // 80/64
    {0x1.948b0fcd6e9e0p-1, 0x1.e27076e2af2e8p-3, -0x1.61578001e015ep-59},   // 81/64
    {0x1.8f9c18f9c18fap-1, 0x1.fb9186d5e3e29p-3, 0x1.355519b0de535p-57},    // 82/64
    {0x1.8acb90f6bf3aap-1, 0x1.0a324e27390e2p-2, 0x1.bdcfde8061c03p-56},    // 83/64
    {0x1.8618618618618p-1, 0x1.1675cababa60fp-2, 0x1.ce63eab883727p-61},    // 84/64
    {0x1.8181818181818p-1, 0x1.22941fbcf7966p-2, -0x1.dbd7ac258a2bdp-58},   // 85/64
    {0x1.7d05f417d05f4p-1, 0x1.2e8e2bae11d31p-2, -0x1.1e99b72bd7bf2p-57},   // 86/64
    {0x1.78a4c8178a4c8p-1, 0x1.3a64c556945eap-2, 0x1.cbcd735d03424p-60},    // 87/64
    {0x1.745d1745d1746p-1, 0x1.4618bc21c5ec2p-2, -0x1.7a42642661c62p-61},   // 88/64
    {0x1.702e05c0b8170p-1, 0x1.51aad872df82ep-2, -0x1.d8db0a7cc1543p-56},   // 89/64
    {0x1.6c16c16c16c17p-1, 0x1.5d1bdbf5809cap-2, -0x1.7dc9c7c23801fp-56},   // 90/64
    {0x1.6816816816817p-1, 0x1.686c81e9b14adp-2, 0x1.710af840538e3p-56},    // 91/64
};

// log(x) for finite x > 0 in plain double, absolute error about 2^-53: enough for logf and powf.
// m * (64/j) - 1 needs no division; the table holds the logarithm of the rounded 64/j itself.
double log_d(double x) {
    int k = 0;
    const double m = log_split(x, k);
    const InvLog& t = kInvLogTable[static_cast<int>(nearest_int(m * 64.0)) - 45];
    const double r = m * t.inv - 1.0;  // |r| < 0.0085; exact where 64/j is 1
    const double poly =
        r +
        r * r *
            (-0.5 + r * (1.0 / 3 + r * (-0.25 + r * (1.0 / 5 + r * (-1.0 / 6 + r * (1.0 / 7))))));
    const double kd = k;
    return (kd * kLn2Hi + t.log_hi) + (poly + (kd * kLn2Lo + t.log_lo));
}

// 2^(j/64) for j = 0 ... 63, as double-doubles.
constexpr DD kExp2Table[] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

// exp(t.hi + t.lo), with t.hi in [-746, 710]; about 0.51 ulp for normal results.
double exp_dd(DD t) {
    constexpr double kInvLn2_64 = 0x1.71547652b82fep+6;
    constexpr double kLn2_64Hi = 0x1.62e42fefa0000p-7, kLn2_64Lo = 0x1.cf79abc9e3b3ap-46;
    const double nd = nearest_int(t.hi * kInvLn2_64);
    const int n = static_cast<int>(nd);
    const int j = n & 63, e = (n - j) / 64;
    // r = t - n ln2/64, |r| <= ln2/128: the first difference is exact.
    const DD r = two_sum(t.hi - nd * kLn2_64Hi, t.lo - nd * kLn2_64Lo);
    const double rh = r.hi;
    const double poly =
        rh * rh *
        (0.5 + rh * (1.0 / 6 +
                     rh * (1.0 / 24 + rh * (1.0 / 120 + rh * (1.0 / 720 + rh * (1.0 / 5040))))));
    const DD p = fast_two_sum(rh, r.lo + poly);  // exp(r) - 1
    const DD tj = kExp2Table[j];
    const double small = tj.lo + (tj.hi * p.lo + tj.lo * p.hi) + tj.hi * p.hi;
    const double y = tj.hi + small;  // 2^(j/64) exp(r), in [0.99, 2)
    if (e > 1000) return y * pow2(e - 600) * 0x1p600;
    if (e < -1000) return y * pow2(e + 600) * 0x1p-600;
    return y * pow2(e);
}

// exp(t) in plain double for t in [-104, 89] (about 2^-52 relative): enough for expf and powf.
double exp_d(double t) {
    constexpr double kInvLn2_64 = 0x1.71547652b82fep+6;
    constexpr double kLn2_64Hi = 0x1.62e42fefa0000p-7, kLn2_64Lo = 0x1.cf79abc9e3b3ap-46;
    const double nd = nearest_int(t * kInvLn2_64);
    const int n = static_cast<int>(nd);
    const int j = n & 63, e = (n - j) / 64;
    const double r = (t - nd * kLn2_64Hi) - nd * kLn2_64Lo;
    const double p = r + r * r * (0.5 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120))));
    const double tj = kExp2Table[j].hi;
    return (tj + tj * p) * pow2(e);
}

// ---- pow's cases (C99 Annex F), shared by pow and powf. Returns true with `out` set when x, y
// decide the answer without a logarithm; else `negative` tells the result's sign.
enum class YKind { NotInteger, Even, Odd };
YKind y_kind(double y) {
    if (std::trunc(y) != y) return YKind::NotInteger;
    if (std::fabs(y) >= 0x1p53) return YKind::Even;
    return std::trunc(y * 0.5) * 2.0 == y ? YKind::Even : YKind::Odd;
}

bool pow_special(double x, double y, double& out, bool& negative) {
    negative = false;
    if (y == 0.0 || x == 1.0) return out = 1.0, true;
    if (std::isnan(x) || std::isnan(y)) return out = either_nan(x, y), true;
    const double ax = std::fabs(x);
    if (std::isinf(y)) {
        if (ax == 1.0) return out = 1.0, true;
        return out = ((ax > 1.0) == (y > 0.0)) ? INFINITY : 0.0, true;
    }
    if (x > 0.0 && ax < INFINITY) return false;  // the common case, decided by the logarithm
    const YKind k = y_kind(y);
    const bool odd = k == YKind::Odd;
    if (x == 0.0 || std::isinf(x)) {
        // pow(+-0, y) and pow(+-inf, y): zero or infinity, signed by x when y is odd.
        const bool big = (x == 0.0) == (y < 0.0);
        const double v = big ? INFINITY : 0.0;
        return out = (odd && std::signbit(x)) ? -v : v, true;
    }
    if (x < 0.0) {
        if (k == YKind::NotInteger) return out = kNaN, true;
        negative = odd;
    }
    return false;
}

}  // namespace

float sin_f(float x) {
    double s = 0.0, c = 0.0;
    sin_cos(x, s, c);
    return static_cast<float>(s);
}

float cos_f(float x) {
    double s = 0.0, c = 0.0;
    sin_cos(x, s, c);
    return static_cast<float>(c);
}

float acos_f(float c) {
    if (!(c >= -1.0f && c <= 1.0f)) return std::isnan(c) ? c : static_cast<float>(kNaN);
    if (c == -1.0f) return 3.14159265f;
    const double cd = c;
    return static_cast<float>(2.0 * atan_nonneg(std::sqrt((1.0 - cd) / (1.0 + cd))));
}

float asin_f(float s) {
    if (!(s >= -1.0f && s <= 1.0f)) return std::isnan(s) ? s : static_cast<float>(kNaN);
    const double a = std::fabs(static_cast<double>(s));
    const float r = static_cast<float>(atan_nonneg(a / std::sqrt((1.0 - a) * (1.0 + a))));
    return std::signbit(s) ? -r : r;
}

}  // namespace sk

// The C library's names. Each body calls only the engine's kernels above, never a function the
// compiler could turn back into a call to these (sin and cos of one angle into sincosf, say).
extern "C" {

float sinf(float x) { return sk::sin_f(x); }
float cosf(float x) { return sk::cos_f(x); }
void sincosf(float x, float* s, float* c) {
    double sd = 0.0, cd = 0.0;
    sk::sin_cos(x, sd, cd);
    *s = static_cast<float>(sd);
    *c = static_cast<float>(cd);
}
float tanf(float x) {
    double s = 0.0, c = 0.0;
    sk::sin_cos(x, s, c);
    if (x == 0.0f) return x;  // keeps -0
    return static_cast<float>(s / c);
}
float asinf(float x) { return sk::asin_f(x); }
float acosf(float x) { return sk::acos_f(x); }

float atanf(float x) {
    if (std::isnan(x)) return x;
    const float r = static_cast<float>(sk::atan_nonneg(std::fabs(static_cast<double>(x))));
    return std::signbit(x) ? -r : r;
}

float atan2f(float y, float x) {
    if (std::isnan(x) || std::isnan(y)) return static_cast<float>(sk::either_nan(x, y));
    constexpr double kPi = 3.14159265358979323846, kPi4 = kPi / 4;
    double r = 0.0;
    const bool left = std::signbit(x);
    if (y == 0.0f) {
        r = left ? kPi : 0.0;
    } else if (std::isinf(x) && std::isinf(y)) {
        r = left ? 3.0 * kPi4 : kPi4;
    } else {
        const double t =
            sk::atan_nonneg(std::fabs(static_cast<double>(y)) / std::fabs(static_cast<double>(x)));
        r = left ? kPi - t : t;
    }
    const float f = static_cast<float>(r);
    return std::signbit(y) ? -f : f;
}

float expf(float x) {
    if (std::isnan(x)) return x;
    if (x > 89.0f) return static_cast<float>(0x1p128 * 2.0);  // overflow: +inf
    if (x < -104.0f) return 0.0f;                             // below half the least subnormal
    return static_cast<float>(sk::exp_d(static_cast<double>(x)));
}

float logf(float x) {
    if (std::isnan(x)) return x;
    if (x < 0.0f) return static_cast<float>(sk::kNaN);
    if (x == 0.0f) return -INFINITY;
    if (std::isinf(x)) return x;
    return static_cast<float>(sk::log_d(x));
}

double exp(double x) {
    if (std::isnan(x)) return x;
    if (x > 709.8) return 0x1p1023 * 2.0;  // +inf
    if (x < -745.2) return 0.0;
    return sk::exp_dd({x, 0.0});
}

double log(double x) {
    if (std::isnan(x)) return x;
    if (x < 0.0) return sk::kNaN;
    if (x == 0.0) return -INFINITY;
    if (std::isinf(x)) return x;
    return sk::log_dd(x).hi;
}

double pow(double x, double y) {
    double out = 0.0;
    bool negative = false;
    if (sk::pow_special(x, y, out, negative)) return out;
    const double ax = std::fabs(x);
    // Past 2^900 any base but 1 overflows or underflows; stop before the product's split would.
    if (std::fabs(y) > 0x1p900) return ((ax > 1.0) == (y > 0.0)) ? INFINITY : 0.0;
    const sk::DD l = sk::log_dd(ax);
    const sk::DD p = sk::two_prod(y, l.hi);
    const sk::DD t = sk::fast_two_sum(p.hi, p.lo + y * l.lo);
    double v = 0.0;
    if (t.hi > 709.8)
        v = 0x1p1023 * 2.0;
    else if (t.hi < -745.2)
        v = 0.0;
    else
        v = sk::exp_dd(t);
    return negative ? -v : v;
}

float powf(float x, float y) {
    double out = 0.0;
    bool negative = false;
    if (sk::pow_special(x, y, out, negative)) return static_cast<float>(out);
    const double t = static_cast<double>(y) * sk::log_d(std::fabs(static_cast<double>(x)));
    double v = 0.0;
    if (t > 89.0)
        v = 0x1p1023 * 2.0;
    else if (t < -104.0)
        v = 0.0;
    else
        v = sk::exp_d(t);
    const float f = static_cast<float>(v);
    return negative ? -f : f;
}

}  // extern "C"
