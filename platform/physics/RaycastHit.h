#pragma once
// The result of PhysicsWorld::raycast: the nearest non-trigger collider along the ray. It names
// the collider's own object (for a child collider of a compound body, the child, not the body's
// object). Handles, not pointers: a hit kept across frames tests as gone once its object is.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sk {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0.0f};
    // Unit surface normal at the hit point.
    Vec3 normal{0.0f};
    // From the ray's origin to the hit point, in metres.
    float distance = 0.0f;
    Ref<Collider> collider;
    // The collider's own object.
    ObjRef object;
    // The body the collider belongs to, if any.
    Ref<Rigidbody> rigidbody;

    GameObject* game_object() const { return object.get(); }
};

}  // namespace sk
