#pragma once
// Plain values shared by both ad networks' interfaces: requests, banner sizes and places, rewards,
// results, and the small multicast event that ad objects raise. Handlers are attached to an
// event before or after the call that raises it; the networks raise events only in the frame's
// delivery step, never inside the call that caused them, so attaching after `load` still hears
// `loaded`.
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sk {

// Targeting data for one load. The game sends an empty one, built fresh for every load.
struct AdRequest {
    std::vector<std::string> keywords;
};

enum class AdSize { SmartBanner, Banner, MediumRectangle };
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };

const char* ad_size_name(AdSize s);
const char* ad_position_name(AdPosition p);

// What an earned-reward event carries.
struct AdReward {
    double amount = 0.0;
    std::string type;
};

// Why a load or a show failed.
struct AdError {
    std::string message;
};

// The value of one paid impression (micros of the currency).
struct AdValue {
    long long value_micros = 0;
    std::string currency_code;
};

// How a second-network video ended, in the network's order.
enum class VideoResult { Failed, Skipped, Finished };
const char* video_result_name(VideoResult r);

// Every handler attached, in the order attached.
template <class... Args>
class AdEvent {
public:
    using Handler = std::function<void(Args...)>;
    void add(Handler h) {
        if (h) handlers_.push_back(std::move(h));
    }
    AdEvent& operator+=(Handler h) {
        add(std::move(h));
        return *this;
    }
    void clear() { handlers_.clear(); }
    std::size_t size() const { return handlers_.size(); }
    // A copy, so a handler that attaches more handlers does not disturb this call.
    void raise(const Args&... args) const {
        const auto copy = handlers_;
        for (const auto& h : copy) h(args...);
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace sk
