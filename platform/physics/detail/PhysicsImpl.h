#pragma once
// Private to platform/physics and its benchmark: the Bullet side of PhysicsWorld. Game code never
// includes this header (Bullet's include paths are private to the platform library).
//
// Layout: every Rigidbody is one btRigidBody whose shape is a compound of its non-trigger box,
// sphere and capsule colliders. Every other collider (static ones, triggers, meshes, terrain) is
// a collision object of its own; those under a body follow their object's transform. The
// simulation only narrow-phases pairs that push (no triggers, not two immovable objects); the
// contact phase runs its own per-pair test after the step, which reports every compound child
// separately, so contacts are per collider pair. Solid pairs that touched in the simulation's
// own narrow phase count too: a kinematic body that pushes a dynamic one opens a gap within the
// step, and the test after it would miss the touch.
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/detail/RayGrid.h"
#include "platform/physics/detail/RayShapes.h"

namespace sk {
class World;
class PhysicsWorld;
}  // namespace sk

namespace sk::physics_detail {

inline btVector3 to_bt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 to_vec(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion to_bt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat to_quat(const btQuaternion& q) {
    Quat r;
    r.x = q.x();
    r.y = q.y();
    r.z = q.z();
    r.w = q.w();
    return r;
}

// Two colliders closer than this count as touching (Bullet also reports near misses).
inline constexpr btScalar kContactOffset = 0.01f;

struct BodyRec;
struct ColliderRec;

// What a Bullet collision object stands for (its user pointer).
struct ObjectTag {
    BodyRec* body = nullptr;          // a body's compound
    ColliderRec* collider = nullptr;  // one standalone collider
    const RaySolid* solid = nullptr;  // a body's: its compound in short, for rays
};

// Records are kept in scene order. Removing one only marks it dead (comp is null) and sync()
// drops the dead ones once they are a quarter of their list, so a removal does not scan the list
// and the survivors keep their order (Bullet is fed in that order, and contacts depend on it).
struct BodyRec {
    // What every frame's sync, step and rays read comes first.
    Rigidbody* comp = nullptr;  // null once removed
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> body;
    ObjectTag tag;
    bool in_world = false;
    bool compound_changed = false;
    bool kinematic = false;        // as applied to Bullet
    bool kinematic_moved = false;  // a kinematic body sent by move_position writes back once
    std::uint32_t applied_version = 0;
    float applied_step = 0.0f;
    // The object's world pose when Bullet last agreed with it; a difference is a teleport.
    Vec3 synced_pos{0.0f};
    Quat synced_rot{1.0f, 0.0f, 0.0f, 0.0f};
    btTransform before_step = btTransform::getIdentity();
    btVector3 velocity_before_step{0, 0, 0};

    std::uint64_t order = 0;  // the component's scene order
    // The colliders this body owns (those whose owner is this record).
    std::vector<ColliderRec*> riders;
    // The compound in short, for rays; brought up to date with the compound (finish_compound).
    RaySolid solid;

    void mark_compound_changed() {
        compound_changed = true;
        solid.valid = false;
    }
};

enum class Place : std::uint8_t { None, Child, Standalone };

// An object and its ancestors, as a collider last saw them. Short chains (nearly all) sit in
// place, so the per-frame check for a new owner reads no list of its own.
class ObjectChain {
public:
    std::size_t size() const { return size_; }
    const GameObject* operator[](std::size_t i) const {
        return i < kNear ? near_[i] : far_[i - kNear];
    }
    void clear() {
        size_ = 0;
        far_.clear();
    }
    void push_back(const GameObject* o) {
        if (size_ < kNear)
            near_[size_] = o;
        else
            far_.push_back(o);
        ++size_;
    }

private:
    static constexpr std::size_t kNear = 4;
    std::uint32_t size_ = 0;
    const GameObject* near_[kNear] = {};
    std::vector<const GameObject*> far_;
};

struct ColliderRec {
    // What every frame's sync reads comes first, in the record's first two cache lines.
    Collider* comp = nullptr;  // null once removed
    BodyRec* owner = nullptr;
    std::uint32_t built_version = 0;
    Place place = Place::None;
    bool built_trigger = false;
    bool placed = false;
    Vec3 built_scale{0.0f};
    // Last pose given to Bullet: world pose (standalone) or pose relative to the body (child).
    Vec3 placed_pos{0.0f};
    Quat placed_rot{1.0f, 0.0f, 0.0f, 0.0f};
    std::unique_ptr<btCollisionShape> shape;
    // The collider's object and its ancestors, as last seen (a change means a new owner).
    ObjectChain chain;

    std::uint64_t order = 0;  // the component's scene order
    ObjectTag tag;
    // Shape origin in the object's frame, in world units (centre * scale, or the terrain's middle).
    btVector3 offset{0, 0, 0};
    // Storage that Bullet's mesh and terrain shapes point into.
    std::vector<btScalar> mesh_vertices;
    std::vector<int> mesh_indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh_data;
    std::vector<float> terrain_heights;
    std::unique_ptr<btCollisionObject> object;  // standalone only
};

// The collider a wrapper in a narrow-phase callback stands for: compound children and
// primitives carry it on their shape, triangles of meshes and terrain on their object.
inline ColliderRec* collider_of(const btCollisionObjectWrapper* w) {
    if (auto* r = static_cast<ColliderRec*>(w->getCollisionShape()->getUserPointer())) return r;
    const auto* t = static_cast<const ObjectTag*>(w->getCollisionObject()->getUserPointer());
    return t ? t->collider : nullptr;
}

// Closest non-trigger hit, skipping disabled colliders and colliders that contain the origin.
struct RayCallback final : btCollisionWorld::RayResultCallback {
    RayCallback(const btVector3& from, const btVector3& to)
        : from_world(from), to_world(to), origin(to_vec(from)) {
        m_flags = btTriangleRaycastCallback::kF_FilterBackfaces |
                  btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
    }
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        bool outside = false;
        for (int a = 0; a < 3; ++a)
            outside = outside || from_world[a] < proxy->m_aabbMin[a] ||
                      from_world[a] > proxy->m_aabbMax[a];
        return needs_object(*static_cast<const btCollisionObject*>(proxy->m_clientObject), outside);
    }
    // `outside_box`: the origin is known to lie outside a box around the object, so the ray
    // cannot start inside any of its colliders.
    bool needs_object(const btCollisionObject& object, bool outside_box) const {
        return needs_object(object, nullptr, outside_box);
    }
    // The same, given the object's tag's short form of its compound (null: none), which spares
    // reading the tag and Bullet's shapes. A body's compound holds no trigger (triggers are
    // objects of their own), so its flags need no look either.
    bool needs_object(const btCollisionObject& object, const RaySolid* solid,
                      bool outside_box) const {
        if (solid && solid->valid)
            return outside_box || !solid->holds(object.getWorldTransform(), from_world);
        const btCollisionObject* obj = &object;
        if (obj->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) return false;
        if (outside_box) return true;
        // Every hit on an object whose colliders all hold the origin (an emitter inside its own
        // creature) would be refused in addSingleResult: spare the narrow phase for it.
        const auto* t = static_cast<const ObjectTag*>(obj->getUserPointer());
        if (!t) return true;
        if (t->collider) return !holds_origin(t->collider);
        const btCompoundShape* c = t->body->compound.get();
        const int n = c->getNumChildShapes();
        // A compound of primitives answers from Bullet's own shapes, without the walk through
        // the records to each collider's transform.
        bool primitives = true;
        for (int i = 0; i < n && primitives; ++i) primitives = is_primitive(*c->getChildShape(i));
        if (primitives) {
            const btTransform& pose = obj->getWorldTransform();
            for (int i = 0; i < n; ++i)
                if (!primitive_contains(*c->getChildShape(i), pose * c->getChildTransform(i),
                                        from_world))
                    return true;
            return n == 0;
        }
        for (int i = 0; i < n; ++i) {
            const void* rec = c->getChildShape(i)->getUserPointer();
            if (!holds_origin(static_cast<const ColliderRec*>(rec))) return true;
        }
        return n == 0;
    }
    bool holds_origin(const ColliderRec* rec) const {
        return rec && rec->comp && rec->comp->contains(origin);
    }
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normal_in_world) override {
        const auto* t = static_cast<const ObjectTag*>(r.m_collisionObject->getUserPointer());
        ColliderRec* rec = nullptr;
        if (t->body) {
            const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            const btCompoundShape* c = t->body->compound.get();
            if (child >= 0 && child < c->getNumChildShapes())
                rec = static_cast<ColliderRec*>(c->getChildShape(child)->getUserPointer());
        } else {
            rec = t->collider;
        }
        return accept(r.m_collisionObject, rec, r.m_hitFraction,
                      normal_in_world ? r.m_hitNormalLocal
                                      : r.m_collisionObject->getWorldTransform().getBasis() *
                                            r.m_hitNormalLocal);
    }
    // A hit on `rec` (a part of `obj`) at `fraction`, unless its collider is off or holds the
    // origin.
    btScalar accept(const btCollisionObject* obj, ColliderRec* rec, btScalar fraction,
                    const btVector3& normal_world) {
        if (!rec || !rec->comp->is_active_and_enabled() || rec->comp->contains(origin))
            return m_closestHitFraction;
        m_closestHitFraction = fraction;
        m_collisionObject = obj;
        hit = rec;
        normal = normal_world;
        return fraction;
    }

