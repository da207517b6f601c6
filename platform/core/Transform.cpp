/*
 * World-space reads climb to the root through ensure(), and stale poses are rebuilt on the way
 * back down, so a read costs one step per ancestor. World-space writes are converted to local
 * values and end in the local setters, which mark the cache stale. Even const reads may write the
 * cache and the shared serial counter.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace sk {

std::uint64_t Transform::next_serial_ = 0;

void Transform::ensure() const {
    if (const GameObject* p = owner_->parent()) {
        const Transform& pt = p->transform();
        // The parent goes first, since its serial changes only when it refreshes. If it moves from
        // 7 to 9 while this cache holds 7, this pose is rebuilt.
        pt.ensure();
        if (pt.serial_ != parent_serial_) stale_ = true;
    }
    if (stale_) refresh();
}

void Transform::refresh() const {
    const GameObject* p = owner_->parent();
    if (!p) {
        world_position_ = local_position_;
        world_rotation_ = local_rotation_;
        world_scale_ = local_scale_;
    } else {
        const Transform& pt = p->transform();
        // Scale, then rotate, then shift: under an unrotated parent at x = 10 with scale 2, local
        // x = 3 gives 16.
        world_position_ =
            pt.world_position_ + pt.world_rotation_ * (pt.world_scale_ * local_position_);
        world_rotation_ = pt.world_rotation_ * local_rotation_;
        world_scale_ = pt.world_scale_ * local_scale_;
        parent_serial_ = pt.serial_;
    }
    serial_ = ++next_serial_;
    stale_ = false;
}

void Transform::invalidate() { stale_ = true; }

void Transform::set_position(const Vec3& world) {
    const GameObject* p = owner_->parent();
    set_local_position(p ? p->transform().inverse_transform_point(world) : world);
}

void Transform::set_rotation(const Quat& world) {
    const GameObject* p = owner_->parent();
    // Normalized so that rounding does not build up over repeated turns.
    set_local_rotation(p ? glm::normalize(glm::inverse(p->transform().rotation()) * world) : world);
}

void Transform::rotate_local(const Vec3& euler_deg) {
    set_local_rotation(glm::normalize(local_rotation_ * quat_from_euler_deg(euler_deg)));
}

void Transform::rotate_local(const Quat& turn) {
    set_local_rotation(glm::normalize(local_rotation_ * turn));
}

void Transform::look_along(const Vec3& dir) {
    const Quat cur = rotation();
    set_rotation(look_rotation(dir, kWorldUp, cur));
}

void Transform::turn_toward(const Vec3& point, float t) {
    const Quat cur = rotation();
    const Quat target = look_rotation(point - position(), kWorldUp, cur);
    set_rotation(slerp(cur, target, t));
}

Vec3 Transform::transform_point(const Vec3& local) const {
    return position() + rotation() * (lossy_scale() * local);
}

Vec3 Transform::inverse_transform_point(const Vec3& world) const {
    const Vec3 s = lossy_scale();
    const Vec3 d = glm::inverse(rotation()) * (world - position());
    // An axis of zero scale has no inverse and gives 0 instead of dividing by zero.
    return {s.x != 0.0f ? d.x / s.x : 0.0f, s.y != 0.0f ? d.y / s.y : 0.0f,
            s.z != 0.0f ? d.z / s.z : 0.0f};
}

}  // namespace sk
