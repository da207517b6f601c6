/*
 * Connects a collider component with the PhysicsWorld: it registers on awake, withdraws on
 * destruction, and in between reports changes by marking the world dirty, to be picked up at its
 * next sync.
 */
#include "platform/physics/Collider.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/Geometry.h"

namespace sk {

void Collider::set_is_trigger(bool on) {
    if (is_trigger_ == on) return;
    is_trigger_ = on;
    shape_changed();
}

void Collider::set_centre(Vec3 c) {
    if (!physics_detail::finite(c))
        throw LoadError("centre must be finite, got " + physics_detail::show(c));
    centre_ = c;
    shape_changed();
}

Rigidbody* Collider::attached_rigidbody() const {
    for (const GameObject* o = &game_object(); o; o = o->parent())
        if (auto* b = o->get_component<Rigidbody>()) return b;
    return nullptr;
}

bool Collider::compare_tag(std::string_view tag) const { return game_object().compare_tag(tag); }

Vec3 Collider::world_centre() const {
    const Transform& t = transform();
    // The centre is scaled, then rotated, then moved: centre (1, 0, 0) at scale 2 on an unrotated
    // object at (5, 0, 0) gives (7, 0, 0).
    return t.position() + t.rotation() * (centre_ * t.lossy_scale());
}

Vec3 Collider::abs_scale() const { return glm::abs(transform().lossy_scale()); }

void Collider::awake() {
    // A scene's own objects were taken in when the scene loaded.
    if (!physics_) physics_ = world().system<PhysicsWorld>();
    if (physics_ && !rec_) physics_->add_collider(*this);
}

void Collider::on_active_changed(bool /*active*/) {
    if (physics_) physics_->mark_dirty();
}

void Collider::on_destroy() {
    if (physics_) physics_->remove_collider(*this);
    physics_ = nullptr;
}

void Collider::shape_changed() {
    // The version tells sync_collider to rebuild the shape; the dirty mark alone would keep the
    // old one.
    ++shape_version_;
    if (physics_) physics_->mark_dirty();
}

}  // namespace sk