    btVector3 from_world, to_world;
    Vec3 origin;
    ColliderRec* hit = nullptr;
    btVector3 normal{0, 0, 0};
};

// One touching point between two colliders, from the contact phase's own narrow phase.
struct RawContact {
    ColliderRec* a;
    ColliderRec* b;
    btVector3 point_on_b;
    btVector3 normal_on_b;  // from b towards a
    btScalar distance;
};

struct ContactCollector final : btCollisionWorld::ContactResultCallback {
    std::vector<RawContact>* out = nullptr;
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        if (cp.getDistance() > kContactOffset) return 0;
        ColliderRec* a = collider_of(w0);
        ColliderRec* b = collider_of(w1);
        if (a && b && a != b)
            out->push_back({a, b, cp.getPositionWorldOnB(), cp.m_normalWorldOnB, cp.getDistance()});
        return 0;
    }
};

// The collider behind one side of a simulation manifold point: a body's compound names its
// child by index, any other object stands for one collider.
inline ColliderRec* part_of(const btCollisionObject* o, int child) {
    const auto* t = static_cast<const ObjectTag*>(o->getUserPointer());
    if (!t) return nullptr;
    if (!t->body) return t->collider;
    const btCompoundShape* c = t->body->compound.get();
    if (child < 0 || child >= c->getNumChildShapes()) return nullptr;
    return static_cast<ColliderRec*>(c->getChildShape(child)->getUserPointer());
}

