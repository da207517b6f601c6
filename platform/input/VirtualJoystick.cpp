/*
 * Keeps one clamped stick deflection and hands it out with the dead zone taken off, or as zero
 * while the component cannot be used.
 */
#include "platform/input/VirtualJoystick.h"

#include <cmath>

#include "platform/core/GameObject.h"

namespace sk {

void VirtualJoystick::set_value(Vec2 v) {
    if (!std::isfinite(v.x) || !std::isfinite(v.y)) {
        release();
        return;
    }
    const float len = std::sqrt(v.x * v.x + v.y * v.y);
    raw_ = len > 1.0f ? v / len : v;
    held_ = true;
}

void VirtualJoystick::release() {
    raw_ = Vec2(0.0f, 0.0f);
    held_ = false;
}

Vec2 VirtualJoystick::value() const {
    if (!usable()) return Vec2(0.0f, 0.0f);
    return apply_dead_zone(raw_, dead_zone);
}

Vec2 VirtualJoystick::apply_dead_zone(Vec2 raw, float dead_zone) {
    const float len = std::sqrt(raw.x * raw.x + raw.y * raw.y);
    // Kept below 1 so the rescale below never divides by zero.
    const float dz = std::fmin(std::fmax(dead_zone, 0.0f), 0.99f);
    // Written as a negated >, so a NaN length also ends here, and so does a zero length, by which
    // the return below would divide.
    if (!(len > dz)) return Vec2(0.0f, 0.0f);
    // With a dead zone of 0.1, a length of 0.55 gives 0.45 / 0.9 = 0.5; dividing by len in the
    // next line keeps the direction.
    const float scaled = (std::fmin(len, 1.0f) - dz) / (1.0f - dz);
    return raw * (scaled / len);
}

bool VirtualJoystick::held() const { return held_ && usable(); }

bool VirtualJoystick::usable() const {
    return enabled() && attached() && game_object().active_in_hierarchy();
}

void VirtualJoystick::on_active_changed(bool active) {
    // A drag cannot survive its control being hidden; it starts again from the centre.
    if (!active) release();
}

void VirtualJoystick::describe(TypeBuilder<VirtualJoystick>& t) {
    t.field("dead_zone", &VirtualJoystick::dead_zone);
    t.property("value", &VirtualJoystick::raw_value, &VirtualJoystick::set_value);
    t.op("set_value", &VirtualJoystick::set_value);
    t.op("release", &VirtualJoystick::release);
}

}  // namespace sk
