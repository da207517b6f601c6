/*
 * Keeps a capsule's radius, tip-to-tip height and axis, and derives the world-space capsule from
 * them. World radius, half segment and axis are worked out from the object's transform on each
 * call, and the triangles and the point test are both built on these three. A changed parameter is
 * checked or clamped, stored and followed by shape_changed, so that physics can tell its built
 * shape is stale.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/detail/Geometry.h"

namespace sk {

void CapsuleCollider::describe(TypeBuilder<CapsuleCollider>& t) {
    t.property("radius", &CapsuleCollider::radius, &CapsuleCollider::set_radius);
    t.property("height", &CapsuleCollider::height, &CapsuleCollider::set_height);
    t.property("axis", &CapsuleCollider::axis_name, &CapsuleCollider::set_axis_name);
    describe_common(t, true);
}

void CapsuleCollider::set_radius(float r) {
    if (!std::isfinite(r) || !(r > 0.0f))
        throw LoadError("capsule radius must be a positive number, got " + physics_detail::show(r));
    radius_ = r;
    shape_changed();
}

void CapsuleCollider::set_height(float h) {
    if (!std::isfinite(h) || h < 0.0f)
        throw LoadError("capsule height must be a finite number of at least 0, got " +
                        physics_detail::show(h));
    height_ = h;
    shape_changed();
}

// Picks one letter of the literal; set_axis keeps axis_ within 0 to 2, so the index stays inside
// it.
std::string CapsuleCollider::axis_name() const { return std::string(1, "xyz"[axis_]); }

void CapsuleCollider::set_axis_name(std::string a) {
    if (a == "x")
        set_axis(0);
    else if (a == "y")
        set_axis(1);
    else if (a == "z")
        set_axis(2);
    else
        throw LoadError("capsule axis must be \"x\", \"y\" or \"z\", got \"" + a + "\"");
}

// An out-of-range number is clamped rather than refused, unlike an unknown name: 7 becomes 2, the
// z axis.
void CapsuleCollider::set_axis(int a) {
    axis_ = std::clamp(a, 0, 2);
    shape_changed();
}

// A capsule stays round under uneven scale, so the larger of the two scales across the axis
// counts: axis y with scale (1, 5, 3) triples the radius.
float CapsuleCollider::world_radius() const {
    const Vec3 s = abs_scale();
    const float across = axis_ == 0   ? std::max(s.y, s.z)
                         : axis_ == 1 ? std::max(s.x, s.z)
                                      : std::max(s.x, s.y);
    return radius_ * across;
}

float CapsuleCollider::world_half_segment() const {
    // Height 2 and radius 0.5 at scale 1 give 1 - 0.5 = 0.5. With height 0.6 the result would be
    // -0.2; it is cut to 0, which leaves a sphere.
    return std::max(0.0f, height_ * abs_scale()[axis_] * 0.5f - world_radius());
}

Vec3 CapsuleCollider::world_axis() const {
    Vec3 a(0.0f);
    a[axis_] = 1.0f;
    return transform().rotation() * a;
}

void CapsuleCollider::triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    physics_detail::append_capsule(vertices, indices, world_centre(), world_axis(), world_radius(),
                                   world_half_segment());
}

bool CapsuleCollider::contains(const Vec3& p) const {
    const Vec3 c = world_centre();
    const Vec3 a = world_axis();
    const float hs = world_half_segment();
    // Clamping the projection gives the nearest point on the segment between the cap centres; the
    // squared distance to it then needs no square root.
    const float along = std::clamp(glm::dot(p - c, a), -hs, hs);
    const Vec3 d = p - (c + a * along);
    const float r = world_radius();
    return glm::dot(d, d) <= r * r;
}

bool CapsuleCollider::local_bounds(Vec3& lo, Vec3& hi) const {
    // Whatever the axis: the whole length and the radius on every side, a box that holds it.
    const float reach = radius_ + 0.5f * height_;
    // Radius 0.5 and height 2 reach 1.5 each way. Adding the full radius also covers heights below
    // two radii, where the sphere is wider than half the height.
    lo = centre() - Vec3(reach);
    hi = centre() + Vec3(reach);
    return true;
}

}  // namespace sk
