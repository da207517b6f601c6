#pragma once
// The few C++20 library pieces the WebAssembly toolchain (clang 14 with libc++ 13) lacks, behind
// names the rest of the code uses on every build: coroutine handles, bit_cast, and the
// floating-point to_chars / from_chars. Natively each is the standard one; the stand-ins in
// sk::compat are compiled on both builds so the tests hold them to the standard's output.
#include <charconv>
#include <cstring>
#include <type_traits>

#if __has_include(<coroutine>)
#include <coroutine>
namespace sk::coro {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace sk::coro
#else
#include <experimental/coroutine>
namespace sk::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace sk::coro
#endif

#if defined(__cpp_lib_bit_cast)
#include <bit>
#endif

namespace sk {

namespace compat {

template <class To, class From>
To bit_cast(const From& from) noexcept {
    static_assert(sizeof(To) == sizeof(From) && std::is_trivially_copyable_v<To> &&
                  std::is_trivially_copyable_v<From>);
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// Shortest text that reads back to the same value, in the form std::to_chars(first, last, v)
// picks (fixed unless scientific is shorter; an integer in fixed form is exact).
std::to_chars_result to_chars(char* first, char* last, float v);
std::to_chars_result to_chars(char* first, char* last, double v);
// std::from_chars(first, last, v) for a decimal float: no leading space or '+', no hex.
std::from_chars_result from_chars(const char* first, const char* last, float& v);

}  // namespace compat

// n (at most 256) bytes from the system's random source; false when it gives none.
bool system_random(void* out, std::size_t n);

#if defined(__cpp_lib_bit_cast)
using std::bit_cast;
#else
using compat::bit_cast;
#endif

#if defined(__cpp_lib_to_chars) || !defined(_LIBCPP_VERSION)
inline std::to_chars_result to_chars(char* first, char* last, float v) {
    return std::to_chars(first, last, v);
}
inline std::to_chars_result to_chars(char* first, char* last, double v) {
    return std::to_chars(first, last, v);
}
inline std::from_chars_result from_chars(const char* first, const char* last, float& v) {
    return std::from_chars(first, last, v);
}
#else
using compat::from_chars;
using compat::to_chars;
#endif

}  // namespace sk
