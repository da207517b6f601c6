#pragma once
// A ground enemy that roams freely instead of patrolling (the armoured men). While the player is
// more than 8 m away it hands its movement to Wander_Bot, which keeps sending the agent to random
// reachable points; within 8 m it runs after the player, stands between 4 and 6 m and strikes
// under 4 m (always 2 points, one strike per attack-clip length). Turning scan rays look for the
// player's partner only while the player is far; a partner once seen is fought until its bar is
// nearly empty or it gets out of reach. A bar at 0.1 or less swaps the enemy for its corpse
// (the bar itself is left as it is). No damage numbers.
//
// The object carries a Rigidbody, a NavAgent, a ClipPlayer with the three clips, a Wander_Bot
// and a DamageManager with its corpse template; the scene holds an object tagged "Player" with
// Player. assets/scenes/templates/roaming_enemy.json is the model.
#include <vector>

#include "game/creatures/Damageable.h"
#include "platform/anim/AnimClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Image.h"

namespace sk {
class NavAgent;
}  // namespace sk

namespace sk::game {

class Enemy_random : public Component, public Damageable {
public:
    // Fields in their given order. Scene-set ones are never written here.

    // Health bar: full at set-up, then health / maxhealth (scene).
    Ref<Image> healthbar;
    // Current health (scene, then code).
    float health = 0.0f;

private:
    // Health at set-up.
    float maxhealth = 0.0f;

public:
    // Read by no behaviour (scene).
    ObjRef spoint;
    // The partner target, or none (set and cleared together with Enemy_insight).
    ObjRef Enemy_;
    // Read by no behaviour (scene).
    ObjRef icon;
    // Scan emitters, each casting along its own forward axis and turned every frame (scene).
    std::vector<ObjRef> Ray_rotater;
    // This object's own body, found at set-up.
    Ref<Rigidbody> rig;
    // Distance to Player, measured at the start of every frame, m.
    float Distance = 0.0f;
    // Length of the scan rays and the distance at which a target is dropped, m (scene).
    float attack_Enemy_dist = 0.0f;
    // Distance to the partner target while one is held, m.
    float Dist_1 = 0.0f;
    // Damage dealt to the partner by one strike (scene).
    float attack_power = 0.0f;
    // The object tagged "Player", found at set-up.
    ObjRef Player;
    // The enemy's display panel; hidden at set-up, shown and hidden by the states (scene).
    ObjRef canvas;

private:
    // Result of the latest ray cast.
    RaycastHit hit;

public:
    // Origin and direction of the strike ray (scene).
    ObjRef point;
    // The next strike may deal damage.
    bool firerate = false;
    // A partner target is held.
    bool Enemy_insight = false;
    // The player is within 8 m; pauses the partner scan.
    bool Player_attack = false;
    // This object's clip player; only the set-up goes through it (scene).
    Ref<ClipPlayer> anim;
    // Run clip, also played while wandering (scene).
    AnimClip move;
    // Attack clip; its length is the strike cooldown (scene).
    AnimClip attack;
    // Idle clip, played only by Idle (scene).
    AnimClip idle;
    // When true a held target is neither run to, struck nor dropped (scene).
    bool can_attack = false;

    void start() override;
    void update() override;

    // The damage entry point: health down, bar to health / maxhealth; death is the frame's call.
    void power(float damage);
    // Stands frozen in the idle clip (for bindings).
    void Idle();
    // Runs after the player.
    void Chase();
    // Stops and strikes the player along the strike ray.
    void Attacked();

    // Damageable: a roaming enemy (nothing of the player's reaches it today); damage goes
    // through `power`.
    void take_damage(float amount, const GameObject* source) override;
    DamageKind damage_kind() const override { return DamageKind::RoamingEnemy; }
    Image* health_bar() const override { return healthbar.get(); }

    static void describe(TypeBuilder<Enemy_random>& t);

private:
    // The strike cooldown: firerate comes back one attack-clip length later.
    Routine Waitforfire();
    void partner_fight();
    void drop_target();
    void cross_fade(const AnimClip& clip, float seconds);
    NavAgent* agent() const;
};

}  // namespace sk::game
