#pragma once
// The homing fireball: a projectile with a rigid body and a trigger collider. Before its first
// frame it collects every active enemy in the scene ("enemy" objects, then "enemy1" objects);
// while it holds no target it takes the candidate nearest the player animal (not itself) if that
// one is within 200 m of the player, keeps it, and pushes itself toward it with a constant force
// every frame. Touching an enemy kills the held target (not the one touched) through its corpse
// swap, empties its health bar and ends the projectile. The candidate list is never refreshed:
// dead enemies are only deactivated, so their last position still counts.
#include <vector>

#include "game/creatures/Damageable.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/Rigidbody.h"

namespace sk::game {

class fire_attack_health : public Component {
public:
    // The object tagged "Player", found before the first frame.
    ObjRef player;
    // Magnitude of the steering force, N.
    float followspeed = 1.0f;
    // The enemy being chased.
    ObjRef goTarget;
    // The projectile's own body, found before the first frame.
    Ref<Rigidbody> rbAgent;
    // Read by no behaviour.
    float Distanc = 0.0f;
    // Active "enemy" objects, active "enemy1" objects, and both in that order, as they were
    // before the first frame.
    std::vector<ObjRef> array1;
    std::vector<ObjRef> array2;
    std::vector<ObjRef> finalarray;

    void start() override;
    void update() override;
    void on_trigger_enter(Collider& other) override;

    static void describe(TypeBuilder<fire_attack_health>& t);

private:
    // Kills the held target, an enemy of `kind`; false (and nothing changes) without a target or
    // when the target is no enemy of that kind.
    bool kill_target(DamageKind kind);
};

}  // namespace sk::game
