/*
 * Holds the shared creature steps, which keep no state of their own: each works on fields its
 * caller passes by reference. Patrol goes from looking up a waypoint to approaching it to picking
 * the next.
 */
#include "game/creatures/CreatureKit.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"

namespace sk::game {

void recover_speed(float& speed, bool& recovering, float original, float rate, float floor) {
    if (recovering) speed = lerp(speed, original, rate);
    if (speed <= floor) {
        // Only raises the flag; the easing starts on the next call.
        recovering = true;
    } else if (speed == original) {
        recovering = false;
    }
}

GameObject* waypoint_at(const std::vector<ObjRef>& points, int way) {
    if (way < 0 || static_cast<std::size_t>(way) >= points.size()) return nullptr;
    return points[static_cast<std::size_t>(way)].get();
}

int pick_waypoint(Random& random, const std::vector<ObjRef>& points) {
    // The upper bound is exclusive: three points give 0, 1 or 2.
    return random.range(0, static_cast<int>(points.size()));
}

bool approach_waypoint(const WaypointApproach& how, const Vec3& at, const Vec3& target, float& dis,
                       float& speed, float rate) {
    dis = distance(at, target);
    // With {3, 0.5, 2}, a creature 2.5 m away slows down but has not arrived; at 1.5 m it does
    // both.
    if (dis < how.slow_within) speed = lerp(speed, how.slow_speed, rate);
    return dis < how.arrive_within;
}

Routine hold_waypoint_latch(bool& latch, int& way, const std::vector<ObjRef>& points,
                            Random& random) {
    if (!latch) {
        latch = true;
        way = pick_waypoint(random, points);
    }
    co_await wait_seconds(5.0);
    latch = false;
}

void show_canvas(const ObjRef& canvas, bool on) {
    if (GameObject* c = canvas.get()) c->set_active(on);
}

// The reference is held across the wait, so the flag must outlive the routine.
Routine rearm_after(bool& ready, double seconds) {
    co_await wait_seconds(seconds);
    ready = true;
}

}  // namespace sk::game
