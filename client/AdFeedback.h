#pragma once
// What the player is told when a "Watch video" tap finds no ad to play: on the desktop no ad
// network exists, every request gets no fill and the tap would otherwise do nothing at all. It
// watches every button bound to a rewarded-video show (by its click count, so a touch, a key, a
// scripted click and the autopilot's are all seen) and, when no ad starts within a moment of
// the click, holds a short message for a few seconds. Unscaled time, so a paused panel's
// message still goes away. It only reads the World.
#include <cstdint>
#include <string_view>

#include "client/ClickWatch.h"

namespace sk {
class World;
class Button;
}  // namespace sk

namespace sk::client {

class AdFeedback {
public:
    static constexpr std::string_view kNoVideo = "No video available right now";
    // How long an ad may take to come up after the click before the player is told.
    static constexpr double kWaitSeconds = 0.3;
    // How long the message stays.
    static constexpr double kShowSeconds = 3.0;

    // Whether one of the button's bindings shows a rewarded video.
    static bool asks_for_video(const Button& b);

    // Once a frame, after the World's step.
    void update(World& world);
    // The message to show now, or an empty view.
    std::string_view message() const { return showing_ ? kNoVideo : std::string_view(); }
    // How far through its time the message is (0 to 1), for a fade at its end.
    float message_age() const;

private:
    ClickWatch clicks_;
    bool pending_ = false;
    double asked_at_ = 0.0;
    std::uint64_t shown_before_ = 0;
    std::uint64_t shown_last_frame_ = 0;
    bool showing_ = false;
    double shown_at_ = 0.0;
    double now_ = 0.0;
};

}  // namespace sk::client
