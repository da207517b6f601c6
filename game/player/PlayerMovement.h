#pragma once
// Moves the player animal from the on-screen controls: walks on the ground at `walk_speed`, runs
// at `run_speed` while the run button is held, takes off and lands through `Fly` (the fly
// button's on_click), and flies at `fly_speed` with the stick, climbing and descending on the up
// and down hold buttons at `climb_rate`, never higher than `ceiling_height` above the ground
// below. The stick steers relative to the main camera's heading when there is a main camera,
// relative to the world (+Z forward, +X right) otherwise; the animal turns to face where it goes
// at `turn_rate` degrees a second. The feet are the bottom of the object's capsule (without a
// capsule, the object's origin).
//
// The body is dynamic with its rotation frozen, whatever the scene says (set when the component
// is created): velocities set every fixed step move it, gravity is on while walking and off in
// the air, and the physics keeps it out of walls, rocks and the ground. A kinematic body would
// need sweeps of our own for every wall, and two kinematic bodies never report a collision, so
// a hyena bumping a kinematic player would never reach Player's hit flash. On walkable ground
// (up to 50 degrees) it moves along the slope at full speed and the slope's share of gravity is
// cancelled, so it neither slides while standing nor loses speed uphill; steeper faces are walls.
// Everything happens in the fixed steps, so nothing moves or turns while time is stopped and a
// slower time scale slows it all alike.
//
// Animator bools: "walk" (moving on foot, not running), "run" (moving on foot with run held),
// "fly" (in the air, including the descent to a landing).
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/input/HoldButton.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/present/FlightFacts.h"

namespace sk {
class Rigidbody;
}  // namespace sk

namespace sk::game {

class PlayerMovement : public Component, public FlightFacts {
public:
    // What the window shows of the flight.
    bool in_flight() const override { return flying; }
    bool on_ground() const override { return grounded(); }

    // The on-screen stick (x right, y forward).
    Ref<VirtualJoystick> joystick;
    // Held: run instead of walking. Held: climb / descend while flying.
    Ref<HoldButton> run_button;
    Ref<HoldButton> up_button;
    Ref<HoldButton> down_button;
    // Takes the "walk", "run" and "fly" bools; the Animator on this object when not set.
    Ref<Animator> anim;
    // Metres per second at full deflection of the stick.
    float walk_speed = 4.0f;
    float run_speed = 9.0f;
    float fly_speed = 14.0f;
    // Metres per second up or down while flying.
    float climb_rate = 4.0f;
    // Degrees per second the animal turns toward where it moves.
    float turn_rate = 540.0f;
    // Highest flight, metres above the ground below; with no ground within it, no climbing.
    float ceiling_height = 40.0f;
    // How far below the feet the ground ray looks while walking (slopes and steps down).
    float ground_ray_length = 1.5f;
    // In the air; a scene may start the animal flying.
    bool flying = false;

    void awake() override;
    void start() override;
    void fixed_update() override;

    // The fly button: take off from the ground (rising a little way on its own), or, while
    // flying, come down and land; pressed again during that descent, it flies on.
    void Fly();

    // Standing on walkable ground as of the last fixed step.
    bool grounded() const { return grounded_; }
    // Flying down to land after a second press of Fly.
    bool landing() const { return landing_; }

    static void describe(TypeBuilder<PlayerMovement>& t);

private:
    struct Ground {
        bool hit = false;
        float gap = 0.0f;  // metres from the feet to the ground, along its normal
        Vec3 normal{0.0f, 1.0f, 0.0f};
    };

    Ground probe(float reach) const;
    // The stick as a horizontal world direction, at most 1 long.
    Vec3 steer(Vec2 stick) const;
    void walk(const Vec3& dir, const Ground& ground, float dt);
    void fly(const Vec3& dir, const Ground& ground, float dt);
    void face(const Vec3& dir, float dt);
    void land();
    void set_gravity();
    void show(bool moving, bool running);
    bool holding(const Ref<HoldButton>& b) const { return b && b->held(); }

    Rigidbody* body_ = nullptr;
    bool grounded_ = false;
    bool landing_ = false;
    // Take-off climbs on its own until the feet are this high (world y), unless steered down.
    bool lifting_ = false;
    float lift_to_ = 0.0f;
};

}  // namespace sk::game
