#pragma once
// A sphere collider: `radius` around `centre`; the object's largest scale axis scales it.
#include "platform/physics/Collider.h"

namespace sk {

class SphereCollider final : public Collider {
public:
    // Fields: radius (0.5), centre, is_trigger.
    static void describe(TypeBuilder<SphereCollider>& t);

    float radius() const { return radius_; }
    // Throws LoadError unless the radius is a positive finite number.
    void set_radius(float r);
    float world_radius() const;

    ColliderShape shape() const override { return ColliderShape::Sphere; }
    void triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    bool local_bounds(Vec3& lo, Vec3& hi) const override;
    bool contains(const Vec3& world_point) const override;

private:
    float radius_ = 0.5f;
};

}  // namespace sk
