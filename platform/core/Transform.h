#pragma once
// Placement of a scene object: local position, orientation and scale relative to its parent,
// with world-space reads and writes. Part of every GameObject. The world pose is cached and
// checked on read: a write marks only this transform, and each recomputation of a pose gets a new
// serial number, so a child whose cache was made from an older pose of its parent knows to
// recompute (a moving creature no longer touches each of its children's caches on every move).
// The recomputation uses the same formula as an uncached read: the numbers are bit for bit the
// same.
#include <cstdint>

#include "platform/core/Math.h"

namespace sk {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject* owner) : owner_(owner) {}

    const Vec3& local_position() const { return local_position_; }
    const Quat& local_rotation() const { return local_rotation_; }
    const Vec3& local_scale() const { return local_scale_; }
    void set_local_position(const Vec3& p) {
        local_position_ = p;
        invalidate();
    }
    void set_local_rotation(const Quat& q) {
        local_rotation_ = q;
        invalidate();
    }
    void set_local_scale(const Vec3& s) {
        local_scale_ = s;
        invalidate();
    }

    Vec3 position() const {
        ensure();
        return world_position_;
    }
    Quat rotation() const {
        ensure();
        return world_rotation_;
    }
    // Product of the scales up the hierarchy (no shear).
    Vec3 lossy_scale() const {
        ensure();
        return world_scale_;
    }
    // The parent changed: the cached world pose no longer holds (GameObject calls this).
    void invalidate();
    void set_position(const Vec3& world);
    void set_rotation(const Quat& world);
    void set_position_and_rotation(const Vec3& p, const Quat& q) {
        set_position(p);
        set_rotation(q);
    }

    Vec3 forward() const { return rotation() * kForward; }
    Vec3 up() const { return rotation() * kWorldUp; }
    Vec3 right() const { return rotation() * kRight; }

    // Rotate about the object's own axes by Euler degrees (Z, then X, then Y).
    void rotate_local(const Vec3& euler_deg);
    // The same turn from its quaternion (quat_from_euler_deg of the angles), for callers that
    // repeat one turn every frame: the result is bit for bit that of the Euler form.
    void rotate_local(const Quat& turn);
    // Orientation whose forward points along `dir` (world up); a zero dir keeps the orientation.
    void look_along(const Vec3& dir);
    // Turn toward `point` by spherical interpolation with factor t (clamped into 0..1).
    void turn_toward(const Vec3& point, float t);

    Vec3 transform_point(const Vec3& local) const;
    Vec3 inverse_transform_point(const Vec3& world) const;

private:
    GameObject* owner_;
    Vec3 local_position_{0.0f};
    Quat local_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 local_scale_{1.0f};

    // Brings the cached world pose up to date with this transform and its ancestors.
    void ensure() const;
    void refresh() const;
    mutable bool stale_ = true;
    mutable std::uint64_t serial_ = 0;         // of the cached pose
    mutable std::uint64_t parent_serial_ = 0;  // the parent's pose the cache was made from
    static std::uint64_t next_serial_;
    mutable Vec3 world_position_{0.0f};
    mutable Quat world_rotation_{1.0f, 0.0f, 0.0f, 0.0f};
    mutable Vec3 world_scale_{1.0f};
};

}  // namespace sk
