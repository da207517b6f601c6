#pragma once
// The behaviour of every ground enemy (hyenas, armoured men, giraffes, eagles, cheetahs). Each
// frame it picks one of five behaviours: patrol between random waypoints while the player is more
// than 10 m away, chase the player within 10 m, strike it within 5 m, fight the player's partner
// once a turning scan ray has seen one, or die once its health bar has run down. A strike is one
// ray from `point`; a strike that dealt damage starts a cooldown as long as the attack clip.
// Damage arrives through `power`, which shows a floating number and redraws the health bar; the
// level script and the allies decide on that bar's fill.
//
// The object carries the tag "enemy", a Rigidbody, a NavAgent, a ClipPlayer with the four clips
// and a DamageManager with its corpse template; the scene must also hold an object tagged
// "Player" with Player and a Rigidbody. assets/scenes/templates/hyena.json is the model.
#include <vector>

#include "game/creatures/Damageable.h"
#include "platform/anim/AnimClip.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/FoeFacts.h"
#include "platform/ui/DamageNumbers.h"
#include "platform/ui/Image.h"

namespace sk::game {

class Ai_Enemy : public Component, public FoeFacts, public Damageable {
public:
    // What the window shows of the enemy.
    float foe_health() const override { return health; }
    const Image* foe_bar() const override { return healthbar.get(); }
    bool foe_flies() const override { return false; }

    // Fields in their given order. Scene-set ones are never written here.

    // Shows the damage numbers (scene).
    Ref<DamageNumbers> manager;
    // Where the damage numbers appear (scene).
    ObjRef text_instantiate;
    // Patrol waypoints, at least one (scene).
    std::vector<ObjRef> Way_Points;
    // Index of the current waypoint.
    int way = 0;
    // Latch of way_can: set while one routine's re-pick holds.
    bool can_way_p = false;
    // Last measured distance to the current waypoint, m.
    float Dis = 0.0f;
    // Rate of the patrol speed changes, 1/s (scene).
    float stoping_speed = 0.0f;
    // Turning rate while patrolling, 1/s (scene).
    float rotation = 0.0f;
    // True while the patrol speed recovers.
    bool speed_cntrl = false;
    // Patrol speed the recovery returns to, m/s (scene).
    float orignalspeed = 0.0f;
    // Health bar: health / maxhealth (scene).
    Ref<Image> healthbar;
    // This object's own body, found before the first frame.
    Ref<Rigidbody> rig;
    // The object tagged "Player", found before the first frame.
    ObjRef player;
    // The enemy's display panel, shown and hidden by the states (scene).
    ObjRef canvas;
    // Distance to the player, measured every frame, m.
    float distance = 0.0f;
    // Distance to the partner target while one is held, m.
    float Dist_1 = 0.0f;
    // Current patrol speed, m/s (scene, then code).
    float speed = 0.0f;
    // Origin and direction of the strike ray (scene).
    ObjRef point;
    // Scan emitters, each casting along its own forward axis (scene).
    std::vector<ObjRef> Ray_rotater;
    // Clips (scene). The idle clip is prepared before the first frame but never played here.
    AnimClip idleamin;
    AnimClip runanimation;
    // Its length is the strike cooldown.
    AnimClip attackanimation;
    AnimClip WalkAnimation;
    // The next strike may deal damage.
    bool firerate = false;
    // A partner target is held (set and cleared together with Enemy).
    bool Enemy_insight = false;
    // Current health, points (scene, then code).
    float health = 0.0f;
    // The partner target, or none.
    ObjRef Enemy;
    // Length of the scan rays and the distance at which a target is dropped, m (scene).
    float attack_Enemy_dist = 0.0f;
    // Damage of one strike, health points (scene).
    float attack_power = 0.0f;
    // When true a held target is neither run to, struck nor dropped (scene).
    bool can_attack = false;

    void start() override;
    void update() override;

    // The damage entry point: a damage number (not the damage: -3..0), then health and bar.
    void power(float damage);
    void Chase();
    void Attack();
    // One frame of patrol toward the current waypoint.
    void idle();
    // Re-picks the waypoint once per arrival: only a routine that finds the latch clear does.
    Routine way_can();

    // Damageable: a ground enemy; damage goes through `power`.
    void take_damage(float amount, const GameObject* source) override;
    DamageKind damage_kind() const override { return DamageKind::GroundEnemy; }
    Image* health_bar() const override { return healthbar.get(); }

    static void describe(TypeBuilder<Ai_Enemy>& t);

private:
    // Way_Points through the registry: an empty list is refused at load.
    std::vector<ObjRef> waypoints() const { return Way_Points; }
    void set_waypoints(std::vector<ObjRef> points);
    // The strike cooldown: firerate comes back after one attack-clip length.
    Routine Waitforfire();
    // The partner fight; false when the whole frame's step ends here.
    bool partner_fight();
    void drop_target();
    // The object's clip player and navigation agent, looked up once (a frame's patrol asks for
    // them every frame).
    ClipPlayer* clips();
    NavAgent* agent();

    RaycastHit hit;
    float maxhealth = 0.0f;
    Ref<ClipPlayer> clips_;
    Ref<NavAgent> agent_;
};

}  // namespace sk::game
