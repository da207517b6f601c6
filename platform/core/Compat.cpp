#include "platform/core/Compat.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include <unistd.h>
#if !defined(__EMSCRIPTEN__)
#include <sys/random.h>
#endif

namespace sk::compat {

namespace {

double read_back(const char* s, double) { return std::strtod(s, nullptr); }
float read_back(const char* s, float) { return std::strtof(s, nullptr); }

std::to_chars_result put(char* first, char* last, const std::string& s) {
    if (static_cast<std::size_t>(last - first) < s.size())
        return {last, std::errc::value_too_large};
    // to_chars writes no terminator: the caller gets the end of the text instead.
    std::memcpy(first, s.data(), s.size());  // NOLINT(bugprone-not-null-terminated-result)
    return {first + s.size(), std::errc()};
}

template <class T>
std::to_chars_result shortest(char* first, char* last, T v) {
    if (std::isnan(v)) return put(first, last, std::signbit(v) ? "-nan" : "nan");
    if (std::isinf(v)) return put(first, last, v < 0 ? "-inf" : "inf");
    if (v == 0) return put(first, last, std::signbit(v) ? "-0" : "0");
    const std::string sign = v < 0 ? "-" : "";
    const double a = std::fabs(static_cast<double>(v));
    // The fewest significant digits that read back to v; printf rounds them correctly, so the
    // first that works is also the closest of its length.
    char buf[64];
    constexpr int kMax = std::numeric_limits<T>::max_digits10;
    for (int p = 1; p <= kMax; ++p) {
        std::snprintf(buf, sizeof buf, "%.*e", p - 1, a);
        if (read_back(buf, T{}) == static_cast<T>(a) || p == kMax) break;
    }
    // buf is "d.ddde+XX": the digits and the decimal exponent.
    std::string digits;
    const char* e = buf;
    for (; *e != 'e'; ++e)
        if (*e != '.') digits += *e;
    const int exp = std::atoi(e + 1);
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    const int n = static_cast<int>(digits.size());

    std::string sci = digits.substr(0, 1);
    if (n > 1) sci += "." + digits.substr(1);
    char ebuf[16];
    std::snprintf(ebuf, sizeof ebuf, "e%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    sci += ebuf;

    std::string fixed;
    if (exp < 0) {
        fixed = "0." + std::string(static_cast<std::size_t>(-exp - 1), '0') + digits;
    } else if (exp + 1 >= n) {
        // As long as the shortest digits padded with zeros, but the exact integer is closer.
        std::snprintf(buf, sizeof buf, "%.0f", a);
        fixed = buf;
    } else {
        fixed = digits.substr(0, static_cast<std::size_t>(exp) + 1) + "." +
                digits.substr(static_cast<std::size_t>(exp) + 1);
    }
    return put(first, last, sign + (fixed.size() <= sci.size() ? fixed : sci));
}

}  // namespace

std::to_chars_result to_chars(char* first, char* last, float v) { return shortest(first, last, v); }
std::to_chars_result to_chars(char* first, char* last, double v) {
    return shortest(first, last, v);
}

std::from_chars_result from_chars(const char* first, const char* last, float& v) {
    // Only what std::from_chars takes: an optional '-', then digits, a point, an exponent, or
    // inf / nan; strtof would also take spaces, '+' and hexadecimal.
    const char* p = first;
    if (p != last && *p == '-') ++p;
    if (p == last || !(std::isdigit(static_cast<unsigned char>(*p)) || *p == '.' || *p == 'i' ||
                       *p == 'I' || *p == 'n' || *p == 'N'))
        return {first, std::errc::invalid_argument};
    if (p + 1 < last && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        // from_chars reads the "0" and stops before the x.
        v = first[0] == '-' ? -0.0f : 0.0f;
        return {p + 1, std::errc()};
    }
    const std::string text(first, last);
    char* end = nullptr;
    errno = 0;
    const float r = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    v = r;
    return {stop, std::errc()};
}

}  // namespace sk::compat

namespace sk {

bool system_random(void* out, std::size_t n) {
#if defined(__EMSCRIPTEN__)
    // The page's crypto.getRandomValues, or node's crypto module.
    return n <= 256 && ::getentropy(out, n) == 0;
#else
    return ::getrandom(out, n, 0) == static_cast<ssize_t>(n);
#endif
}

}  // namespace sk
