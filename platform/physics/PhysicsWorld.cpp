/*
 * Mirrors colliders and rigidbodies into a Bullet world, steps it and turns its contacts into hook
 * calls. A registered component gets a record holding Bullet's side of it; removal sets the
 * record's component pointer to null and leaves the record for a later sweep. Most changes are
 * only flagged, and sync carries them over. A step syncs, applies queued moves and forces, runs
 * Bullet, writes poses back to the transforms, then compares the present contacts with the
 * previous ones to tell enters, stays and exits. PhysicsWorld forwards to Impl and adds ray casts
 * and an export of static triangles.
 */
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

#include "platform/core/Prefetch.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"
#include "platform/physics/TerrainCollider.h"
#include "platform/physics/detail/Geometry.h"
#include "platform/physics/detail/PhysicsImpl.h"

namespace sk {

namespace physics_detail {

namespace {

// Rays longer than this are cut: a float fraction of a longer ray loses centimetres.
constexpr float kMaxRayLength = 10000.0f;

// Stands in for a destroyed collider in the exit hooks of what it touched: an inactive object
// with the old name, tag and pose, removed at the end of that frame.
class DetachedCollider final : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Box; }
    void triangles(std::vector<Vec3>& /*vertices*/, std::vector<int>& /*indices*/) const override {}
    void awake() override {}
    void on_active_changed(bool /*active*/) override {}
    void on_destroy() override {}
};

enum Hook { kEnter, kStay, kExit, kCollision };

// Damping that divides the velocity by (1 + drag * step) once per step, as Bullet applies it
// (v *= (1 - damping)^step).
btScalar damping_for(float drag, float step) {
    if (!(drag > 0.0f) || !(step > 0.0f)) return 0;
    // Solves Bullet's formula for the damping. Drag 1 at a step of 0.02 gives keep = 1.02^-50,
    // about 0.37, so damping is about 0.63; Bullet then multiplies by 0.37^0.02, which is 1 / 1.02
    // per step.
    const double keep = std::pow(1.0 + static_cast<double>(drag) * step, -1.0 / step);
    return static_cast<btScalar>(1.0 - keep);
}

// Gives 0 for a frozen axis and 1 for a free one. The y and z flags are found by shifting the x
// flag, so the three bits of a group must stay next to each other in Freeze.
btVector3 axis_factors(Freeze set, Freeze first) {
    const auto f = static_cast<std::uint32_t>(first);
    const auto s = static_cast<std::uint32_t>(set);
    return {(s & f) ? 0.0f : 1.0f, (s & (f << 1)) ? 0.0f : 1.0f, (s & (f << 2)) ? 0.0f : 1.0f};
}

// Compares the object and its ancestors with the chain stored at the last owner search. An empty
// chain counts as changed, because the object itself is missing from it; clearing a chain is
// therefore how add_body and remove_body ask for a new search.
bool chain_changed(const ColliderRec& c) {
    std::size_t i = 0;
    for (const GameObject* o = &c.comp->game_object(); o; o = o->parent(), ++i)
        if (i >= c.chain.size() || c.chain[i] != o) return true;
    return i != c.chain.size();
}

template <class Rec>
void insert_in_scene_order(std::vector<std::unique_ptr<Rec>>& v, std::unique_ptr<Rec> r) {
    // The order is copied into the record so that searching and sorting also work on dead records,
    // whose component pointer is null.
    r->order = r->comp->scene_order();
    // New components come last in scene order: appending is the usual case.
    if (v.empty() || v.back()->order < r->order) {
        v.push_back(std::move(r));
        return;
    }
    auto pos = std::lower_bound(
        v.begin(), v.end(), r->order,
        [](const std::unique_ptr<Rec>& a, std::uint64_t o) { return a->order < o; });
    v.insert(pos, std::move(r));
}

template <class Rec>
void drop_dead(std::vector<std::unique_ptr<Rec>>& v, std::size_t& dead) {
    // Sweeps only once a quarter of the records are dead: with 100 records, 24 dead ones stay and
    // the 25th triggers the sweep. Until then every pass has to expect records without a
    // component.
    if (dead == 0 || dead * 4 < v.size()) return;
    v.erase(
        std::remove_if(v.begin(), v.end(), [](const std::unique_ptr<Rec>& x) { return !x->comp; }),
        v.end());
    dead = 0;
}

// The passes over the records visit a record, its component and the component's object (the
// step's passes Bullet's body too). In a world of thousands of bodies these are cache misses
// each, so every pass asks for them a few records ahead, in three stages (Prefetch.h).
constexpr std::size_t kRecordsAhead = 4;
constexpr std::size_t kRecordHead = 3 * kCacheLine;  // the fields every frame reads come first

// Stage 1 asks for the component and, if wanted, Bullet's body, whose addresses are in the record
// that stage 2 asked for. The last stage looks into the component for its object, so it has to
// cope with a dead record's null pointer.
template <class Rec>
void prefetch_record(const Rec& r, int stage, bool with_body) {
    if (stage == 1) {
        prefetch(r.comp, sizeof(*r.comp));
        if constexpr (std::is_same_v<Rec, BodyRec>) {
            if (with_body && r.body) {  // its poses, then its velocities
                prefetch(r.body.get(), 3 * kCacheLine);
                prefetch(&r.body->getLinearVelocity(), 2 * sizeof(btVector3));
            }
        }
    } else if (r.comp && r.comp->attached()) {
        prefetch(&r.comp->game_object(), 2 * kCacheLine);
    }
}

// Calls f(record) for every record in order (dead ones included).
template <class Rec, class F>
void each_record(std::vector<std::unique_ptr<Rec>>& records, bool with_body, F&& f) {
    for_each_prefetched(
        records, kRecordsAhead, 3,
        [with_body](const std::unique_ptr<Rec>& r, int stage) {
            if (stage == 2)
                prefetch(r.get(), kRecordHead);
            else
                prefetch_record(*r, stage, with_body);
        },
        [&f](std::unique_ptr<Rec>& r) { f(*r); });
}

// The trigger flag is part of a pair's identity. If a collider turns into a trigger while
// touching, the solid pair ends and a trigger pair begins, so an enter is reported.
bool same_keys(const Pair& a, const Pair& b) {
    return a.key_a == b.key_a && a.key_b == b.key_b && a.trigger == b.trigger;
}
// Has to order by the same three fields that same_keys compares: report_contacts merges two lists
// sorted this way and takes "neither is less" to mean the same pair.
bool keys_less(const Pair& a, const Pair& b) {
    if (a.key_a != b.key_a) return a.key_a < b.key_a;
    if (a.key_b != b.key_b) return a.key_b < b.key_b;
    return a.trigger < b.trigger;
}

}  // namespace

