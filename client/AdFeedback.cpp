/*
 * Turns a tap on a rewarded-video button into a pending request, settled on that or a later frame.
 * update() reads the clock, the ad counters and new clicks, then either drops the request because
 * an ad appeared or starts the message timer, which message_age() turns into a fraction.
 */
#include "client/AdFeedback.h"

#include <algorithm>
#include <string>

#include "platform/ads/AdNetworks.h"
#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace sk::client {

bool AdFeedback::asks_for_video(const Button& b) {
    for (const Binding& binding : b.on_click) {
        const std::string& c = binding.call;
        // Only the text after the first dot is compared, ignoring case: "Ads.ShowRewardedVideo"
        // matches, "A.B.ShowRewardedVideo" does not.
        const auto dot = c.find('.');
        std::string op = dot == std::string::npos ? c : c.substr(dot + 1);
        std::transform(op.begin(), op.end(), op.begin(),
                       [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
        if (op == "showrewardedvideo") return true;
    }
    return false;
}

void AdFeedback::update(World& world) {
    now_ = world.clock().unscaled_time();
    const AdNetworks* nets = world.system<AdNetworks>();
    if (!nets) return;
    const std::uint64_t shown = nets->counters().ads_shown();

    if (clicks_.new_clicks(world, [](const Button& b) { return asks_for_video(b); }) > 0) {
        pending_ = true;
        asked_at_ = now_;
        // The ad may have come up in the very step that took the click.
        shown_before_ = shown_last_frame_;
    }
    // Saved after the click check, so shown_before_ gets the previous frame's count: with 4 then
    // and 5 now, 5 > 4 settles the request at once.
    shown_last_frame_ = shown;
    if (pending_ && (nets->shown_ad() || shown > shown_before_)) {
        pending_ = false;
        showing_ = false;
    } else if (pending_ && now_ - asked_at_ >= kWaitSeconds) {
        pending_ = false;
        showing_ = true;
        shown_at_ = now_;
    }
    if (showing_ && now_ - shown_at_ >= kShowSeconds) showing_ = false;
}

float AdFeedback::message_age() const {
    if (!showing_) return 0.0f;
    return static_cast<float>(std::clamp((now_ - shown_at_) / kShowSeconds, 0.0, 1.0));
}

}  // namespace sk::client
