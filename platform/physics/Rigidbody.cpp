/*
 * Holds a body's settings and pending requests for the physics world, which runs the simulation. A
 * settings change is checked or masked, stored, and announced through settings_changed, which
 * raises a version and marks the world dirty; Bullet is not touched there. Velocities differ: once
 * rec_ exists they are read from and written straight to Bullet's body, and until then they wait
 * in fields. Forces and move requests stay in force_ and move_to_ for the next step. awake joins
 * the world unless scene loading already did, and on_destroy leaves it.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Prefetch.h"
#include "platform/core/World.h"
#include "platform/core/detail/MemoryHint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/Geometry.h"
#include "platform/physics/detail/PhysicsImpl.h"

namespace sk {

using physics_detail::to_bt;
using physics_detail::to_vec;

namespace {

struct FlagName {
    const char* name;
    Freeze flags;
};
// The six single-axis flags must stay first: constraint_names walks entries 0 to 5 only, while
// set_constraint_names accepts the whole table.
constexpr FlagName kFlagNames[] = {
    {"FreezePositionX", Freeze::PositionX},
    {"FreezePositionY", Freeze::PositionY},
    {"FreezePositionZ", Freeze::PositionZ},
    {"FreezeRotationX", Freeze::RotationX},
    {"FreezeRotationY", Freeze::RotationY},
    {"FreezeRotationZ", Freeze::RotationZ},
    {"FreezePosition", Freeze::Position},
    {"FreezeRotation", Freeze::Rotation},
    {"FreezeAll", Freeze::All},
    {"None", Freeze::None},
};

void check_non_negative(float v, const char* what) {
    // isfinite is tested as well because NaN < 0 is false and would slip through the range test.
    if (!std::isfinite(v) || v < 0.0f)
        throw LoadError(std::string(what) + " must be a finite number of at least 0, got " +
                        physics_detail::show(v));
}

// Zeroes the components of `v` along frozen axes (`first` is PositionX or RotationX).
Vec3 mask(Vec3 v, Freeze set, Freeze first) {
    // Each axis flag is the previous one shifted left by one, so PositionX gives 2, 4, 8 and
    // RotationX gives 16, 32, 64 for x, y, z.
    const auto f = static_cast<std::uint32_t>(first);
    for (int a = 0; a < 3; ++a)
        if ((static_cast<std::uint32_t>(set) & (f << a)) != 0) v[a] = 0.0f;
    return v;
}

}  // namespace

void Rigidbody::describe(TypeBuilder<Rigidbody>& t) {
    t.property("mass", &Rigidbody::mass, &Rigidbody::set_mass);
    t.property("drag", &Rigidbody::drag, &Rigidbody::set_drag);
    t.property("angular_drag", &Rigidbody::angular_drag, &Rigidbody::set_angular_drag);
    t.property("use_gravity", &Rigidbody::use_gravity, &Rigidbody::set_use_gravity);
    t.property("is_kinematic", &Rigidbody::is_kinematic, &Rigidbody::set_is_kinematic);
    t.property("constraints", &Rigidbody::constraint_names, &Rigidbody::set_constraint_names);
    t.op("add_force", &Rigidbody::add_force);
    t.op("move_position", &Rigidbody::move_position);
    t.op("set_velocity", &Rigidbody::set_velocity);
}

void Rigidbody::set_mass(float m) {
    if (!std::isfinite(m) || !(m > 0.0f))
        throw LoadError("mass must be a positive number, got " + physics_detail::show(m));
    mass_ = m;
    settings_changed();
}

void Rigidbody::set_drag(float d) {
    check_non_negative(d, "drag");
    drag_ = d;
    settings_changed();
}

void Rigidbody::set_angular_drag(float d) {
    check_non_negative(d, "angular drag");
    angular_drag_ = d;
    settings_changed();
}

void Rigidbody::set_use_gravity(bool on) {
    if (use_gravity_ == on) return;
    use_gravity_ = on;
    settings_changed();
}

void Rigidbody::set_is_kinematic(bool on) {
    if (kinematic_ == on) return;
    kinematic_ = on;
    settings_changed();
}

void Rigidbody::set_constraints(Freeze f) {
    // Stray bits are dropped first, so that they can't make an unchanged set look different in the
    // comparison below.
    f = f & Freeze::All;
    if (constraints_ == f) return;
    constraints_ = f;
    velocity_ = mask(velocity_, f, Freeze::PositionX);
    angular_velocity_ = mask(angular_velocity_, f, Freeze::RotationX);
    settings_changed();
}

void Rigidbody::set_frozen(Freeze flags, bool on) {
    // Clearing Position from All leaves 126 & 112 = 112, the three rotation flags.
    set_constraints(on ? (constraints_ | flags) : (constraints_ & ~flags));
}

std::vector<std::string> Rigidbody::constraint_names() const {
    std::vector<std::string> out;
    // Combined flags come out as single axes: FreezePosition reads back as three names, and no
    // constraints as an empty list. Feeding the result to set_constraint_names gives the same set.
    for (int k = 0; k < 6; ++k)
        if (is_frozen(kFlagNames[k].flags)) out.emplace_back(kFlagNames[k].name);
    return out;
}

void Rigidbody::set_constraint_names(std::vector<std::string> names) {
    // Names add up, and an empty list clears all flags. The set is applied only after the last
    // name is found, so an unknown one throws with the old constraints intact.
    Freeze f = Freeze::None;
    for (const std::string& n : names) {
        const FlagName* found = nullptr;
        for (const auto& fn : kFlagNames)
            if (n == fn.name) found = &fn;
        if (!found)
            throw LoadError("unknown constraint '" + n +
                            "' (FreezePositionX/Y/Z, FreezeRotationX/Y/Z, FreezePosition, "
                            "FreezeRotation, FreezeAll)");
        f = f | found->flags;
    }
    set_constraints(f);
}

Vec3 Rigidbody::velocity() const {
    return rec_ ? to_vec(rec_->body->getLinearVelocity()) : velocity_;
}

void Rigidbody::set_velocity(const Vec3& v) {
    const Vec3 m = mask(v, constraints_, Freeze::PositionX);
    if (rec_) {
        rec_->body->setLinearVelocity(to_bt(m));
        // Bullet puts resting bodies to sleep and does not move them; without waking it, the new
        // velocity would have no effect.
        rec_->body->activate(true);
    } else {
        velocity_ = m;
    }
}

Vec3 Rigidbody::angular_velocity() const {
    return rec_ ? to_vec(rec_->body->getAngularVelocity()) : angular_velocity_;
}

void Rigidbody::set_angular_velocity(const Vec3& w) {
    const Vec3 m = mask(w, constraints_, Freeze::RotationX);
    if (rec_) {
        rec_->body->setAngularVelocity(to_bt(m));
        rec_->body->activate(true);
    } else {
        angular_velocity_ = m;
    }
}

// Only adds to the sum; two calls with 10 N and 5 N along one axis leave 15 N waiting for the
// step.
void Rigidbody::add_force(const Vec3& f) { force_ += f; }

void Rigidbody::move_position(const Vec3& p) { move_to_ = p; }

Vec3 Rigidbody::position() const {
    // A record alone is not enough: until its body is in the Bullet world, the transform holds the
    // pose.
    Vec3 p = (rec_ && rec_->in_world) ? to_vec(rec_->body->getWorldTransform().getOrigin())
                                      : transform().position();
    // A move requested since the last step is where the body will be: reading it back lets
    // per-frame moves (position + forward * speed * dt) add up between steps instead of each
    // replacing the last, so a mover covers the same ground at any frame rate. Frozen axes stay.
    if (move_to_)
        for (int a = 0; a < 3; ++a)
            if (!is_frozen(static_cast<Freeze>(static_cast<std::uint32_t>(Freeze::PositionX) << a)))
                p[a] = (*move_to_)[a];
    return p;
}

Quat Rigidbody::rotation() const {
    // Unlike position(), no pending request is mixed in, since move_position carries no rotation.
    if (rec_ && rec_->in_world)
        return physics_detail::to_quat(rec_->body->getWorldTransform().getRotation());
    return transform().rotation();
}

void Rigidbody::awake() {
    detail::MemoryHint::set(*this, &Rigidbody::warm);
    // A scene's own objects were taken in when the scene loaded.
    if (!physics_) physics_ = world().system<PhysicsWorld>();
    // A body with a record was already added, and adding it again would register it twice.
    if (physics_ && !rec_) physics_->add_body(*this);
}

void Rigidbody::on_active_changed(bool /*active*/) {
    // The new state is not passed on; the world is only told that something changed.
    if (physics_) physics_->mark_dirty();
}

void Rigidbody::on_destroy() {
    if (physics_) physics_->remove_body(*this);
    // With the pointer cleared, a later setter call no longer reaches the world.
    physics_ = nullptr;
}

void Rigidbody::settings_changed() {
    ++settings_version_;
    if (physics_) physics_->mark_dirty();
}

void Rigidbody::warm(const Component& c, int stage) {
    const auto& b = static_cast<const Rigidbody&>(c);
    if (!b.rec_) return;
    if (stage >= 2) {
        // Stages count down, and the later ones read through rec_, so the record itself has to be
        // requested first.
        prefetch(b.rec_);  // its head names Bullet's body
        return;
    }
    if (stage == 1) prefetch(b.rec_->body.get(), 2 * kCacheLine);
    // Rays cast near a body start in its column. The pose of an object with no parent is its
    // own, read without working anything out.
    const GameObject& o = b.game_object();
    // Under a parent, the local position is not the world position, so the hint would aim at the
    // wrong column; such bodies skip it.
    if (b.physics_ && !o.parent()) b.physics_->prefetch_rays(o.transform().local_position(), stage);
}

}  // namespace sk
