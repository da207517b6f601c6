#pragma once
// What on_collision_enter receives: the other side of a contact between two non-trigger
// colliders, at least one of them on a dynamic body. Like a ray hit, it names the other
// collider's own object (its tag, its components), not the object of the body it belongs to.
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"

namespace sk {

class Collider;
class Rigidbody;

struct Collision {
    // The collider touched.
    Ref<Collider> collider;
    // That collider's own object.
    ObjRef game_object;
    // The body that collider belongs to, if any.
    Ref<Rigidbody> rigidbody;
    // A contact point in world space, and the contact normal pointing from the other collider
    // towards the receiving one.
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    // Receiving body's velocity minus the other's, as they were before the step that made the
    // contact (a body-less side counts as still).
    Vec3 relative_velocity{0.0f};
};

}  // namespace sk
