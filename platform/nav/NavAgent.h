#pragma once
// A navigation agent: walks its object over the scene's navigation surface toward a destination.
// Setting a destination plans the path at once (has_path() is true straight away when one is
// found) and does not resume a stopped agent; stop() keeps the path, resume() walks on; the path
// ends, and has_path() turns false, on arrival within stopping_distance or on reset_path().
// The NavSystem moves every active, enabled agent in frame step 7 with the scaled delta: it
// speeds up at `acceleration` toward `speed`, brakes before the end, keeps to the surface and
// turns the object to face its motion at `angular_speed`. An agent snaps to the nearest point
// of the surface when it is added; if something else moves its object, the agent carries on from
// where the object is.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {

class NavSystem;

class NavAgent : public Component {
public:
    // Scene fields.
    float speed = 3.5f;              // top speed, m/s
    float acceleration = 8.0f;       // m/s²
    float angular_speed = 120.0f;    // turning rate, degrees/s
    float stopping_distance = 0.0f;  // arrival when the rest of the path is this short, m
    float base_offset = 0.0f;        // height of the object's origin above the surface, m
    bool auto_braking = true;        // slow down so as to stop at the end of the path

    // Plans a path to the point of the surface nearest `target` (the ground under a flying
    // target). False, with no path, when the agent or the target is off the surface.
    bool set_destination(const Vec3& target);
    // The last destination asked for.
    const Vec3& destination() const { return destination_; }
    void stop();
    void resume();
    bool is_stopped() const { return stopped_; }
    void reset_path();
    bool has_path() const { return has_path_; }
    // Length of the rest of the path along its corners, m; 0 without a path.
    float remaining_distance() const;
    // Motion of the last step, m/s (zero while stopped or without a path).
    const Vec3& velocity() const { return velocity_; }
    // Whether the agent stands on the surface (false without one, or when it was too far off).
    bool on_surface() const { return on_surface_; }
    // Moves the agent to the surface point nearest `p` at once; a path is planned again from there.
    bool warp(const Vec3& p);

    void awake() override;
    void on_destroy() override;
    static void describe(TypeBuilder<NavAgent>& t);

private:
    friend class NavSystem;
    // For bindings and scenarios.
    void set_destination_op(Vec3 target) { set_destination(target); }

    // One step of dt seconds (the system calls it for active, enabled agents).
    void step(float dt);
    // Takes over a move of the object made by something else since the agent last wrote it.
    void sync_from_transform();
    bool snap(const Vec3& p);
    bool plan();
    void arrive();
    void write_transform();
    // A memory hint ahead of a step or a new destination, in stages 2, 1, 0 as the agent's turn
    // nears (the agent itself asked for before): its object and corridor, then the tile it
    // stands on, then that tile's header and polygon (Prefetch.h). Changes nothing. The
    // navigation pass gives it ahead of each step, the update pass (detail/MemoryHint.h) ahead
    // of an update on the agent's object.
    void prefetch_step(int stage) const;
    static void warm(const Component& c, int stage) {
        static_cast<const NavAgent&>(c).prefetch_step(stage);
    }

    NavSystem* system_ = nullptr;
    std::int32_t slot_ = -1;  // index in the system's agent list

    Vec3 destination_{0.0f};
    Vec3 pos_{0.0f};      // on the surface
    Vec3 target_{0.0f};   // end of the corridor, on the surface
    Vec3 written_{0.0f};  // the object's position as the agent last left it
    Vec3 velocity_{0.0f};
    Vec3 steer_vel_{0.0f};  // horizontal velocity the steering integrates
    // Polygons from the one the agent stands on to the one holding target_ (Detour refs).
    std::vector<std::uint32_t> corridor_;
    // The destination the corridor was last planned for, and whether it ends on the polygon
    // nearest that destination (an unreachable one ends short and is searched again).
    Vec3 planned_for_{0.0f};
    bool path_complete_ = false;
    bool has_path_ = false;
    bool stopped_ = false;
    bool on_surface_ = false;
};

}  // namespace sk
