/*
 * Counts every line, keeps the newest 256, then passes each to the trace callback and stderr if
 * those are on.
 */
#include "platform/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace sk {

void Log::write(std::string_view line, std::uint64_t frame) {
    ++count_;
    recent_.emplace_back(line);
    if (recent_.size() > kKeep) recent_.pop_front();
    if (trace_) trace_(frame, line);
    if (echo_) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

bool Log::contains(std::string_view line) const {
    // A line already pushed out of the window tests as absent.
    return std::any_of(recent_.begin(), recent_.end(),
                       [&](const std::string& l) { return l == line; });
}

}  // namespace sk
