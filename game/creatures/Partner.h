#pragma once
// The family partner: the player animal's son or mate, a ground animal that walks the navigation
// surface with its own NavAgent. Told to stay with the player it follows him on foot (2 m/s when
// close, 5 m/s when far behind, idle within 5 m). Scan emitters sweep 30 degrees a frame like a
// radar; the first ground enemy ("enemy", never the flyers' "enemy1") a ray touches becomes the
// target, which it runs to and strikes at most every 3 s until the target's bar is nearly empty
// or it gets out of reach. Enemies strike back through Power; a bar at 0.05 or less swaps the
// partner for its corpse. The bar doubles as the hunger bar that Partner_food fills.
//
// The object carries the tag "partner", a NavAgent, an Animator ("run", "attack", "down") and a
// DamageManager with its corpse template; assets/scenes/templates/son.json is the model. All of
// them are optional here so that another creature's test can stand a bare partner in its way.
#include <vector>

#include "game/creatures/Damageable.h"
#include "platform/anim/Animator.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/RaycastHit.h"
#include "platform/ui/Image.h"

namespace sk::game {

class Partner : public Component, public Damageable {
    // Fields in their given order; code-kept ones are private where the design keeps them so.

    // The object tagged "Player", found before the first frame.
    ObjRef Player;

public:
    // Current target; empty when there is none.
    ObjRef enemy;
    // Distance to the player, measured only while following, m.
    float Distance = 0.0f;
    // Distance to `enemy`, m.
    float enmy_dist = 0.0f;
    // The partner's own state machine, found before the first frame.
    Ref<Animator> Anim;
    // Strike ready; false for 3 s after each strike.
    bool Fire_Rate = true;
    // The partner follows the player.
    bool IsWith_Player = false;
    // The partner is engaged with `enemy`.
    bool attack_enemy = false;

private:
    // The partner's own agent; only its destination and speed are set here.
    Ref<NavAgent> Agent;
    // The last scan ray that hit something.
    RaycastHit Ray_Hit;

public:
    // The health-bar display (scene).
    ObjRef Canvas;
    // Damage of one strike, health points (scene).
    float Attack_power = 0.0f;
    // Scan-ray length and the distance at which a target is given up, m (scene).
    float distance_for_enemy = 0.0f;
    // Health (and hunger) bar; enemies and the level script read its fill (scene).
    Ref<Image> Phealthbar;
    // Current health in points; its scene value is the maximum.
    float Health = 0.0f;
    // Copied from Health before the first frame.
    float Maxhealth = 0.0f;
    // Kept for the scenes that set it; nothing reads it.
    float localSpeed = 0.0f;
    // Scan emitters, children of the partner; may be empty (then it never finds a target).
    std::vector<ObjRef> Ray_rotater;

    // A follow request that survives scene loads until a follow zone takes it.
    static bool is_player;

    void start() override;
    void update() override;

    // The damage entry point: lowers Health and redraws the bar as Health / Maxhealth, which
    // also replaces a fill raised by feeding. Death is left to the per-frame work.
    void Power(float damage);
    // Sets IsWith_Player from a control.
    void with_player(bool anim);
    // Raises the class-wide follow request that the next follow zone holding a partner consumes.
    void with_player();
    // Runs to where the player is now.
    void Follow_Player();
    // Idle animation; the agent finishes its last trip by its own stopping rules.
    void Idle_Ant();
    // One frame of fighting `enemy`: face it, strike when ready, let go once its bar is nearly
    // empty.
    void Attack_();

    // Damageable: the partner; damage goes through `Power`.
    void take_damage(float amount, const GameObject* source) override;
    DamageKind damage_kind() const override { return DamageKind::Partner; }
    Image* health_bar() const override { return Phealthbar.get(); }

    static void describe(TypeBuilder<Partner>& t);

private:
    // The strike cooldown: Fire_Rate comes back 3 s after a strike.
    Routine Waitforfire();
    void drop_target();
    void set_bool(const char* name, bool value);
};

}  // namespace sk::game
