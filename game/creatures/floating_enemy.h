#pragma once
// A flying enemy (the dragons). It has no navigation agent: it always moves by pushing its rigid
// body along its own forward axis while it turns toward where it wants to go, so it flies in
// curves and climbs or dives toward its target. Every frame it picks a behaviour from the
// player's distance: cruise between random waypoints beyond 30 m, hold at 20 to 30 m, fly at the
// player at 10 to 20 m, strike and breathe a stream of fire at 3 to 10 m, hold again within 3 m.
// Turning scan rays look for the player's partner; once one is seen the flyer fights it (without
// damaging it) until it is out of range or gone. Damage arrives through `power`; an emptied bar
// swaps the flyer for its corpse.
#include <vector>

#include "game/creatures/Damageable.h"
#include "platform/anim/AnimClip.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/Rigidbody.h"
#include "platform/present/FoeFacts.h"
#include "platform/ui/Image.h"

namespace sk {
class ClipPlayer;
}  // namespace sk

namespace sk::game {

class floating_enemy : public Component, public FoeFacts, public Damageable {
public:
    // What the window shows of the enemy.
    float foe_health() const override { return health; }
    const Image* foe_bar() const override { return healthbar.get(); }
    bool foe_flies() const override { return true; }

    // Fields in their given order; "scene" ones are set by the scene and never written here.

    // Cruise waypoints (at least one).
    std::vector<ObjRef> Way_Points;
    // Current cruise speed, m/s (scene start value).
    float speed = 0.0f;
    // This object's own body, found at set-up.
    Ref<Rigidbody> rig;
    // The object tagged "Player", found at set-up.
    ObjRef Player;
    // Index into Way_Points of the current waypoint.
    int way = 0;
    // Latch of the way_can routine.
    bool can_way_p = false;
    // Last measured distance to the current waypoint, m.
    float Dis = 0.0f;
    // Turning rate while cruising and while flying at the player, 1/s.
    float rotation = 0.0f;
    // Cruise speed the recovery returns to, m/s.
    float orignalspeed = 0.0f;
    // Rate of the cruise speed changes, 1/s.
    float stoping_speed = 0.0f;
    // True while the cruise speed recovers.
    bool speed_cntrl = false;
    // Health bar: health / maxhealth.
    Ref<Image> healthbar;
    // The flyer's display panel; the states show and hide it.
    ObjRef canvas;
    // Distance to Player, measured every frame, m.
    float distance = 0.0f;
    // Distance to the partner target while one is held, m.
    float Dist_1 = 0.0f;
    // Origin and direction of the strike ray.
    ObjRef point;
    // Scan emitters, each casting along its own forward axis and turned 20 degrees a frame.
    std::vector<ObjRef> Ray_rotater;

private:
    // Result of the latest ray cast.
    RaycastHit hit;

public:
    // Prepared at set-up, never played.
    AnimClip idleamin;
    AnimClip runanimation;
    // Its length is the strike cooldown.
    AnimClip attackanimation;
    // The next strike may deal damage.
    bool firerate = false;
    // A partner target is held (set and cleared together with Enemy).
    bool Enemy_insight = false;
    float health = 0.0f;

private:
    // Health at set-up.
    float maxhealth = 0.0f;

public:
    // The partner target, or none.
    ObjRef Enemy;
    // Length of the scan rays and the distance at which a target is dropped, m.
    float attack_Enemy_dist = 0.0f;
    // Damage dealt to the player by one strike.
    float attack_power = 0.0f;
    float Fire_Float = 0.0f;
    float Electric_Float = 0.0f;
    // True: the flyer keeps advancing while it attacks the player.
    bool Dist_Control = true;
    // Player distance below which Dist_Control turns false, m.
    float Stopping_Value = 0.0f;
    // Launch point and direction of the fire-breath projectiles.
    ObjRef fire_point;
    // One fire-breath projectile (carries a rigid body).
    TemplateRef fireTemplate;

    void start() override;
    void update() override;

    // Lowers health by `damage` and redraws the bar.
    void power(float damage);
    // Flies at the player.
    void Chase();
    // Turns on the player, strikes along the strike ray and breathes fire while it finds it.
    void Attack();
    // Cruises toward the current waypoint, slowing near it and picking another on arrival.
    void idle();
    // Picks another waypoint once per latch and releases the latch 5 s later.
    Routine way_can();
    // Launches one fire-breath projectile from fire_point.
    void floating_dragon_fire_effect();

    // Damageable: a flying enemy; damage goes through `power`.
    void take_damage(float amount, const GameObject* source) override;
    DamageKind damage_kind() const override { return DamageKind::FlyingEnemy; }
    Image* health_bar() const override { return healthbar.get(); }

    static void describe(TypeBuilder<floating_enemy>& t);

private:
    // Way_Points through the registry: an empty list is refused at load.
    std::vector<ObjRef> waypoints() const { return Way_Points; }
    void set_waypoints(std::vector<ObjRef> points);
    // Re-arms the strike one attack-clip length later.
    Routine Waitforfire();
    void partner_fight();
    void drop_target();
    void advance(float v);
    void turn_toward(const GameObject& target, float rate);
    void cross_fade(const AnimClip& clip, float seconds);

    ClipPlayer* clips_ = nullptr;
};

}  // namespace sk::game
