#pragma once
// The primary pointer (mouse button or first touch) as the game sees it: pressed in this frame,
// held, and its position in screen pixels (origin bottom-left, as viewport coordinates count).
// Front ends request a state at any time (the window in its input callback, scenarios and the
// autopilot between frames); step 2 of the next frame takes it up, so "pressed this frame" is
// true for exactly one frame per press.
#include "platform/core/Math.h"
#include "platform/core/World.h"

namespace sk {

class Pointer : public WorldSystem {
public:
    // What the device reports now; takes effect in the next frame's input step.
    void request(bool held, Vec2 position_px) {
        // A press let go again before the next input step still counts as one frame's press.
        if (held && !held_) tapped_ = true;
        requested_held_ = held;
        requested_position_ = position_px;
    }
    void request_position(Vec2 position_px) { requested_position_ = position_px; }

    bool pressed_this_frame() const { return pressed_; }
    bool released_this_frame() const { return released_; }
    bool held() const { return held_; }
    Vec2 position() const { return position_; }

    // The screen the pointer moves on, in pixels (headless: 1280 x 720).
    Vec2 screen_size() const { return screen_; }
    void set_screen_size(Vec2 px) { screen_ = px; }

    void input() override {
        pressed_ = (requested_held_ || tapped_) && !held_;
        released_ = !requested_held_ && (held_ || pressed_);
        held_ = requested_held_;
        tapped_ = false;
        position_ = requested_position_;
    }

private:
    bool requested_held_ = false;
    bool tapped_ = false;
    Vec2 requested_position_{0.0f, 0.0f};
    bool pressed_ = false;
    bool released_ = false;
    bool held_ = false;
    Vec2 position_{0.0f, 0.0f};
    Vec2 screen_{1280.0f, 720.0f};
};

}  // namespace sk
