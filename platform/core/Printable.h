#pragma once
// Text from outside (ids, type names, paths, keys, SQLite's reasons) echoed into a message: every
// byte that could end the line, move the cursor or is not UTF-8 is shown as \xNN, so an error
// stays the one line it claims to be and a terminal shows only what the file holds.
#include <string>
#include <string_view>

namespace sk {

// Whether `s` is well-formed UTF-8 (no overlong forms, surrogates or code points past U+10FFFF).
bool valid_utf8(std::string_view s);
// `s` with control bytes, DEL and bytes outside well-formed UTF-8 written as \xNN; with `quote`
// also '"' and '\' (for a value shown between double quotes).
std::string printable(std::string_view s, bool quote = false);

}  // namespace sk