Impl::Impl(World& w, PhysicsWorld& pw) : world(w), physics(pw) {
    dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    // Static colliders refresh their bounds only when they move.
    dynamics.setForceUpdateAllAabbs(false);
    // A moving body's box in the broad phase's tree reaches half its size ahead of it, so a
    // walking creature is re-inserted every few steps rather than every step (Bullet's default
    // margin of 5 cm is less than a step's walk).
    broadphase.m_prediction = 1.0f;
    dynamics.setGravity(to_bt(pw.gravity()));
}

Impl::~Impl() {
    // The components are gone by now; only Bullet's side is left to take apart.
    for (auto& c : colliders)
        if (c->place == Place::Standalone) dynamics.removeCollisionObject(c->object.get());
    for (auto& b : bodies)
        if (b->in_world) dynamics.removeRigidBody(b->body.get());
}

// Colliders are detached while the body records still exist, because a child shape is removed from
// its owner's compound. The components' record pointers are set to null, so a later
// remove_collider or remove_body for them returns at once instead of using a freed record.
void Impl::clear() {
    for (auto& c : colliders) {
        detach(*c);
        if (c->comp) c->comp->rec_ = nullptr;
    }
    for (auto& b : bodies) {
        if (b->in_world) dynamics.removeRigidBody(b->body.get());
        if (b->comp) b->comp->rec_ = nullptr;
    }
    colliders.clear();
    bodies.clear();
    dead_bodies = dead_colliders = 0;
    body_of.clear();
    touching.clear();
    pending_leaves.clear();
    tombs.clear();
    dirty = owners_dirty = true;
}

// --- registration ----------------------------------------------------------------------------

void Impl::add_collider(Collider& c) {
    // Only the record is made here; the shape and its place in Bullet's world come with the next
    // sync. Records live on the heap, so the raw pointers in the component and the tag survive
    // when the vector grows or is reordered.
    auto rec = std::make_unique<ColliderRec>();
    rec->comp = &c;
    rec->tag.collider = rec.get();
    c.rec_ = rec.get();
    insert_in_scene_order(colliders, std::move(rec));
    dirty = true;
}

void Impl::remove_collider(Collider& c) {
    ColliderRec* rec = c.rec_;
    if (!rec) return;
    // Its trigger contacts end in the next contact phase; a stand-in answers for it there.
    int tomb = -1;
    auto tomb_index = [&] {
        if (tomb < 0) {
            const GameObject& o = c.game_object();
            Tomb t;
            t.name = o.name();
            t.tag = o.tag();
            t.position = o.transform().position();
            t.rotation = o.transform().rotation();
            t.scale = o.transform().lossy_scale();
            t.trigger = c.is_trigger();
            tombs.push_back(std::move(t));
            tomb = static_cast<int>(tombs.size()) - 1;
        }
        return tomb;
    };
    // Replaces the raw pointer by the tomb's index, so nothing in a waiting pair refers to the
    // collider once it is gone.
    auto bury = [&](Side& s) {
        if (s.collider != &c) return;
        s.collider = nullptr;
        s.tomb = tomb_index();
    };
    for (auto it = touching.begin(); it != touching.end();) {
        if (it->a.collider == &c || it->b.collider == &c) {
            // Only trigger pairs wait for an exit hook; a solid pair has none and is simply
            // dropped.
            if (it->trigger) {
                Pair p = *it;
                bury(p.a);
                bury(p.b);
                pending_leaves.push_back(p);
            }
            it = touching.erase(it);
        } else {
            ++it;
        }
    }
    // A pair may already be waiting because its other collider was removed first. This side still
    // holds a live pointer then and must be buried as well.
    for (Pair& p : pending_leaves) {
        bury(p.a);
        bury(p.b);
    }
    // Detaching comes before the owner is cleared, since a child shape is taken out of the owner's
    // compound through that very pointer.
    detach(*rec);
    set_owner(*rec, nullptr);
    c.rec_ = nullptr;
    // The record itself stays in the list with a null component until compact sweeps it out, so
    // positions in the vector do not shift here.
    rec->comp = nullptr;
    ++dead_colliders;
}

