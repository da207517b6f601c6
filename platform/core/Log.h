#pragma once
// The log sink: plain lines, no levels or formats. Headless it counts and keeps recent lines;
// a trace writer, when set, receives every line with the frame number it was written in.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>

namespace sk {

class Log {
public:
    void write(std::string_view line, std::uint64_t frame);
    std::uint64_t line_count() const { return count_; }
    // The most recent lines (at most kKeep), oldest first.
    const std::deque<std::string>& recent() const { return recent_; }
    bool contains(std::string_view line) const;
    void set_trace(std::function<void(std::uint64_t frame, std::string_view line)> trace) {
        trace_ = std::move(trace);
    }
    void set_echo(bool on) { echo_ = on; }

    static constexpr std::size_t kKeep = 256;

private:
    std::uint64_t count_ = 0;
    std::deque<std::string> recent_;
    std::function<void(std::uint64_t, std::string_view)> trace_;
    bool echo_ = false;
};

}  // namespace sk