// The simulation's narrow phase runs only for pairs that push each other. While contacts are
// collected (`querying`), every pair asked about is tested: some of Bullet's algorithms (box
// against box) ask this before they make their manifold and would report nothing for a trigger.
class Dispatcher final : public btCollisionDispatcher {
public:
    explicit Dispatcher(btCollisionConfiguration* c) : btCollisionDispatcher(c) {}
    bool querying = false;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override {
        if (querying) return true;
        if (!a->hasContactResponse() || !b->hasContactResponse()) return false;
        if (a->isStaticOrKinematicObject() && b->isStaticOrKinematicObject()) return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
};

// Bullet's world with the same per-step passes over every object, each asking for the memory of
// the objects a few places on while it works on one (platform/core/Prefetch.h): a world of
// thousands of bodies does not fit in the caches, and these passes otherwise wait on each.
class StepWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    void saveKinematicState(btScalar step) override;
    void updateAabbs() override;
};

inline BodyRec* owner_of(const btBroadphaseProxy* p) {
    const auto* t = static_cast<const ObjectTag*>(
        static_cast<const btCollisionObject*>(p->m_clientObject)->getUserPointer());
    return t->body ? t->body : t->collider->owner;
}

// Broad-phase pairs: never two parts of one body, and only pairs something reads: a trigger on
// either side, or a dynamic body. Two solid colliders of which none moves by the simulation
// (static ones, kinematic bodies and what rides them) neither push each other nor report a
// touch, and a crowd of kinematic creatures on one ground would otherwise keep a pair each
// that every step walks several times. A body that turns dynamic meets the broad phase afresh
// (Impl::refresh_pairs).
struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const BodyRec* a = owner_of(p0);
        const BodyRec* b = owner_of(p1);
        if (a == b) return false;  // two parts of one body, or two static colliders
        if ((a && !a->kinematic) || (b && !b->kinematic)) return true;
        return is_trigger(p0) || is_trigger(p1);
    }
    static bool is_trigger(const btBroadphaseProxy* p) {
        return (static_cast<const btCollisionObject*>(p->m_clientObject)->getCollisionFlags() &
                btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    }
};