void Impl::add_body(Rigidbody& b) {
    auto rec = std::make_unique<BodyRec>();
    rec->comp = &b;
    rec->tag.body = rec.get();
    rec->tag.solid = &rec->solid;
    rec->compound = std::make_unique<btCompoundShape>();
    // The body starts with an empty compound and no inertia. Its mass properties are worked out in
    // update_mass, and it joins Bullet's world in sync_body_settings, once its object is active.
    btRigidBody::btRigidBodyConstructionInfo info(b.mass_, nullptr, rec->compound.get(),
                                                  btVector3(0, 0, 0));
    rec->body = std::make_unique<btRigidBody>(info);
    rec->body->setUserPointer(&rec->tag);
    // Bullet would otherwise overwrite the body's gravity with the world's when the body is added;
    // sync_body_settings sets it per body, so that use_gravity can switch it off.
    rec->body->setFlags(rec->body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rec->body->setLinearVelocity(to_bt(b.velocity_));
    rec->body->setAngularVelocity(to_bt(b.angular_velocity_));
    b.rec_ = rec.get();
    // emplace leaves an existing entry alone: with two bodies on one object the one registered
    // first stays the owner, and remove_body hands the place on.
    body_of.emplace(&b.game_object(), rec.get());
    insert_in_scene_order(bodies, std::move(rec));
    // Only colliders on the body's object or below it can change owner: they look again at the
    // next sync, the rest keep theirs.
    std::vector<const GameObject*> below{&b.game_object()};
    while (!below.empty()) {
        const GameObject* o = below.back();
        below.pop_back();
        for (const auto& comp : o->components())
            if (auto* col = dynamic_cast<Collider*>(comp.get()); col && col->rec_)
                col->rec_->chain.clear();
        below.insert(below.end(), o->children().begin(), o->children().end());
    }
    dirty = true;
}

void Impl::remove_body(Rigidbody& b) {
    BodyRec* rec = b.rec_;
    if (!rec) return;
    // In scene order, as Bullet saw them go before.
    std::sort(rec->riders.begin(), rec->riders.end(),
              [](const ColliderRec* x, const ColliderRec* y) { return x->order < y->order; });
    // Riders are taken off while the compound they sit in still exists. The owner is cleared
    // directly, since set_owner would erase from the list this loop walks; the empty chain makes
    // the next sync search again.
    for (ColliderRec* c : rec->riders) {
        detach(*c);
        c->owner = nullptr;
        c->chain.clear();
    }
    rec->riders.clear();
    if (rec->in_world) dynamics.removeRigidBody(rec->body.get());
    rec->in_world = false;
    // Keep what a Rigidbody on the same object would give: it takes over at the next sync.
    b.velocity_ = to_vec(rec->body->getLinearVelocity());
    // Contact pairs hold raw pointers to the body and its object, which deliver would follow
    // later. The pairs themselves stay, so the colliders' own objects still get their hooks.
    scrub_body(&b, &b.game_object());
    if (auto it = body_of.find(&b.game_object()); it != body_of.end() && it->second == rec) {
        body_of.erase(it);
        // Another body on the same object (the first in scene order) takes its place.
        BodyRec* next = nullptr;
        for (const auto& comp : b.game_object().components()) {
            const auto* other = dynamic_cast<const Rigidbody*>(comp.get());
            if (other && other != &b && other->rec_ && other->rec_->comp &&
                (!next || other->rec_->order < next->order))
                next = other->rec_;
        }
        if (next) body_of.emplace(&b.game_object(), next);
    }
    b.rec_ = nullptr;
    rec->comp = nullptr;
    ++dead_bodies;
    // Its riders look for an owner again (their chains are cleared); no other collider's changes.
    dirty = true;
}

void Impl::scrub_body(const Rigidbody* body, const GameObject* obj) {
    auto scrub = [&](Side& s) {
        if (s.body == body) s.body = nullptr;
        if (s.body_object == obj) s.body_object = nullptr;
    };
    for (Pair& p : touching) {
        scrub(p.a);
        scrub(p.b);
    }
    for (Pair& p : pending_leaves) {
        scrub(p.a);
        scrub(p.b);
    }
}

// --- sync ------------------------------------------------------------------------------------

void Impl::compact() {
    drop_dead(bodies, dead_bodies);
    drop_dead(colliders, dead_colliders);
}

// Keeps both directions in step: the collider's owner pointer and the owner's rider list. The
// collider has to be detached first, because detach looks up the compound through the current
// owner.
void Impl::set_owner(ColliderRec& c, BodyRec* owner) {
    if (c.owner == owner) return;
    if (c.owner) {
        auto& r = c.owner->riders;
        r.erase(std::find(r.begin(), r.end(), &c));
    }
    c.owner = owner;
    if (owner) owner->riders.push_back(&c);
}

// Brings Bullet in line with the components, in an order that matters. Body settings come first,
// then owners, shapes and places of the colliders, which may change a body's compound. Changed
// compounds are finished after that, once per body however many children changed, because mass
// properties depend on the complete shape. Poses that code has changed are carried over last.
void Impl::sync() {
    // Cleared before the work starts, so a change flagged during the passes still leads to another
    // sync.
    dirty = false;
    // The sweep moves entries within the vectors, so it runs before the passes that walk them.
    compact();
    each_record(bodies, false, [this](BodyRec& b) {
        if (b.comp) sync_body_settings(b);
    });
    const bool all_owners = owners_dirty;
    owners_dirty = false;
    each_record(colliders, false, [this, all_owners](ColliderRec& c) {
        if (!c.comp) return;
        if (all_owners || chain_changed(c)) {
            c.chain.clear();
            for (const GameObject* o = &c.comp->game_object(); o; o = o->parent())
                c.chain.push_back(o);
            BodyRec* owner = find_owner(c.comp->game_object());
            if (owner != c.owner) {
                // A standalone collider meets the broad phase afresh under its new owner.
                detach(c);
                set_owner(c, owner);
            }
        }
        sync_collider(c);
    });
    for (auto& b : bodies)
        if (b->comp && b->compound_changed) finish_compound(*b);
    each_record(bodies, false, [this](BodyRec& b) {
        if (b.in_world) sync_body_pose(b);
    });
}

// The nearest body wins, starting with the object itself. The search goes by registration alone,
// so a body on an inactive object still owns the colliders below it.
BodyRec* Impl::find_owner(const GameObject& obj) const {
    for (const GameObject* o = &obj; o; o = o->parent())
        if (auto it = body_of.find(o); it != body_of.end()) return it->second;
    return nullptr;
}

void Impl::update_mass(BodyRec& b) {
    btRigidBody& rb = *b.body;
    // The flags are read before setMassProps and written back after it, because Bullet marks a
    // body of mass zero as static on its own and a kinematic body gets mass zero here.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    if (b.kinematic) {
        rb.setMassProps(0, inertia);
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    } else {
        // An empty compound has no extent to derive an inertia from. The zero inertia that remains
        // makes Bullet leave the body's rotation alone when forces act on it.
        if (b.compound->getNumChildShapes() > 0)
            b.compound->calculateLocalInertia(b.comp->mass_, inertia);
        rb.setMassProps(b.comp->mass_, inertia);
    }
    // Never flagged static, so it stays on Bullet's list of moving bodies either way.
    rb.setCollisionFlags(flags);
    rb.updateInertiaTensor();
}

void Impl::sync_body_settings(BodyRec& b) {
    Rigidbody& r = *b.comp;
    btRigidBody& rb = *b.body;
    const float step = world.clock().fixed_delta();
    // Damping depends on the step length as well, so a changed fixed step applies the settings
    // again even if the component's version stayed the same.
    if (b.applied_version != r.settings_version_ || b.applied_step != step) {
        const bool was_kinematic = b.kinematic;
        b.kinematic = r.kinematic_;
        update_mass(b);
        // Bullet derives velocities for a kinematic body from its moves; they are dropped here so
        // that the body starts from rest when it becomes dynamic.
        if (was_kinematic && !b.kinematic) {
            rb.setLinearVelocity(btVector3(0, 0, 0));
            rb.setAngularVelocity(btVector3(0, 0, 0));
        }
        if (was_kinematic != b.kinematic && b.in_world) refresh_pairs(b);
        rb.setGravity(r.use_gravity_ && !b.kinematic ? to_bt(physics.gravity())
                                                     : btVector3(0, 0, 0));
        const btVector3 lin = axis_factors(r.constraints_, Freeze::PositionX);
        const btVector3 ang = axis_factors(r.constraints_, Freeze::RotationX);
        rb.setLinearFactor(lin);
        rb.setAngularFactor(ang);
        // The factors only limit what forces and impulses add. Speed the body already has along an
        // axis that is now frozen must be cut separately, or it would keep sliding.
        rb.setLinearVelocity(rb.getLinearVelocity() * lin);
        rb.setAngularVelocity(rb.getAngularVelocity() * ang);
        rb.setDamping(damping_for(r.drag_, step), damping_for(r.angular_drag_, step));
        b.applied_version = r.settings_version_;
        b.applied_step = step;
    }
    const GameObject& o = r.game_object();
    const bool want = o.active_in_hierarchy() && !o.is_destroying();
    // On entering the world the body takes the transform's pose as both its current and its
    // interpolation pose, so no movement is read into the jump. Recording it as synced keeps
    // sync_body_pose from treating it as a move by code.
    if (want && !b.in_world) {
        const Vec3 p = o.transform().position();
        const Quat q = o.transform().rotation();
        const btTransform t(to_bt(q), to_bt(p));
        rb.setWorldTransform(t);
        rb.setInterpolationWorldTransform(t);
        b.synced_pos = p;
        b.synced_rot = q;
        dynamics.addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        rb.forceActivationState(DISABLE_DEACTIVATION);
        b.in_world = true;
    } else if (!want && b.in_world) {
        dynamics.removeRigidBody(&rb);
        b.in_world = false;
    }
}

