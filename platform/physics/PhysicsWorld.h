#pragma once
// The physics of one World (Bullet underneath; its headers stay inside platform/physics).
// In each fixed step, after the fixed-step hooks: bodies and colliders pick up what code
// changed (teleports, kinematic poses, enabled state, shapes), one simulation step of exactly
// the fixed delta runs, dynamic bodies write their poses back, then contacts are reported per
// collider pair: leaves, enters, stays, then collision enters. Two solid colliders that touched
// during the step count as touching even when the step pushed them apart (a kinematic body
// walking into a dynamic one standing still).
//
//     RaycastHit hit;
//     if (Physics::raycast(world(), eye, transform().forward(), 35.0f, hit) &&
//         hit.object->compare_tag("Player")) { ... }
//
// Rays and contacts see poses as of the last fixed step (or the last sync_transforms), and
// colliders added since then; a collider disabled or deactivated is never hit.
#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/World.h"
#include "platform/physics/RaycastHit.h"

namespace sk {

class Collider;
class Rigidbody;
namespace physics_detail {
struct Impl;
}

class PhysicsWorld final : public WorldSystem {
public:
    explicit PhysicsWorld(World& world);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void fixed_step(float dt) override;
    // Takes in the new scene's colliders and bodies before their creation hooks run, so that
    // static_geometry() already answers for them (the navigation surface is built then).
    void scene_loaded(const SceneDesc& scene) override;
    void scene_unloading() override;

    // The nearest non-trigger collider along the ray from `origin` in direction `dir` (need not
    // be unit length) within `max_distance` metres (at most 10 km), skipping colliders that
    // contain the origin. On a miss returns false and clears `hit`.
    bool raycast(const Vec3& origin, const Vec3& dir, float max_distance, RaycastHit& hit);
    // World-space triangles of every active, enabled, static (no Rigidbody above), non-trigger
    // collider, in scene order: boxes as 12 triangles, meshes and terrains as they are, spheres
    // and capsules approximated. Front faces point out of solids and up from terrain.
    void static_geometry(std::vector<Vec3>& vertices, std::vector<int>& indices) const;

    Vec3 gravity() const { return gravity_; }
    void set_gravity(const Vec3& g);
    // Picks up transform changes now, so rays see objects that code has just moved.
    void sync_transforms();

    // Number of collider pairs touching after the last step (tests, state dumps).
    std::size_t contact_count() const;

    physics_detail::Impl& impl() { return *impl_; }

private:
    friend class Collider;
    friend class Rigidbody;
    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void add_body(Rigidbody& b);
    void remove_body(Rigidbody& b);
    void mark_dirty();
    // A memory hint (Rigidbody::warm): asks, in stage 1 then 0, for what the first steps of rays
    // cast from near `origin` read. Changes nothing.
    void prefetch_rays(const Vec3& origin, int stage) const;

    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::unique_ptr<physics_detail::Impl> impl_;
};

// Ray casts from anywhere that has the World (components: world()).
struct Physics {
    // PhysicsWorld::raycast of the world's physics; false when the world has none.
    static bool raycast(World& world, const Vec3& origin, const Vec3& dir, float max_distance,
                        RaycastHit& hit);
};

}  // namespace sk
