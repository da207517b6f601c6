#pragma once
// The routines the creatures share, as free functions over a creature's own fields: the fields
// stay in each class under the names its scenes and state dumps use, and these keep the logic in
// one place. Speed recovery (the patrolling enemies and the allies), the waypoint patrol and its
// re-pick latch, showing and hiding a creature's display panel, and the strike cooldown
// (a Waitforfire routine).
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sk {
class Random;
}  // namespace sk

namespace sk::game {

// One frame of speed recovery: while `recovering`, `speed` eases toward `original` at `rate` (the
// frame's share, rate x delta time). A speed at or below `floor` switches recovery on; only an
// exact arrival at `original` switches it off again.
void recover_speed(float& speed, bool& recovering, float original, float rate, float floor);

// The waypoint at index `way`, or none when the index is outside the list or its object is gone.
GameObject* waypoint_at(const std::vector<ObjRef>& points, int way);
// A fresh random index into `points` (0 without a draw for an empty list).
int pick_waypoint(Random& random, const std::vector<ObjRef>& points);

// How a creature closes on its current waypoint: within `slow_within` metres its speed eases
// toward `slow_speed`; within `arrive_within` it has arrived.
struct WaypointApproach {
    float slow_within;
    float slow_speed;
    float arrive_within;
};
// After the frame's move: measures `dis` from `at` to `target`, slows `speed` (rate as in
// recover_speed) and says whether the creature has arrived. Every frame spent near the waypoint
// counts as an arrival, so the caller re-picks each time.
bool approach_waypoint(const WaypointApproach& how, const Vec3& at, const Vec3& target, float& dis,
                       float& speed, float rate);
// The re-pick latch started on each arrival: the routine that finds `latch` clear sets it, picks
// a waypoint into `way`, and clears it again 5 s later.
Routine hold_waypoint_latch(bool& latch, int& way, const std::vector<ObjRef>& points,
                            Random& random);

// Shows or hides a creature's display panel (its health-bar canvas), if it has one.
void show_canvas(const ObjRef& canvas, bool on);

// The strike cooldown: `ready` comes back `seconds` later (a creature's Waitforfire).
Routine rearm_after(bool& ready, double seconds);

}  // namespace sk::game