// Bullet asks the overlap filter when a pair is made, so a switch between kinematic and dynamic
// needs the question put again. Refreshing the proxy drops and rebuilds its pairs. Child shapes
// are covered by the body's own proxy; standalone riders have their own.
void Impl::refresh_pairs(BodyRec& b) {
    dynamics.refreshBroadphaseProxy(b.body.get());
    for (ColliderRec* c : b.riders)
        if (c->place == Place::Standalone) dynamics.refreshBroadphaseProxy(c->object.get());
}

void Impl::sync_collider(ColliderRec& c) {
    Collider& comp = *c.comp;
    const GameObject& obj = comp.game_object();
    const bool want = comp.enabled() && obj.active_in_hierarchy() && !obj.is_destroying();
    // A collider that is switched off only leaves Bullet's world. Its shape is kept and is used
    // again on return if version, scale and trigger flag still match.
    if (!want) {
        detach(c);
        return;
    }
    const Vec3 scale = obj.transform().lossy_scale();
    // Scale is built into the shape, and the trigger flag helps decide between compound and
    // standalone object, so a change in either means starting over. The shape must be detached
    // before it is freed, as Bullet holds a plain pointer to it.
    if (c.shape && (c.built_version != comp.shape_version() || c.built_scale != scale ||
                    c.built_trigger != comp.is_trigger())) {
        detach(c);
        c.shape.reset();
    }
    if (!c.shape) build_shape(c, scale);
    // attach resets the placed flag, so the place call after it writes the pose even if it equals
    // the one last used.
    if (c.place == Place::None) attach(c);
    place(c, false);
}

void Impl::build_shape(ColliderRec& c, const Vec3& scale) {
    Collider& comp = *c.comp;
    c.built_version = comp.shape_version();
    c.built_scale = scale;
    c.built_trigger = comp.is_trigger();
    // The signed scale is used here, so on a mirrored object the centre moves to the other side;
    // the sizes below use absolute values. Rotation is left out, since place puts the object's
    // pose in front of this offset.
    c.offset = to_bt(comp.centre() * scale);
    const Vec3 s = glm::abs(scale);
    constexpr float kMin = 1e-4f;  // a collider scaled to nothing keeps a sliver
    switch (comp.shape()) {
        case ColliderShape::Box: {
            const Vec3 h = glm::max(static_cast<BoxCollider&>(comp).size() * 0.5f * s, Vec3(kMin));
            auto box = std::make_unique<btBoxShape>(to_bt(h));
            // The margin shrinks with thin boxes: a smallest half edge of 0.05 gives 0.01, while
            // one of 0.5 would give 0.1 and is capped at 0.04.
            box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
            c.shape = std::move(box);
            break;
        }
        case ColliderShape::Sphere:
            c.shape = std::make_unique<btSphereShape>(
                std::max(kMin, static_cast<SphereCollider&>(comp).world_radius()));
            break;
        case ColliderShape::Capsule: {
            auto& cap = static_cast<CapsuleCollider&>(comp);
            const float r = std::max(kMin, cap.world_radius());
            // Bullet's capsule height is the distance between the cap centres, not from tip to
            // tip: height 2 with radius 0.5 becomes a length of 1.
            const float len = 2.0f * cap.world_half_segment();
            if (cap.axis() == 0)
                c.shape = std::make_unique<btCapsuleShapeX>(r, len);
            else if (cap.axis() == 1)
                c.shape = std::make_unique<btCapsuleShape>(r, len);
            else
                c.shape = std::make_unique<btCapsuleShapeZ>(r, len);
            break;
        }
        case ColliderShape::Mesh: {
            auto& mesh = static_cast<MeshCollider&>(comp);
            c.offset = btVector3(0, 0, 0);
            // Bullet's mesh data refers to these arrays without copying them, so the record owns
            // them and they have to live as long as the shape. The scale is multiplied into the
            // vertices, and a mirroring scale swaps two corners per triangle to keep the front
            // faces outward.
            c.mesh_vertices.clear();
            for (const Vec3& v : mesh.vertices()) {
                const Vec3 w = v * scale;
                c.mesh_vertices.insert(c.mesh_vertices.end(), {w.x, w.y, w.z});
            }
            c.mesh_indices = mesh.indices();
            if (scale.x * scale.y * scale.z < 0.0f)
                for (std::size_t k = 0; k + 2 < c.mesh_indices.size(); k += 3)
                    std::swap(c.mesh_indices[k + 1], c.mesh_indices[k + 2]);
            c.mesh_data = std::make_unique<btTriangleIndexVertexArray>(
                static_cast<int>(c.mesh_indices.size() / 3), c.mesh_indices.data(),
                static_cast<int>(3 * sizeof(int)), static_cast<int>(mesh.vertices().size()),
                c.mesh_vertices.data(), static_cast<int>(3 * sizeof(btScalar)));
            auto shape = std::make_unique<btBvhTriangleMeshShape>(c.mesh_data.get(), true);
            shape->setMargin(0.01f);
            c.shape = std::move(shape);
            break;
        }
        case ColliderShape::Terrain: {
            auto& terrain = static_cast<TerrainCollider&>(comp);
            const int rows = terrain.rows(), cols = terrain.columns();
            c.terrain_heights.clear();
            // Needs at least one row with one column; the lowest and highest values found from
            // there on become the height range given to Bullet.
            float lo = terrain.heights()[0][0], hi = lo;
            for (const auto& row : terrain.heights())
                for (float h : row) {
                    c.terrain_heights.push_back(h);
                    lo = std::min(lo, h);
                    hi = std::max(hi, h);
                }
            // The shape reads the heights in place, so terrain_heights must stay untouched while
            // it exists. Five columns of cell size 2 at scale 1 span 8 units, so the x offset is
            // 4; heights from 0 to 6 give a y offset of 3.
            auto shape = std::make_unique<btHeightfieldTerrainShape>(
                cols, rows, c.terrain_heights.data(), lo, hi, 1, false);
            const float cell = terrain.cell_size();
            shape->setLocalScaling(btVector3(cell * s.x, s.y, cell * s.z));
            shape->setMargin(0.01f);
            // Bullet centres a heightfield on its bounds; ours starts at the object's origin.
            c.offset =
                btVector3(0.5f * static_cast<float>(cols - 1) * cell * s.x, 0.5f * (lo + hi) * s.y,
                          0.5f * static_cast<float>(rows - 1) * cell * s.z);
            c.shape = std::move(shape);
            break;
        }
    }
    c.shape->setUserPointer(&c);
}

