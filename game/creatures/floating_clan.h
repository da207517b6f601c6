#pragma once
// A flying clan ally: a winged member of the player's clan that moves by pushing its rigid body
// (move-to-position along its own forward axis), never on the navigation surface. It hovers in
// place until told to stay with the player (With_player, or the level script writing
// IsWith_Player), then flies after him and hovers near him. Turning scan rays find the first
// ground ("enemy") or flying ("enemy1") enemy; the ally flies at it, strikes it once per second
// from 3 to 5 m and lets go when the target's bar is at 0.15 or less or it gets out of reach.
// Its own bar ends its life through the corpse swap.
//
// The object carries a Rigidbody, an Animator with the bools "Fly" and "Attack" and a
// DamageManager with its corpse template; the scene holds an object tagged "Player".
// assets/scenes/templates/clan_ally.json is the model.
#include <vector>

#include "game/creatures/Damageable.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace sk::game {

class floating_clan : public Component, public Damageable {
public:
    // Fields in their given order; "scene" ones come with the scene.

    // Waypoints of the wander operation Idle (scene).
    std::vector<ObjRef> Way_Points;
    // Flying speed when closing on a target and when wandering, m/s (scene, then code).
    float speed = 0.0f;
    // This object's own body, found before the first frame.
    Ref<Rigidbody> rig;
    // The object tagged "Player", found before the first frame.
    ObjRef Player;
    // Index of the current waypoint of the wander.
    int way = 0;
    // Latch of Way_can: set when it picks a waypoint, cleared 5 s later.
    bool can_way_p = false;
    // Last distance to the current waypoint, m.
    float Dis = 0.0f;
    // Turn rate factor when striking and wandering, 1/s (scene).
    float rotation = 0.0f;
    // The speed that the speed control restores, m/s (scene).
    float orignalspeed = 0.0f;
    // Easing rate of the speed control and of the wander's slow-down, 1/s (scene).
    float stoping_speed = 0.0f;
    // The speed control is easing `speed` back to `orignalspeed` (scene start value).
    bool speed_cntrl = false;
    // Health bar, fill 0..1 (scene).
    Ref<Image> healthbar;
    // Health-bar display, shown only while engaged (scene).
    ObjRef canvas;
    // Scan emitters, children of the ally; may be empty (scene).
    std::vector<ObjRef> Ray_rotater;
    // The ally's own state machine ("Fly", "Attack"), found before the first frame.
    Ref<Animator> Mermid_Anim;
    // Current health; its scene value is the maximum.
    float health = 0.0f;

private:
    // Health before the first frame.
    float maxhealth = 0.0f;

public:
    // Forward drift at 4 m/s; true at creation.
    bool Dist_Control = true;
    // Target distance below which the drift is switched off, m (scene).
    float Stopping_Value = 0.0f;
    // Scan-ray length and the distance at which a target is given up, m (scene).
    float distance_for_enemy = 0.0f;
    // Damage of one strike (scene).
    float Attack_power = 0.0f;
    // Last measured distance to `enemy`, m.
    float enmy_dist = 0.0f;
    // Distance to the player, measured every frame, m.
    float Distance = 0.0f;
    // Engaged with `enemy`.
    bool attack_enemy = false;
    // The ally follows the player.
    bool IsWith_Player = false;
    // Strike ready; false for 1 s after each strike.
    bool Fire_Rate = false;

private:
    // Scratch record of the last scan ray.
    RaycastHit Ray_Hit;

public:
    // Current target; empty when there is none.
    ObjRef enemy;
    // The follow button that With_player hides (scene; left to the instance).
    ObjRef Follow_Btn;

    // Declared for the scene and the state dump; no operation reads them.
    bool firerate = false;
    bool Enemy_insight = false;
    float attack_power = 0.0f;
    bool Alive_bool = false;
    std::vector<ObjRef> point;

private:
    RaycastHit hit;

public:
    void start() override;
    void update() override;

    // The damage entry point: health down, bar to health / maxhealth; death is the frame's call.
    void power(float damage);
    // Starts following the player and hides the follow button.
    void With_player();
    // One frame of following the player.
    void Follow_Player();
    // Hover: everything frozen, "Fly" and "Attack" off.
    void Idle_Mermid();
    // One frame of striking `enemy`.
    void Attack_();
    // One frame of the waypoint wander (for bindings; needs at least one waypoint).
    void Idle();
    // Picks a waypoint if the latch is clear, then clears the latch 5 s later.
    Routine Way_can();

    // Damageable: an ally; damage goes through `power`.
    void take_damage(float amount, const GameObject* source) override;
    DamageKind damage_kind() const override { return DamageKind::Ally; }
    Image* health_bar() const override { return healthbar.get(); }

    static void describe(TypeBuilder<floating_clan>& t);

private:
    // The strike cooldown: Fire_Rate comes back 1 s later.
    Routine Waitforfire();
    // Requests a move along the ally's forward axis at `v` m/s for this frame.
    void forward_move(float v);
    void scan();
    void engaged();
    void drop_target();
    void set_anim(bool fly, bool attack);
};

}  // namespace sk::game
