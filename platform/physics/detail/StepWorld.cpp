// Bullet's own passes over every collision object in a step, in Bullet's order and with Bullet's
// per-object calls, each asking for the memory of the objects a few places on (a hint: what the
// step computes is the same).
#include "platform/core/Prefetch.h"
#include "platform/physics/detail/PhysicsImpl.h"

namespace sk::physics_detail {

namespace {

// Objects between the one asked for and the one worked on; a pass does little per object.
constexpr std::size_t kAhead = 6;

// What the passes read of an object: its pose and flags (the collision object's part), asked
// for first; then, once that is at hand, a body's velocities.
void prefetch_far(const btCollisionObject* o) { prefetch(o, sizeof(btCollisionObject)); }
void prefetch_body(const btCollisionObject* o) {
    if (const btRigidBody* b = btRigidBody::upcast(o))
        prefetch(&b->getLinearVelocity(), 2 * sizeof(btVector3));
}

}  // namespace

void StepWorld::saveKinematicState(btScalar step) {
    for_each_prefetched(
        getCollisionObjectArray(), kAhead, 2,
        [](const btCollisionObject* o, int stage) {
            if (stage == 1)
                prefetch_far(o);
            else
                prefetch_body(o);
        },
        [step](btCollisionObject* o) {
            btRigidBody* body = btRigidBody::upcast(o);
            if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
                body->saveKinematicState(step);  // for the velocities of the next step
        });
}

void StepWorld::updateAabbs() {
    for_each_prefetched(
        getCollisionObjectArray(), kAhead, 2,
        [](const btCollisionObject* o, int stage) {
            if (stage == 1) {
                prefetch_far(o);
            } else {
                // The box comes from the shape and goes to the broad-phase proxy.
                prefetch(o->getCollisionShape(), 2 * kCacheLine);
                prefetch(o->getBroadphaseHandle(), sizeof(btDbvtProxy));
            }
        },
        [this](btCollisionObject* o) {
            if (m_forceUpdateAllAabbs || o->isActive()) updateSingleAabb(o);
        });
}

}  // namespace sk::physics_detail
