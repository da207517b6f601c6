/*
 * Forwards a component's requests to its object and world, and keeps the cached runnable flag in
 * step with the state it is derived from.
 */
#include "platform/core/Component.h"

#include "platform/core/World.h"

namespace sk {

Transform& Component::transform() const { return object_->transform(); }

void Component::set_enabled(bool on) {
    if (enabled_ == on) return;
    // The flag and its cache change before the hook runs, so an override already sees the new
    // state.
    enabled_ = on;
    refresh_runnable();
    on_enabled_changed(on);
}

void Component::refresh_runnable() {
    // Nothing recomputes this by itself: a change to any of these inputs needs another call.
    runnable_ =
        !removed_ && started_ && enabled_ && object_ != nullptr && object_->active_in_hierarchy();
}

bool Component::is_active_and_enabled() const { return enabled_ && object_->active_in_hierarchy(); }

float Component::delta_time() const { return world_->delta_time(); }

void Component::log(std::string_view line) const { world_->log_line(line); }

void Component::invoke_raw(void (Component::*op)(), double seconds) {
    world_->scheduler().call(this, op, world_->clock().time(), seconds,
                             world_->clock().frame_count());
}

void Component::start_routine(Routine r) {
    Routine::Handle h = r.release();
    if (!h) return;
    // A routine of an inactive object does not start (as it would stop at once).
    if (!object_->active_in_hierarchy()) {
        h.destroy();
        return;
    }
    // Set before resume, because the body starts running inside that call.
    h.promise().owner = this;
    h.promise().epoch = object_->activation_epoch();
    h.resume();
    // A routine that never suspended is freed here; a suspended one outlives this call.
    if (h.done()) h.destroy();
}

}  // namespace sk