void Impl::attach(ColliderRec& c) {
    const Collider& comp = *c.comp;
    const ColliderShape kind = comp.shape();
    const bool primitive = kind == ColliderShape::Box || kind == ColliderShape::Sphere ||
                           kind == ColliderShape::Capsule;
    // Solid boxes, spheres and capsules of a body join its compound and collide as one. Triggers,
    // meshes, terrain and colliders without a body each get a collision object of their own.
    if (c.owner && !comp.is_trigger() && primitive) {
        // The identity transform only fills the slot; the place call that follows in sync_collider
        // writes the real one.
        c.owner->compound->addChildShape(btTransform::getIdentity(), c.shape.get());
        c.owner->mark_compound_changed();
        c.place = Place::Child;
    } else {
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(c.shape.get());
        obj->setUserPointer(&c.tag);
        int flags =
            c.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        if (comp.is_trigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        obj->setCollisionFlags(flags);
        const Transform& t = comp.game_object().transform();
        // The pose is set before the object is added, so the broad phase files it at the right
        // spot from the start.
        obj->setWorldTransform(btTransform(to_bt(t.rotation()), to_bt(t.position())) *
                               btTransform(btQuaternion::getIdentity(), c.offset));
        dynamics.addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter,
                                    btBroadphaseProxy::AllFilter);
        // Riders follow their object every step; static ones are refreshed by hand when moved.
        obj->forceActivationState(c.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
        c.object = std::move(obj);
        c.place = Place::Standalone;
    }
    c.placed = false;
}

// Takes the collider out of Bullet's world but leaves its shape built. For a child the owner
// pointer must still be valid. Calling it on a collider that has no place does no harm, which
// callers rely on.
void Impl::detach(ColliderRec& c) {
    if (c.place == Place::Child) {
        c.owner->compound->removeChildShape(c.shape.get());
        c.owner->mark_compound_changed();
    } else if (c.place == Place::Standalone) {
        dynamics.removeCollisionObject(c.object.get());
        c.object.reset();
    }
    c.place = Place::None;
    c.placed = false;
}

// Writes the collider's pose to Bullet if it changed and tells whether it did. Without force, a
// pose equal to the last one written is skipped; for a child that is the pose relative to the
// body, so a body moving with its children does not touch the compound.
bool Impl::place(ColliderRec& c, bool force) {
    const GameObject& obj = c.comp->game_object();
    const Transform& t = obj.transform();
    if (c.place == Place::Child) {
        const GameObject& body_obj = c.owner->comp->game_object();
        Vec3 p(0.0f);
        Quat q(1.0f, 0.0f, 0.0f, 0.0f);
        // On the body's own object the relative pose is exactly the identity. Computing it would
        // bring in rounding that could look like a change and rebuild the compound.
        if (&obj != &body_obj) {
            const Quat inv = glm::inverse(body_obj.transform().rotation());
            // The offset is turned into the body's frame: with an unrotated body at x = 10 and the
            // collider's object at x = 12 it is 2. Scale plays no part, as it is already in shape
            // and offset.
            p = inv * (t.position() - body_obj.transform().position());
            q = inv * t.rotation();
        }
        if (!force && c.placed && p == c.placed_pos && q == c.placed_rot) return false;
        btCompoundShape& cs = *c.owner->compound;
        // The child is looked up by its shape, because Bullet fills the gap with the last child
        // when one is removed and a remembered index could point to another shape.
        for (int i = 0; i < cs.getNumChildShapes(); ++i)
            if (cs.getChildShape(i) == c.shape.get()) {
                cs.updateChildTransform(i,
                                        btTransform(to_bt(q), to_bt(p)) *
                                            btTransform(btQuaternion::getIdentity(), c.offset),
                                        true);
                break;
            }
        c.owner->mark_compound_changed();
        c.placed_pos = p;
        c.placed_rot = q;
        c.placed = true;
        return true;
    } else if (c.place == Place::Standalone) {
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        if (!force && c.placed && p == c.placed_pos && q == c.placed_rot) return false;
        c.object->setWorldTransform(btTransform(to_bt(q), to_bt(p)) *
                                    btTransform(btQuaternion::getIdentity(), c.offset));
        if (!c.owner) dynamics.updateSingleAabb(c.object.get());
        c.placed_pos = p;
        c.placed_rot = q;
        c.placed = true;
        return true;
    }
    return false;
}

// The box of the compound is renewed before update_mass, because Bullet derives a compound's
// inertia from that box. The solid copy is renewed too, so it matches the children.
void Impl::finish_compound(BodyRec& b) {
    b.compound_changed = false;
    b.compound->recalculateLocalAabb();
    b.solid.copy(*b.compound);
    update_mass(b);
    if (b.in_world) dynamics.updateSingleAabb(b.body.get());
}

void Impl::sync_body_pose(BodyRec& b) {
    const Transform& tr = b.comp->game_object().transform();
    const Vec3 p = tr.position();
    const Quat q = tr.rotation();
    // The synced pose is what the transform read after physics last wrote or read it, so a
    // difference means that other code moved the object or one of its ancestors.
    if (p == b.synced_pos && q == b.synced_rot) return;
    // Code moved the object: the body jumps there and keeps its velocity; a kinematic body
    // moves there over the step.
    const btTransform t(to_bt(q), to_bt(p));
    b.body->setWorldTransform(t);
    // Bullet takes a kinematic body's velocity from the gap between its interpolation pose and its
    // current one. Leaving the former behind lets the move push things; for a dynamic body the gap
    // is closed.
    if (!b.kinematic) b.body->setInterpolationWorldTransform(t);
    // Rays go through the broad phase: without this they miss the body until the next step.
    // A step's own broad phase updates the box of every body (none ever sleeps) anyway.
    if (!stepping) dynamics.updateSingleAabb(b.body.get());
    b.synced_pos = p;
    b.synced_rot = q;
}

// --- the step --------------------------------------------------------------------------------

void Impl::apply_requests(BodyRec& b) {
    Rigidbody& r = *b.comp;
    btRigidBody& rb = *b.body;
    // Saved before a requested move is applied, so write_back sees that move as a change. The
    // velocity is kept for Collision::relative_velocity, since contacts alter it during the step.
    b.before_step = rb.getWorldTransform();
    b.velocity_before_step = rb.getLinearVelocity();
    if (r.move_to_) {
        btTransform t = rb.getWorldTransform();
        btVector3 o = t.getOrigin();
        const Vec3 target = *r.move_to_;
        // A frozen axis keeps its present coordinate: from (0, 1, 0) to (5, 3, 0) with y frozen
        // the body lands at (5, 1, 0). Like axis_factors, this needs adjacent flag bits.
        for (int a = 0; a < 3; ++a)
            if (!r.is_frozen(
                    static_cast<Freeze>(static_cast<std::uint32_t>(Freeze::PositionX) << a)))
                o[a] = target[a];
        t.setOrigin(o);
        rb.setWorldTransform(t);
        if (b.kinematic)
            b.kinematic_moved = true;
        else
            rb.setInterpolationWorldTransform(t);
        r.move_to_.reset();
    }
    if (r.force_ != Vec3(0.0f)) {
        // The force acts for one step: the component's sum is cleared as soon as Bullet has it, so
        // callers add it again for each step.
        rb.applyCentralForce(to_bt(r.force_));
        r.force_ = Vec3(0.0f);
    }
}

bool Impl::write_back(BodyRec& b) {
    // A kinematic body that got no move request has nothing to report; its transform already holds
    // the pose that sync gave to Bullet.
    if (b.kinematic && !b.kinematic_moved) return false;
    btTransform& t = b.body->getWorldTransform();
    // Bullet renormalises the orientation of a body that does not turn; keeping the old basis
    // stops a body at rest from drifting in the last bits.
    if (b.body->getAngularVelocity().isZero() && !(t.getBasis() == b.before_step.getBasis())) {
        t.setBasis(b.before_step.getBasis());
        b.body->setInterpolationWorldTransform(t);
    }
    const bool moved = !(t.getOrigin() == b.before_step.getOrigin());
    const bool turned = !(t.getBasis() == b.before_step.getBasis());
    if (!b.kinematic_moved && !moved && !turned) return false;
    const bool kinematic_move = b.kinematic_moved;
    b.kinematic_moved = false;
    Transform& tr = b.comp->game_object().transform();
    tr.set_position(to_vec(t.getOrigin()));
    // The rotation is written only if it really changed, because going from matrix to quaternion
    // rounds, and a body that merely slides would pick up tiny turns.
    if (turned) tr.set_rotation(to_quat(t.getRotation()));
    // What the transform now reads is what counts as "not moved by code".
    b.synced_pos = tr.position();
    b.synced_rot = tr.rotation();
    // A kinematic body was already where the step found it.
    return !kinematic_move;
}

// Runs one fixed step. The poses the step produced are written to the transforms first, then the
// riders are placed, as they read those transforms. Only after that are contacts tested, so the
// tests see the final poses, and hooks come last, when the contact lists are complete.
void Impl::step(float dt) {
    // Raised for this sync only: the step's own broad phase follows directly, so sync_body_pose
    // can leave the bounds to it.
    stepping = true;
    sync();
    stepping = false;
    each_record(bodies, true, [this](BodyRec& b) {
        if (b.in_world) {
            apply_requests(b);
        } else if (b.comp) {
            // Requests made while the body is out of the world are thrown away; otherwise they
            // would pile up and act all at once on its return.
            b.comp->move_to_.reset();
            b.comp->force_ = Vec3(0.0f);
        }
    });
    // Exactly one step of dt: no sub-steps, no interpolation.
    dynamics.stepSimulation(dt, 0, dt);
    // The step's own manifolds, read before anything moves again.
    collect_step_contacts();
    // Only what the step itself moved needs a new broad-phase box: dynamic bodies and the
    // colliders riding them. Bullet's broad phase finds the new pairs of a box that grows out of
    // its margin right away, and drops the pairs that came apart in the next step's pass.
    each_record(bodies, true, [this](BodyRec& b) {
        if (b.in_world && write_back(b)) dynamics.updateSingleAabb(b.body.get());
    });
    for (auto& c : colliders)
        if (c->place == Place::Standalone && c->owner && place(*c, false))
            dynamics.updateSingleAabb(c->object.get());
    collect_contacts();
    report_contacts();
}

Side Impl::side_of(ColliderRec& c) const {
    Side s;
    s.collider = c.comp;
    if (c.owner) {
        s.body = c.owner->comp;
        s.body_object = &c.owner->comp->game_object();
    }
    return s;
}

// Copies the touches Bullet found during the step, which catches a pair that hits and bounces
// apart within it. Trigger contacts are left out, as collect_contacts finds them at the final
// poses.
void Impl::collect_step_contacts() {
    stepped.clear();
    const int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const int points = m->getNumContacts();
        if (points == 0) continue;
        const btCollisionObject* o0 = m->getBody0();
        const btCollisionObject* o1 = m->getBody1();
        if (!o0->hasContactResponse() || !o1->hasContactResponse()) continue;
        // A manifold the step did not refresh (no dynamic body) holds stale points.
        const BodyRec* b0 = owner_of(o0->getBroadphaseHandle());
        const BodyRec* b1 = owner_of(o1->getBroadphaseHandle());
        if (!((b0 && !b0->kinematic) || (b1 && !b1->kinematic))) continue;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& cp = m->getContactPoint(k);
            // Bullet also keeps points of shapes that are near but still apart; those beyond the
            // contact offset do not count as touching.
            if (cp.getDistance() > kContactOffset) continue;
            // The point's index tells which child of a compound was hit, so that the contact names
            // the single collider rather than the whole body.
            ColliderRec* a = part_of(o0, cp.m_index0);
            ColliderRec* b = part_of(o1, cp.m_index1);
            if (a && b && a != b && a->comp && b->comp)
                stepped.push_back(
                    {a, b, cp.getPositionWorldOnB(), cp.m_normalWorldOnB, cp.getDistance()});
        }
    }
}

