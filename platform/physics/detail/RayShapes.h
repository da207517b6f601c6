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

// A primitive's kind and size, as the tests above read them from its shape.
struct PrimitiveSize {
    int type = INVALID_SHAPE_PROXYTYPE;  // box, sphere or capsule; anything else: not a primitive
    int up = 1;                          // capsule: its axis
    // Box: half extents with margin. Sphere: radius in x. Capsule: radius in x, half height in y.
    btVector3 size{0, 0, 0};
};
PrimitiveSize primitive_size(const btCollisionShape& shape);
bool primitive_contains(const PrimitiveSize& shape, const btTransform& pose,
                        const btVector3& point);
bool ray_primitive(const PrimitiveSize& shape, const btTransform& pose, const btVector3& from,
                   const btVector3& to, btScalar& fraction, btVector3& normal);

// A body's compound, when it is made of a few primitives, copied where a ray can read it at
// once: each part's size and its place in the body's frame. Asking whether a ray starts inside
// a creature (an emitter in its own capsule, every scan) then reads this record and the body's
// pose, both known from the ray grid's entry, instead of a chain of Bullet's objects (the
// compound, its child list, each child shape), every one a trip to memory in a large world.
struct alignas(64) RaySolid {
    static constexpr int kMaxParts = 2;
    struct Part {
        btTransform place;  // in the body's frame, as the compound holds it
        PrimitiveSize shape;
        void* user = nullptr;  // the child shape's user pointer (its collider's record)
    };
    bool valid = false;  // false: the shapes must be asked (another kind, more parts, or stale)
    int count = 0;
    Part parts[kMaxParts];

    // Copies `compound`; leaves the record invalid when it holds anything but a few primitives.
    void copy(const btCompoundShape& compound);
    // Whether every part holds `point` with the body at `pose` (false for no parts).
    bool holds(const btTransform& pose, const btVector3& point) const;
    // Calls hit(part, fraction, world normal) for each part the segment enters, with the body at
    // `pose`, while the fraction is below `closest()`; the same entries as ray_primitive gives
    // for the compound's children.
    template <class Closest, class Hit>
    void ray(const btTransform& pose, const btVector3& from, const btVector3& to, Closest&& closest,
             Hit&& hit) const {
        for (int i = 0; i < count; ++i) {
            btScalar t = 0.0f;
            btVector3 n;
            if (ray_primitive(parts[i].shape, pose * parts[i].place, from, to, t, n) &&
                t < closest())
                hit(i, t, n);
        }
    }
};

}  // namespace sk::physics_detail
