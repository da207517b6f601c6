/*
 * Describes a sphere by its local radius and centre, and works out world-space size, hull
 * triangles and containment from the object's transform when asked. A new radius is announced
 * through shape_changed.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/detail/Geometry.h"

namespace sk {

void SphereCollider::describe(TypeBuilder<SphereCollider>& t) {
    t.property("radius", &SphereCollider::radius, &SphereCollider::set_radius);
    describe_common(t, true);
}

void SphereCollider::set_radius(float r) {
    if (!std::isfinite(r) || !(r > 0.0f))
        throw LoadError("sphere radius must be a positive number, got " + physics_detail::show(r));
    radius_ = r;
    shape_changed();
}

float SphereCollider::world_radius() const {
    const Vec3 s = abs_scale();
    // With radius 0.5 and scale (1, -3, 2) this gives 0.5 * 3 = 1.5.
    return radius_ * std::max({s.x, s.y, s.z});
}

void SphereCollider::triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    // A half segment of 0 turns the capsule hull into a sphere.
    physics_detail::append_capsule(vertices, indices, world_centre(), transform().up(),
                                   world_radius(), 0.0f);
}

bool SphereCollider::contains(const Vec3& p) const {
    const Vec3 d = p - world_centre();
    const float r = world_radius();
    return glm::dot(d, d) <= r * r;
}

bool SphereCollider::local_bounds(Vec3& lo, Vec3& hi) const {
    // Local space, so the scale is left out here.
    lo = centre() - Vec3(radius_);
    hi = centre() + Vec3(radius_);
    return true;
}

}  // namespace sk