// One side of a touching pair.
struct Side {
    Collider* collider = nullptr;
    GameObject* body_object = nullptr;  // object of the body the collider belonged to
    Rigidbody* body = nullptr;
    int tomb = -1;  // a destroyed collider: index into Impl::tombs
};

struct Pair {
    std::uint64_t key_a = 0, key_b = 0;  // scene orders of the colliders, key_a < key_b
    bool trigger = false;
    Side a, b;
    Vec3 point{0.0f};   // deepest contact point
    Vec3 normal{0.0f};  // from b towards a
    float distance = 0.0f;
    bool during_step = false;  // seen only in the simulation's narrow phase
};

// What a destroyed collider's partners see in their exit hook.
struct Tomb {
    std::string name, tag;
    Vec3 position{0.0f}, scale{1.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool trigger = false;
    Collider* stand_in = nullptr;
};

struct Impl {
    Impl(World& w, PhysicsWorld& pw);
    ~Impl();
    Impl(const Impl&) = delete;
    Impl& operator=(const Impl&) = delete;

    void add_collider(Collider& c);
    void remove_collider(Collider& c);
    void add_body(Rigidbody& b);
    void remove_body(Rigidbody& b);
    void clear();

    // Brings Bullet in line with the components and transforms.
    void sync();
    void ensure_synced() {
        if (dirty) sync();
    }
    void step(float dt);

    // sync() parts
    void sync_body_settings(BodyRec& b);
    void sync_collider(ColliderRec& c);
    void sync_body_pose(BodyRec& b);
    BodyRec* find_owner(const GameObject& obj) const;
    void set_owner(ColliderRec& c, BodyRec* owner);
    // Drops the dead records when they are a quarter of their list (or more).
    void compact();
    void build_shape(ColliderRec& c, const Vec3& scale);
    void attach(ColliderRec& c);
    void detach(ColliderRec& c);
    // True when the collider's pose in Bullet changed.
    bool place(ColliderRec& c, bool force);
    void finish_compound(BodyRec& b);
    void update_mass(BodyRec& b);
    // The broad phase pairs the body and its standalone riders afresh (after it turned
    // kinematic or dynamic, which decides which of its pairs are kept).
    void refresh_pairs(BodyRec& b);

    // step() parts
    void apply_requests(BodyRec& b);
    // True when the step moved a dynamic body (its broad-phase box is then out of date).
    bool write_back(BodyRec& b);
    // Solid pairs touching in the step's own narrow phase (read right after the step).
    void collect_step_contacts();
    void collect_contacts();
    void report_contacts();
    Side side_of(ColliderRec& c) const;
    void scrub_body(const Rigidbody* body, const GameObject* obj);
    void deliver(const Pair& p, int hook);

    World& world;
    PhysicsWorld& physics;
    btDefaultCollisionConfiguration config;
    Dispatcher dispatcher{&config};
    GridBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    PairFilter filter;  // outlives the world that calls it
    StepWorld dynamics{&dispatcher, &broadphase, &solver, &config};

    std::vector<std::unique_ptr<BodyRec>> bodies;         // scene order, dead ones included
    std::vector<std::unique_ptr<ColliderRec>> colliders;  // scene order, dead ones included
    std::size_t dead_bodies = 0, dead_colliders = 0;
    std::unordered_map<const GameObject*, BodyRec*> body_of;
    bool dirty = true;
    bool owners_dirty = true;
    // True while step() syncs; its simulation step then moves the bodies' broad-phase boxes.
    bool stepping = false;

    std::vector<Pair> touching;        // after the last contact phase, sorted by keys
    std::vector<Pair> pending_leaves;  // pairs whose collider was destroyed since then
    std::vector<Tomb> tombs;
    std::vector<RawContact> raw;      // scratch
    std::vector<RawContact> stepped;  // scratch: from the simulation's manifolds
    std::vector<Pair> current;        // scratch
};

}  // namespace sk::physics_detail
