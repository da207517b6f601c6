#pragma once
// The on-screen stick: a HUD component whose value is a direction in the unit disc (x right,
// y forward/up). Front ends feed it: the window from a mouse or touch drag, or from WASD and the
// gamepad's left stick; the autopilot and scenarios call set_value directly. Readers get the
// value with the dead zone taken out and the rest rescaled, so a small twitch of the thumb does
// nothing and full deflection still reads 1. A stick on an object that is not active in the
// scene (or a disabled one) reads zero: a hidden control steers nothing.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {

class VirtualJoystick : public Component {
public:
    // Deflections up to this length read as zero (0..1; clamped where it is used).
    float dead_zone = 0.1f;

    // A deflection longer than 1 is cut to the rim; a non-finite one counts as released.
    void set_value(Vec2 v);
    // The thumb lifted: back to the centre.
    void release();

    // The deflection after the dead zone, in the unit disc.
    Vec2 value() const;
    // What a reader gets from the deflection `raw` (cut to the rim) with `dead_zone` taken out.
    static Vec2 apply_dead_zone(Vec2 raw, float dead_zone);
    // The deflection as fed, before the dead zone (the window draws the knob there).
    Vec2 raw_value() const { return raw_; }
    // A drag or key is in progress (set since the last release).
    bool held() const;

    void on_active_changed(bool active) override;

    static void describe(TypeBuilder<VirtualJoystick>& t);

private:
    bool usable() const;

    Vec2 raw_{0.0f, 0.0f};
    bool held_ = false;
};

}  // namespace sk
