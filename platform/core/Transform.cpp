#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"

namespace sk {

Vec3 Transform::position() const {
    const GameObject* p = owner_->parent();
    if (!p) return local_position_;
    const Transform& pt = p->transform();
    return pt.position() + pt.rotation() * (pt.lossy_scale() * local_position_);
}

Quat Transform::rotation() const {
    const GameObject* p = owner_->parent();
    return p ? p->transform().rotation() * local_rotation_ : local_rotation_;
}

Vec3 Transform::lossy_scale() const {
    const GameObject* p = owner_->parent();
    return p ? p->transform().lossy_scale() * local_scale_ : local_scale_;
}

void Transform::set_position(const Vec3& world) {
    const GameObject* p = owner_->parent();
    if (!p) {
        local_position_ = world;
        return;
    }
    local_position_ = p->transform().inverse_transform_point(world);
}

void Transform::set_rotation(const Quat& world) {
    const GameObject* p = owner_->parent();
    local_rotation_ = p ? glm::normalize(glm::inverse(p->transform().rotation()) * world) : world;
}

void Transform::rotate_local(const Vec3& euler_deg) {
    local_rotation_ = glm::normalize(local_rotation_ * quat_from_euler_deg(euler_deg));
}

void Transform::rotate_local(const Quat& turn) {
    local_rotation_ = glm::normalize(local_rotation_ * turn);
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
    return {s.x != 0.0f ? d.x / s.x : 0.0f, s.y != 0.0f ? d.y / s.y : 0.0f, s.z != 0.0f ? d.z / s.z : 0.0f};
}

}  // namespace sk
