#include "platform/input/HoldButton.h"

#include "platform/core/GameObject.h"

namespace sk {

void HoldButton::press() {
    if (!usable() || held_) return;
    held_ = true;
    edge_ = true;
    ++presses_;
}

void HoldButton::release() { held_ = false; }

bool HoldButton::held() const { return held_ && usable(); }

bool HoldButton::pressed_this_frame() const { return edge_ && usable(); }

// Late hooks run after every reader's fixed-step and per-frame hooks, so the edge lives exactly
// through the frame it arrived in.
void HoldButton::late_update() {
    edge_ = false;
    // A button made non-interactable is let go, not merely ignored until it is interactable again.
    if (!interactable) held_ = false;
}

void HoldButton::on_active_changed(bool active) {
    if (active) return;
    held_ = false;
    edge_ = false;
}

bool HoldButton::usable() const {
    return interactable && enabled() && attached() && game_object().active_in_hierarchy();
}

void HoldButton::set_held(bool on) {
    if (on)
        press();
    else
        release();
}

void HoldButton::describe(TypeBuilder<HoldButton>& t) {
    t.field("interactable", &HoldButton::interactable);
    t.field("label", &HoldButton::label);
    t.property("held", &HoldButton::held, &HoldButton::set_held);
    t.op("press", &HoldButton::press);
    t.op("release", &HoldButton::release);
}

}  // namespace sk