// Tests the broad phase's overlapping pairs at the poses after the step, merges in the touches
// saved during it and leaves one sorted entry per pair in current.
void Impl::collect_contacts() {
    raw.clear();
    ContactCollector collector;
    collector.out = &raw;
    btBroadphasePairArray& pairs = dynamics.getPairCache()->getOverlappingPairArray();
    dispatcher.querying = true;
    for (int i = 0; i < pairs.size(); ++i) {
        auto* a = static_cast<btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* b = static_cast<btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        const bool trigger = ((a->getCollisionFlags() | b->getCollisionFlags()) &
                              btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        if (!trigger) {
            // Without a dynamic body a solid pair reports nothing.
            const BodyRec* oa = owner_of(pairs[i].m_pProxy0);
            const BodyRec* ob = owner_of(pairs[i].m_pProxy1);
            if (!((oa && !oa->kinematic) || (ob && !ob->kinematic))) continue;
        }
        dynamics.contactPairTest(a, b, collector);
    }
    dispatcher.querying = false;
    current.clear();
    auto add = [&](const RawContact& r, bool during_step) {
        ColliderRec* x = r.a;
        ColliderRec* y = r.b;
        Vec3 normal = to_vec(r.normal_on_b);
        // The collider earlier in scene order becomes side a, so a pair has the same key whichever
        // way round Bullet reports it. The normal is flipped along with the sides and so keeps
        // pointing from b to a.
        if (x->comp->scene_order() > y->comp->scene_order()) {
            std::swap(x, y);
            normal = -normal;
        }
        Pair p;
        p.key_a = x->comp->scene_order();
        p.key_b = y->comp->scene_order();
        p.trigger = x->comp->is_trigger() || y->comp->is_trigger();
        p.a = side_of(*x);
        p.b = side_of(*y);
        p.point = to_vec(r.point_on_b);
        p.normal = normal;
        p.distance = r.distance;
        p.during_step = during_step;
        current.push_back(p);
    };
    for (const RawContact& r : raw) add(r, false);
    for (const RawContact& r : stepped) add(r, true);
    // A pair still touching after the step reports that contact; one the step pushed apart
    // reports its touch during the step.
    std::stable_sort(current.begin(), current.end(), [](const Pair& l, const Pair& r) {
        if (!same_keys(l, r)) return keys_less(l, r);
        if (l.during_step != r.during_step) return r.during_step;
        return l.distance < r.distance;
    });
    // unique keeps the first entry of each run, which the sort made the deepest contact after the
    // step. With distances 0.01 and -0.02 after the step and -0.05 during it, -0.02 stays.
    current.erase(std::unique(current.begin(), current.end(), same_keys), current.end());
}

void Impl::report_contacts() {
    std::vector<Pair> leaves = std::move(pending_leaves);
    pending_leaves.clear();
    std::vector<const Pair*> enters, stays;
    std::size_t i = 0, j = 0;
    // Walks both sorted lists side by side. If 1-2 and 1-3 touched before and 1-3 and 2-4 touch
    // now, 1-2 leaves, 1-3 stays and 2-4 enters. Pairs that stay are taken from the new list, with
    // their fresh contact data.
    while (i < touching.size() || j < current.size()) {
        if (j == current.size() || (i < touching.size() && keys_less(touching[i], current[j]))) {
            leaves.push_back(touching[i++]);
        } else if (i == touching.size() || keys_less(current[j], touching[i])) {
            enters.push_back(&current[j++]);
        } else {
            stays.push_back(&current[j++]);
            ++i;
        }
    }
    // Pairs waiting since a removal were put in front in removal order; sorting blends them with
    // the ordinary leaves so that exits come in scene order.
    std::stable_sort(leaves.begin(), leaves.end(), keys_less);
    // Stand-ins for destroyed colliders, made only when a hook will see them.
    for (Pair& p : leaves) {
        if (!p.trigger) continue;
        for (Side* s : {&p.a, &p.b}) {
            if (s->tomb < 0) continue;
            Tomb& t = tombs[static_cast<std::size_t>(s->tomb)];
            if (!t.stand_in) {
                GameObject* o = world.create_object(t.name);
                o->set_tag(t.tag);
                o->set_active(false);
                o->transform().set_position(t.position);
                o->transform().set_rotation(t.rotation);
                o->transform().set_local_scale(t.scale);
                Collider* c = o->add_component<DetachedCollider>();
                c->is_trigger_ = t.trigger;
                t.stand_in = c;
                world.destroy(o);
            }
            s->collider = t.stand_in;
        }
    }
    tombs.clear();
    touching.swap(current);
    // `enters` and `stays` point into `touching` now (the swap keeps the elements in place).
    for (const Pair& p : leaves)
        if (p.trigger && p.a.collider && p.b.collider) deliver(p, kExit);
    for (const Pair* p : enters)
        if (p->trigger) deliver(*p, kEnter);
    for (const Pair* p : stays)
        if (p->trigger) deliver(*p, kStay);
    // Solid pairs are reported once, when they begin to touch, and after the trigger hooks; a pair
    // that merely stays in contact gives no further call.
    for (const Pair* p : enters)
        if (!p->trigger) deliver(*p, kCollision);
}

// Calls one hook on the objects of both sides: for each side the collider's own object and its
// body's object, at most four in all. They are served in scene order, each with the opposite side
// as the other collider.
void Impl::deliver(const Pair& p, int hook) {
    struct Target {
        GameObject* obj;
        const Side* self;
        const Side* other;
    };
    Target targets[4];
    int n = 0;
    auto add = [&](GameObject* o, const Side& self, const Side& other) {
        if (!o) return;
        // A collider on its body's own object would be listed twice, so an object is taken only
        // once and keeps the side it was first added with.
        for (int k = 0; k < n; ++k)
            if (targets[k].obj == o) return;
        targets[n++] = {o, &self, &other};
    };
    add(&p.a.collider->game_object(), p.a, p.b);
    add(p.a.body_object, p.a, p.b);
    add(&p.b.collider->game_object(), p.b, p.a);
    add(p.b.body_object, p.b, p.a);
    for (int k = 1; k < n; ++k)  // at most four: insertion sort by scene order
        for (int m = k; m > 0 && targets[m].obj->scene_order() < targets[m - 1].obj->scene_order();
             --m)
            std::swap(targets[m], targets[m - 1]);
    for (int k = 0; k < n; ++k) {
        GameObject* o = targets[k].obj;
        // Asked just before the call, so an object that an earlier hook switched off gets none.
        if (!o->active_in_hierarchy()) continue;
        Collider& other = *targets[k].other->collider;
        Collision collision;
        if (hook == kCollision) {
            const Side& self = *targets[k].self;
            const Side& them = *targets[k].other;
            collision.collider = Ref<Collider>(&other);
            collision.game_object = ObjRef(&other.game_object());
            collision.rigidbody = Ref<Rigidbody>(them.body);
            collision.point = p.point;
            // The stored normal points towards side a, so it is turned round for a receiver on
            // side b.
            collision.normal = &self == &p.a ? p.normal : -p.normal;
            const Vec3 v_self = self.body && self.body->rec_
                                    ? to_vec(self.body->rec_->velocity_before_step)
                                    : Vec3(0.0f);
            const Vec3 v_them = them.body && them.body->rec_
                                    ? to_vec(them.body->rec_->velocity_before_step)
                                    : Vec3(0.0f);
            // A receiver moving at 3 along x that meets a body moving at -1 reads 4; a side
            // without a body counts as zero.
            collision.relative_velocity = v_self - v_them;
        }
        // Hooks may add components to this object; those join from the next contact on.
        const std::size_t count = o->components().size();
        for (std::size_t ci = 0; ci < count; ++ci) {
            // Looked up by index each time, because a hook that adds a component may make the list
            // move its storage.
            Component* c = o->components()[ci].get();
            if (!c->started()) continue;
            switch (hook) {
                case kEnter:
                    c->on_trigger_enter(other);
                    break;
                case kStay:
                    c->on_trigger_stay(other);
                    break;
                case kExit:
                    c->on_trigger_exit(other);
                    break;
                default:
                    c->on_collision_enter(collision);
                    break;
            }
        }
    }
}

}  // namespace physics_detail

