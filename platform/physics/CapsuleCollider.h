#pragma once
// A capsule collider: `height` from tip to tip (caps included) along `axis` of the object
// ("x", "y" or "z"), `radius`, around `centre`. A height below two radii makes a sphere.
#include <string>

#include "platform/physics/Collider.h"

namespace sk {

class CapsuleCollider final : public Collider {
public:
    // Fields: radius (0.5), height (2), axis ("y"), centre, is_trigger.
    static void describe(TypeBuilder<CapsuleCollider>& t);

    float radius() const { return radius_; }
    // Throws LoadError unless the radius is a positive finite number.
    void set_radius(float r);
    float height() const { return height_; }
    // Throws LoadError for a negative or non-finite height.
    void set_height(float h);
    // 0, 1, 2 for x, y, z.
    int axis() const { return axis_; }
    std::string axis_name() const;
    // Throws LoadError for anything but "x", "y" or "z".
    void set_axis_name(std::string a);
    void set_axis(int a);

    float world_radius() const;
    // Half the distance between the two cap centres, in world units.
    float world_half_segment() const;
    // The capsule's axis in world space (unit).
    Vec3 world_axis() const;

    ColliderShape shape() const override { return ColliderShape::Capsule; }
    void triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    bool local_bounds(Vec3& lo, Vec3& hi) const override;
    bool contains(const Vec3& world_point) const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    int axis_ = 1;
};

}  // namespace sk
