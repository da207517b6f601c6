#pragma once
// A box collider: `size` (full edge lengths) around `centre`, scaled by the object.
#include "platform/physics/Collider.h"

namespace sk {

class BoxCollider final : public Collider {
public:
    // Fields: size ([1, 1, 1]), centre, is_trigger.
    static void describe(TypeBuilder<BoxCollider>& t);

    Vec3 size() const { return size_; }
    // Throws LoadError unless every edge is a positive finite length.
    void set_size(Vec3 s);
    // Half edge lengths in world units.
    Vec3 world_half_extents() const;

    ColliderShape shape() const override { return ColliderShape::Box; }
    void triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    bool local_bounds(Vec3& lo, Vec3& hi) const override;
    bool contains(const Vec3& world_point) const override;

private:
    Vec3 size_{1.0f};
};

}  // namespace sk
