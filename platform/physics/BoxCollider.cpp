/*
 * Keeps a box's edge lengths and derives its world triangles, half extents, point test and local
 * bounds from them. A new size is checked, stored and followed by shape_changed, so physics can
 * tell that a shape it built earlier is out of date. World results read the object's transform at
 * the time of the call; the local bounds leave it out.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/detail/Geometry.h"

namespace sk {

void BoxCollider::describe(TypeBuilder<BoxCollider>& t) {
    t.property("size", &BoxCollider::size, &BoxCollider::set_size);
    describe_common(t, true);
}

// The check precedes the store, so a refused size leaves the old one in force.
void BoxCollider::set_size(Vec3 s) {
    if (!physics_detail::finite(s) || !(s.x > 0.0f && s.y > 0.0f && s.z > 0.0f))
        throw LoadError("box size must be positive and finite on every axis, got " +
                        physics_detail::show(s));
    size_ = s;
    shape_changed();
}

Vec3 BoxCollider::world_half_extents() const { return size_ * 0.5f * abs_scale(); }

void BoxCollider::triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = transform();
    // Indices count from the vertices already in the list, since several colliders may append to
    // it.
    const int base = static_cast<int>(vertices.size());
    const Vec3 h = size_ * 0.5f;
    // Corner k has bit 0 for +x, bit 1 for +y, bit 2 for +z.
    for (int k = 0; k < 8; ++k)
        vertices.push_back(t.transform_point(
            centre() + Vec3(k & 1 ? h.x : -h.x, k & 2 ? h.y : -h.y, k & 4 ? h.z : -h.z)));
    const Vec3 mid = world_centre();
    // Each row goes round the rim of one face, so corners 0-1-2 and 0-2-3 split it. Row one holds
    // the corners with bit 0 clear, the -x face. The rows do not share one winding, hence the
    // centre handed to push_outward.
    static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                         {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
    for (const auto& f : kFaces) {
        physics_detail::push_outward(vertices, indices, base + f[0], base + f[1], base + f[2], mid);
        physics_detail::push_outward(vertices, indices, base + f[0], base + f[2], base + f[3], mid);
    }
}

bool BoxCollider::contains(const Vec3& p) const {
    const Transform& t = transform();
    const Vec3 s = t.lossy_scale();
    // The test below divides by the scale, so a box flattened on an axis is answered first: it
    // contains nothing.
    if (s.x == 0.0f || s.y == 0.0f || s.z == 0.0f) return false;
    // Undoes the pose in reverse order: position, rotation, scale, then centre. At scale 2 a point
    // 0.9 from the origin becomes 0.45, inside a box of size 1.
    const Vec3 local = (glm::inverse(t.rotation()) * (p - t.position())) / s - centre();
    const Vec3 h = size_ * 0.5f;
    return std::abs(local.x) <= h.x && std::abs(local.y) <= h.y && std::abs(local.z) <= h.z;
}

bool BoxCollider::local_bounds(Vec3& lo, Vec3& hi) const {
    lo = centre() - size_ * 0.5f;
    hi = centre() + size_ * 0.5f;
    return true;
}

}  // namespace sk
