// The stand-ins of platform/core/Compat.h against the standard library's own results: the web
// build prints and reads numbers through them, so a difference would change its saved scenes.
#include "platform/core/Compat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace sk {
namespace {

// to_chars writes no terminating zero, so the text is cut at the end pointer it returns. The
// buffer has ample room for any shortest float or double.
template <class T>
std::string compat_text(T v) {
    char buf[64];
    const auto r = compat::to_chars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

TEST(CompatTest, ShortestFloatTextTable) {
    struct Case {
        float v;
        const char* text;
    };
    // The fewest characters that read back to the same value win, and plain notation wins a tie:
    // 100000 takes 6 characters against 5 for 1e+05, while 0.001 and 1e-03 both take 5. Plain
    // notation writes whole numbers out exactly, hence 123456792, although 1.2345679e+08 would
    // read back too.
    const Case cases[] = {
        {0.0f, "0"},
        {-0.0f, "-0"},
        {1.0f, "1"},
        {0.5f, "0.5"},
        {0.1f, "0.1"},
        {-2.75f, "-2.75"},
        {100000.0f, "1e+05"},
        {123456.0f, "123456"},
        {0.0001f, "1e-04"},
        {0.001f, "0.001"},
        {1e20f, "1e+20"},
        {3.4028235e38f, "3.4028235e+38"},
        {1e-45f, "1e-45"},
        {123456792.0f, "123456792"},
        {16777216.0f, "16777216"},
        {std::numeric_limits<float>::infinity(), "inf"},
        {-std::numeric_limits<float>::infinity(), "-inf"},
        {203.7f, "203.7"},
        {1.17549435e-38f, "1.1754944e-38"},
    };
    for (const auto& c : cases) EXPECT_EQ(compat_text(c.v), c.text) << c.text;
    EXPECT_EQ(compat_text(0.1), "0.1");
    // 1e23 has no exact double, yet the short text has to come out, not a long row of nines.
    EXPECT_EQ(compat_text(1e23), "1e+23");
    EXPECT_EQ(compat_text(10.0), "10");
    EXPECT_EQ(compat_text(std::nan("")), "nan");
}

TEST(CompatTest, FloatTextMatchesTheStandardLibrary) {
#if defined(__cpp_lib_to_chars)
    // A spread of bit patterns over every exponent, plus the round numbers the scenes hold.
    std::uint64_t state = 0x9e3779b97f4a7c15ull;
    // A linear congruential generator modulo 2^64 with a fixed start, so a failure comes back with
    // the same values on each run.
    auto next = [&] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state;
    };
    for (int i = 0; i < 200000; ++i) {
        // The upper half is taken because the low bits of such a generator repeat after short
        // periods.
        const auto bits = static_cast<std::uint32_t>(next() >> 32);
        const float f = std::bit_cast<float>(bits);
        // How a NaN is spelled beyond "nan" is left to each library, so there is nothing to
        // compare.
        if (std::isnan(f)) continue;
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        ASSERT_EQ(compat_text(f), std::string(buf, r.ptr)) << "bits " << bits;
    }
    // Eighths from -250 to 250, all exact in binary.
    for (int i = -2000; i <= 2000; ++i) {
        const float f = static_cast<float>(i) / 8.0f;
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, f);
        ASSERT_EQ(compat_text(f), std::string(buf, r.ptr));
    }
    for (int i = 0; i < 50000; ++i) {
        const double d = std::bit_cast<double>(next());
        if (std::isnan(d)) continue;
        char buf[64];
        const auto r = std::to_chars(buf, buf + sizeof buf, d);
        ASSERT_EQ(compat_text(d), std::string(buf, r.ptr)) << d;
    }
#else
    GTEST_SKIP() << "this standard library has no floating-point to_chars to compare with";
#endif
}

TEST(CompatTest, ReadsFloatsLikeFromChars) {
    struct Case {
        const char* text;
        bool ok;
        float v;
        int used;  // characters read
    };
    // Reading stops at the first character that doesn't fit: "0x10" gives 0 after one character,
    // and "3.5kg" leaves the unit. A leading space or plus sign is refused, unlike with strtof.
    const Case cases[] = {
        {"1.5", true, 1.5f, 3},   {"-2", true, -2.0f, 2},   {"1e3", true, 1000.0f, 3},
        {".25", true, 0.25f, 3},  {"0x10", true, 0.0f, 1},  {" 1", false, 0.0f, 0},
        {"+1", false, 0.0f, 0},   {"", false, 0.0f, 0},     {"abc", false, 0.0f, 0},
        {"3.5kg", true, 3.5f, 3}, {"1e99", false, 0.0f, 4}, {"inf", true, INFINITY, 3},
    };
    for (const auto& c : cases) {
        const std::string s = c.text;
        float v = 0.0f;
        const auto r = compat::from_chars(s.data(), s.data() + s.size(), v);
        // Too large for a float. Only the error code is compared here; the row's other columns are
        // not used.
        if (std::string_view(c.text) == "1e99") {
            EXPECT_EQ(r.ec, std::errc::result_out_of_range) << c.text;
            continue;
        }
        EXPECT_EQ(r.ec == std::errc(), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(v, c.v) << c.text;
        EXPECT_EQ(r.ptr - s.data(), c.used) << c.text;
#if defined(__cpp_lib_to_chars)
        float w = 0.0f;
        const auto q = std::from_chars(s.data(), s.data() + s.size(), w);
        // Both calls read the same buffer, so their end pointers can be compared directly.
        EXPECT_EQ(q.ptr, r.ptr) << c.text;
        EXPECT_EQ(w, v) << c.text;
#endif
    }
}

TEST(CompatTest, BitCastKeepsTheBits) {
    EXPECT_EQ(compat::bit_cast<std::uint32_t>(1.0f), 0x3f800000u);
    // A quiet NaN with a payload. It is compared as an integer, since as a float it would be
    // unequal even to itself.
    EXPECT_EQ(compat::bit_cast<std::uint32_t>(bit_cast<float>(0x7fc01234u)), 0x7fc01234u);
}

}  // namespace
}  // namespace sk
