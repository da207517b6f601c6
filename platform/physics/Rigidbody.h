#pragma once
// A rigid body: puts its object under physics. The colliders on the object and on its
// descendants (down to the next Rigidbody) are its shape, one compound. A dynamic body is moved
// by gravity, forces, velocity and contacts and writes its pose back to the transform after
// every fixed step; a kinematic body follows its transform and pushes dynamic bodies without
// being pushed. Code that sets the transform of a body teleports it at the next step (velocity
// kept). Freeze flags lock world axes of motion and of rotation.
//
//     rig->set_constraints(Freeze::All);              // hover in place
//     rig->set_frozen(Freeze::Position, false);       // free x, y, z; rotation flags stay
//     rig->move_position(rig->position() + fwd * v * delta_time());
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {

class PhysicsWorld;
namespace physics_detail {
struct BodyRec;
struct Impl;
}  // namespace physics_detail

// Freeze flags, a bit set with Unity's values.
enum class Freeze : std::uint32_t {
    None = 0,
    PositionX = 2,
    PositionY = 4,
    PositionZ = 8,
    RotationX = 16,
    RotationY = 32,
    RotationZ = 64,
    Position = 2 | 4 | 8,
    Rotation = 16 | 32 | 64,
    All = 126,
};
constexpr Freeze operator|(Freeze a, Freeze b) {
    return static_cast<Freeze>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr Freeze operator&(Freeze a, Freeze b) {
    return static_cast<Freeze>(static_cast<std::uint32_t>(a) & static_cast<std::uint32_t>(b));
}
constexpr Freeze operator~(Freeze a) {
    return static_cast<Freeze>(~static_cast<std::uint32_t>(a) &
                               static_cast<std::uint32_t>(Freeze::All));
}

class Rigidbody final : public Component {
public:
    // Fields: mass (1), drag (0), angular_drag (0.05), use_gravity (true), is_kinematic (false),
    // constraints (names: "FreezePositionX" ... "FreezeRotationZ", "FreezePosition",
    // "FreezeRotation", "FreezeAll"). Operations: add_force, move_position, set_velocity.
    static void describe(TypeBuilder<Rigidbody>& t);

    float mass() const { return mass_; }
    // Throws LoadError for a mass that is not a positive finite number (scene loading).
    void set_mass(float m);
    // Linear drag: the velocity is divided by (1 + drag * step) every fixed step.
    float drag() const { return drag_; }
    void set_drag(float d);
    float angular_drag() const { return angular_drag_; }
    void set_angular_drag(float d);
    bool use_gravity() const { return use_gravity_; }
    void set_use_gravity(bool on);
    bool is_kinematic() const { return kinematic_; }
    // Switching back to dynamic starts the body at rest.
    void set_is_kinematic(bool on);

    Freeze constraints() const { return constraints_; }
    void set_constraints(Freeze f);
    // True when every flag of `flags` is set.
    bool is_frozen(Freeze flags) const { return (constraints_ & flags) == flags; }
    // Sets or clears the given flags; the others stay.
    void set_frozen(Freeze flags, bool on);
    std::vector<std::string> constraint_names() const;
    void set_constraint_names(std::vector<std::string> names);

    // World-space linear velocity (m/s). Writes take effect at once; frozen axes stay at 0.
    Vec3 velocity() const;
    void set_velocity(const Vec3& v);
    // World-space angular velocity (rad/s).
    Vec3 angular_velocity() const;
    void set_angular_velocity(const Vec3& w);
    // A continuous force (N) for the next fixed step; forces added before it add up.
    void add_force(const Vec3& f);
    // Moves the body to `p` at the next fixed step (the last request wins); frozen position
    // axes keep their value. A kinematic body moves there with the matching velocity.
    void move_position(const Vec3& p);
    // The body's pose as physics holds it (the transform's until the body is simulated).
    Vec3 position() const;
    Quat rotation() const;
    void awake() override;
    void on_active_changed(bool active) override;
    void on_destroy() override;

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;
    void settings_changed();
    // The update pass's hint ahead of an update on this body's object (detail/MemoryHint.h):
    // stage 2 the physics record, 1 Bullet's pose and the ray grid's column where the object
    // stands, 0 that column's entries.
    static void warm(const Component& c, int stage);

    float mass_ = 1.0f;
    float drag_ = 0.0f;
    float angular_drag_ = 0.05f;
    bool use_gravity_ = true;
    bool kinematic_ = false;
    Freeze constraints_ = Freeze::None;
    std::uint32_t settings_version_ = 1;

    // Requests for the next fixed step.
    Vec3 force_{0.0f};
    std::optional<Vec3> move_to_;
    // Velocities of a body that is not (yet) simulated.
    Vec3 velocity_{0.0f};
    Vec3 angular_velocity_{0.0f};

    PhysicsWorld* physics_ = nullptr;
    physics_detail::BodyRec* rec_ = nullptr;
};

}  // namespace sk