// --- PhysicsWorld ----------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(World& world)
    : impl_(std::make_unique<physics_detail::Impl>(world, *this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::fixed_step(float dt) { impl_->step(dt); }

void PhysicsWorld::scene_loaded(const SceneDesc& /*scene*/) {
    // Registers what the scene holds. Components that already have a record are passed over, so
    // none is registered twice, yet they still get the pointer back to this system.
    for (GameObject* o : impl_->world.objects())
        for (const auto& c : o->components()) {
            if (auto* col = dynamic_cast<Collider*>(c.get())) {
                col->physics_ = this;
                if (!col->rec_) add_collider(*col);
            } else if (auto* body = dynamic_cast<Rigidbody*>(c.get())) {
                body->physics_ = this;
                if (!body->rec_) add_body(*body);
            }
        }
}

void PhysicsWorld::scene_unloading() { impl_->clear(); }

void PhysicsWorld::add_collider(Collider& c) { impl_->add_collider(c); }
void PhysicsWorld::remove_collider(Collider& c) { impl_->remove_collider(c); }
void PhysicsWorld::add_body(Rigidbody& b) { impl_->add_body(b); }
void PhysicsWorld::remove_body(Rigidbody& b) { impl_->remove_body(b); }
void PhysicsWorld::mark_dirty() { impl_->dirty = true; }

void PhysicsWorld::set_gravity(const Vec3& g) {
    gravity_ = g;
    impl_->dynamics.setGravity(physics_detail::to_bt(g));
    // Version 0 stands for "not applied", so the next sync gives the new gravity to each body.
    // This needs settings versions that are never 0 themselves.
    for (auto& b : impl_->bodies) b->applied_version = 0;
    impl_->dirty = true;
}

void PhysicsWorld::sync_transforms() { impl_->sync(); }

std::size_t PhysicsWorld::contact_count() const { return impl_->touching.size(); }

void PhysicsWorld::prefetch_rays(const Vec3& origin, int stage) const {
    if (physics_detail::finite(origin))
        impl_->broadphase.grid().prefetch_column(physics_detail::to_bt(origin), stage);
}

bool PhysicsWorld::raycast(const Vec3& origin, const Vec3& dir, float max_distance,
                           RaycastHit& hit) {
    hit = RaycastHit{};
    // The direction may have any length; it is normalised below, so distances are in world units.
    // Writing the tests as "not greater than zero" also turns away NaN.
    const float len = std::sqrt(glm::dot(dir, dir));
    if (!(len > 0.0f) || !std::isfinite(len) || !(max_distance > 0.0f) ||
        !physics_detail::finite(origin))
        return false;
    const float reach = std::min(max_distance, physics_detail::kMaxRayLength);
    const Vec3 d = dir / len;
    // Pending component changes must reach Bullet first, or the ray would meet the shapes and
    // places of the last sync.
    impl_->ensure_synced();
    const btVector3 from = physics_detail::to_bt(origin);
    const btVector3 to = physics_detail::to_bt(origin + d * reach);
    physics_detail::RayCallback cb(from, to);
    impl_->broadphase.ray_test(impl_->dynamics, from, to, cb);
    if (!cb.hit) return false;
    Collider* c = cb.hit->comp;
    // The fraction refers to the shortened ray, not to max_distance: a hit at 0.25 of a reach of
    // 50 lies at 12.5.
    hit.distance = cb.m_closestHitFraction * reach;
    hit.point = origin + d * hit.distance;
    btVector3 n = cb.normal;
    if (n.length2() > 0) n.normalize();
    hit.normal = physics_detail::to_vec(n);
    hit.collider = Ref<Collider>(c);
    hit.object = ObjRef(&c->game_object());
    if (cb.hit->owner) hit.rigidbody = Ref<Rigidbody>(cb.hit->owner->comp);
    return true;
}

// Collects triangles straight from the components and their transforms, so it does not depend on a
// sync having run. The lists are emptied first, and each collider then appends to them.
void PhysicsWorld::static_geometry(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    vertices.clear();
    indices.clear();
    for (const auto& c : impl_->colliders) {
        if (!c->comp) continue;
        const Collider& comp = *c->comp;
        const GameObject& o = comp.game_object();
        if (!comp.enabled() || !o.active_in_hierarchy() || o.is_destroying() || comp.is_trigger())
            continue;
        // Asks for the owner afresh, since the one stored in the record may be out of date until
        // the next sync. Colliders under a body can move and are left out.
        if (impl_->find_owner(o)) continue;
        comp.triangles(vertices, indices);
    }
}

bool Physics::raycast(World& world, const Vec3& origin, const Vec3& dir, float max_distance,
                      RaycastHit& hit) {
    if (auto* p = world.system<PhysicsWorld>()) return p->raycast(origin, dir, max_distance, hit);
    // Without a physics system the result is still reset, so the caller never reads an earlier
    // hit.
    hit = RaycastHit{};
    return false;
}

}  // namespace sk
