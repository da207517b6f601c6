#pragma once
// Private to platform/physics: exact ray tests for the primitive shapes (box, sphere, capsule),
// in closed form. Bullet casts a ray at a convex shape by iterating towards the surface (GJK),
// which is most of a ray's cost when it meets a creature; these find the same entry point
// exactly, at a small fraction of the cost.
#include <btBulletCollisionCommon.h>

namespace sk::physics_detail {

// Whether `shape` is one of the primitives below (a compound is not).
bool is_primitive(const btCollisionShape& shape);

// Where the segment from -> to enters `shape` placed at `pose`: the fraction of the segment in
// [0, 1] and the outward surface normal in world space. False for a miss, and for a segment that
// starts inside the shape (it never enters it).
bool ray_primitive(const btCollisionShape& shape, const btTransform& pose, const btVector3& from,
                   const btVector3& to, btScalar& fraction, btVector3& normal);

// Whether `point` lies in `shape` placed at `pose` (its surface included).
bool primitive_contains(const btCollisionShape& shape, const btTransform& pose,
                        const btVector3& point);

}  // namespace sk::physics_detail
