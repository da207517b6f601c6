/*
 * Drives a flying ally as a state machine that is worked out afresh in every frame. update turns
 * the scan emitters, looks for a target while none is held, and then lets one branch decide
 * whether the body is dying, fighting, following or hovering. scan hands a target to engaged
 * through enemy and attack_enemy, and drop_target clears the pair. Damage only lowers health and
 * the bar; update reads the bar to decide on death. start has to run first, because it finds the
 * body, animator and player and records full health. The waypoint wander in Idle is a separate
 * operation that update does not call.
 */
#include "game/creatures/floating_clan.h"

#include "game/creatures/CreatureKit.h"
#include "game/creatures/DamageManager.h"
#include "game/state/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace sk::game {

void floating_clan::start() {
    Alive_bool = true;
    firerate = true;
    // Attack_ strikes only while this is true and it is false at creation, so setting it here lets
    // the first strike land without a cooldown.
    Fire_Rate = true;
    // health must already hold its full value here, since every later bar fill is measured against
    // this copy.
    maxhealth = health;
    Mermid_Anim = get_component<Animator>();
    Player = world().find_with_tag(tags::player);
    rig = get_component<Rigidbody>();
}

// The order of the steps matters. The drift uses the Dist_Control left by an earlier frame, while
// scan may set attack_enemy in time for step 5, so a target is engaged in the same frame that
// finds it.
void floating_clan::update() {
    // 1. The drift runs in every state, dying included, for as long as the flag holds.
    if (Dist_Control) forward_move(4.0f);

    // 2.
    if (GameObject* p = Player.get())
        Distance = distance(transform().position(), p->transform().position());

    // 3. A fixed angle per frame, not per second.
    static const Quat kTurn = quat_from_euler_deg({0.0f, 20.0f, 0.0f});
    // At 20 degrees a frame an emitter comes full circle in 18 frames, about 0.3 s at 60 frames
    // per second, so the sweep speeds up with the frame rate.
    for (const ObjRef& e : Ray_rotater)
        if (GameObject* emitter = e.get()) emitter->transform().rotate_local(kTurn);

    // 4.
    if (!attack_enemy) {
        show_canvas(canvas, false);
        scan();
    }

    // 5. Exactly one of: dying, engaged, following, hovering.
    const float fill = healthbar ? healthbar->fill() : 1.0f;
    // Dying has two stages. With a maximum of 100, a hit that leaves 18 gives a fill of 0.18:
    // health drops to 0 and the ally stops fighting, following and hovering, but the bar stays
    // put. The next hit computes its fill from that zero, which falls under 0.15 and brings on
    // Dead. Without a bar the fill counts as 1 and this branch is not taken.
    if (fill <= 0.2f) {
        health = 0.0f;
        // 0.15f lies just above 0.15, so a bar at exactly 0.15f is dying but not yet dead.
        if (static_cast<double>(fill) <= 0.15)
            if (auto* dm = get_component<DamageManager>()) dm->Dead(0);
    } else if (attack_enemy) {
        engaged();
    } else if (IsWith_Player) {
        if (Distance > 5.0f) {
            Follow_Player();
        } else if (Distance < 4.9f) {
            Idle_Mermid();
        }
        // From 4.9 to 5 m the constraints and animation of the last frame stay.
    } else {
        Idle_Mermid();
    }

    // 6. Once at 0.4 or less the control switches itself on; only an exact arrival turns it off.
    recover_speed(speed, speed_cntrl, orignalspeed, stoping_speed * delta_time(), 0.4f);
}

void floating_clan::scan() {
    for (const ObjRef& e : Ray_rotater) {
        GameObject* emitter = e.get();
        if (!emitter) continue;
        const Transform& t = emitter->transform();
        if (!Physics::raycast(world(), t.position(), t.forward(), distance_for_enemy, Ray_Hit))
            continue;
        // The !enemy test keeps a later emitter from replacing the target, as the loop still casts
        // the remaining rays after a find.
        GameObject* o = Ray_Hit.game_object();
        // The first ray in array order that finds a target wins.
        if (o && (o->compare_tag(tags::enemy) || o->compare_tag(tags::flying_enemy)) && !enemy) {
            enemy = o;
            attack_enemy = true;
        }
    }
}

void floating_clan::engaged() {
    // This has to come before Attack_, which freezes the body again for the strike; after a chase
    // or at 3 m and closer the body stays free.
    if (rig) rig->set_constraints(Freeze::None);
    show_canvas(canvas, true);
    GameObject* target = enemy.get();
    // A target destroyed by someone else goes as if it had got out of reach.
    if (!target) {
        drop_target();
        return;
    }
    enmy_dist = distance(transform().position(), target->transform().position());
    // The same length limits the scan rays, but those start at the emitters while this distance
    // starts at the ally, so a target found at the edge can be dropped in the same frame.
    if (enmy_dist >= distance_for_enemy) {
        drop_target();
        return;
    }
    // Besides gating the approach below, this flag decides whether update drifts forward in the
    // next frame. It keeps its last value when the target is dropped.
    Dist_Control = enmy_dist >= Stopping_Value;
    if (enmy_dist > 5.0f) {
        set_anim(true, false);
        if (Dist_Control) {
            forward_move(speed);
            transform().turn_toward(target->transform().position(), 40.0f * delta_time());
        }
    } else if (enmy_dist > 3.0f) {
        Attack_();
        log("Attack");
    }
    // 3 m or closer: no animation change and no strike.
}

// Both must be cleared together: update scans only while attack_enemy is false, and scan accepts a
// find only while enemy is empty. The health display is hidden by the next update.
void floating_clan::drop_target() {
    attack_enemy = false;
    enemy.reset();
}

void floating_clan::power(float damage) {
    health = health - damage;
    // With a maximum of 100, a first hit of 30 sets the fill to 0.7. maxhealth is 0 until start
    // has run, so the division needs start first.
    if (healthbar) healthbar->set_fill(health / maxhealth);
}

void floating_clan::take_damage(float amount, const GameObject* /*source*/) { power(amount); }

void floating_clan::With_player() {
    IsWith_Player = true;
    if (GameObject* b = Follow_Btn.get()) b->set_active(false);
}

void floating_clan::Follow_Player() {
    // Hovering and striking leave the body fully frozen, so the freeze has to be lifted before the
    // move is requested.
    if (rig) rig->set_constraints(Freeze::None);
    forward_move(1.0f);
    if (GameObject* p = Player.get())
        transform().turn_toward(p->transform().position(), 40.0f * delta_time());
    set_anim(true, false);
}

void floating_clan::Idle_Mermid() {
    if (rig) rig->set_constraints(Freeze::All);
    set_anim(false, false);
}

void floating_clan::Attack_() {
    GameObject* target = enemy.get();
    if (!target) return;
    if (rig) rig->set_constraints(Freeze::All);
    transform().turn_toward(target->transform().position(), delta_time() * rotation);
    set_anim(false, true);

    Damageable* ground = find_damageable(*target, DamageKind::GroundEnemy);
    Damageable* flying = find_damageable(*target, DamageKind::FlyingEnemy);
    // The cooldown starts even if the target offers neither kind of Damageable, and it carries
    // over to the next target.
    if (Fire_Rate) {
        // A target that is both kinds takes both; the cooldown is the ally's, not the target's.
        if (ground) ground->take_damage(Attack_power, &game_object());
        if (flying) flying->take_damage(Attack_power, &game_object());
        start_routine(Waitforfire());
        Fire_Rate = false;
    }
    // Single precision here: a target bar at exactly 0.15f is given up.
    const Image* ground_bar = ground ? ground->health_bar() : nullptr;
    // Checked on every call, after any strike, so a target whose bar this strike or someone else
    // has emptied is let go at once. The early return is there because enemy is already cleared.
    if (ground_bar && ground_bar->fill() <= 0.15f) {
        drop_target();
        return;
    }
    const Image* flying_bar = flying ? flying->health_bar() : nullptr;
    if (flying_bar && flying_bar->fill() <= 0.15f) drop_target();
}

// Turns before it moves, so the step follows the new heading, unlike Follow_Player. It does not
// lift a freeze left by Idle_Mermid or Attack_.
void floating_clan::Idle() {
    const GameObject* wp = waypoint_at(Way_Points, way);
    if (!wp) return;
    const Vec3 target = wp->transform().position();
    transform().turn_toward(target, delta_time() * rotation);
    forward_move(speed);
    if (approach_waypoint({2.0f, 5.0f, 1.0f}, transform().position(), target, Dis, speed,
                          stoping_speed * delta_time())) {
        way = pick_waypoint(world().random(), Way_Points);
        start_routine(Way_can());
    }
}

// Idle can start this again in each frame in which approach_waypoint reports true, so runs may
// overlap; can_way_p is the latch they share.
Routine floating_clan::Way_can() {
    return hold_waypoint_latch(can_way_p, way, Way_Points, world().random());
}

Routine floating_clan::Waitforfire() { return rearm_after(Fire_Rate, 1.0); }

// v is in metres per second: 4 m/s at 60 frames per second asks for a step of about 0.067 m. The
// step follows the ally's own forward axis, so a pitched ally climbs or dives.
void floating_clan::forward_move(float v) {
    if (!rig) return;
    // From the transform, which a teleport by code has already moved, not the body's last pose.
    rig->move_position(transform().position() + transform().forward() * v * delta_time());
}

// Writes both flags each time, so no flag from the previous state lingers.
void floating_clan::set_anim(bool fly, bool attack) {
    if (Animator* a = Mermid_Anim.get()) {
        a->set_bool("Fly", fly);
        a->set_bool("Attack", attack);
    }
}

void floating_clan::describe(TypeBuilder<floating_clan>& t) {
    t.field("Way_Points", &floating_clan::Way_Points);
    t.field("speed", &floating_clan::speed);
    t.field("rig", &floating_clan::rig);
    t.field("Player", &floating_clan::Player);
    t.field("way", &floating_clan::way);
    t.field("can_way_p", &floating_clan::can_way_p);
    t.field("Dis", &floating_clan::Dis);
    t.field("rotation", &floating_clan::rotation);
    t.field("orignalspeed", &floating_clan::orignalspeed);
    t.field("stoping_speed", &floating_clan::stoping_speed);
    t.field("speed_cntrl", &floating_clan::speed_cntrl);
    t.field("healthbar", &floating_clan::healthbar, Field::Required);
    t.field("canvas", &floating_clan::canvas, Field::Required);
    t.field("Ray_rotater", &floating_clan::Ray_rotater);
    t.field("Mermid_Anim", &floating_clan::Mermid_Anim);
    t.field("health", &floating_clan::health);
    t.field("Dist_Control", &floating_clan::Dist_Control);
    t.field("Stopping_Value", &floating_clan::Stopping_Value);
    t.field("distance_for_enemy", &floating_clan::distance_for_enemy);
    // Registered names are case-sensitive here: strikes use Attack_power and Fire_Rate, while
    // attack_power and firerate are separate fields that do not affect them.
    t.field("Attack_power", &floating_clan::Attack_power);
    t.field("enmy_dist", &floating_clan::enmy_dist);
    t.field("Distance", &floating_clan::Distance);
    t.field("attack_enemy", &floating_clan::attack_enemy);
    t.field("IsWith_Player", &floating_clan::IsWith_Player);
    t.field("Fire_Rate", &floating_clan::Fire_Rate);
    t.field("enemy", &floating_clan::enemy);
    t.field("Follow_Btn", &floating_clan::Follow_Btn);
    t.field("firerate", &floating_clan::firerate);
    t.field("Enemy_insight", &floating_clan::Enemy_insight);
    t.field("attack_power", &floating_clan::attack_power);
    t.field("Alive_bool", &floating_clan::Alive_bool);
    t.field("point", &floating_clan::point);

    t.op("power", &floating_clan::power);
    t.op("With_player", &floating_clan::With_player);
    t.op("Follow_Player", &floating_clan::Follow_Player);
    t.op("Idle_Mermid", &floating_clan::Idle_Mermid);
    t.op("Attack_", &floating_clan::Attack_);
    t.op("Idle", &floating_clan::Idle);
    t.op("Way_can", &floating_clan::Way_can);

    // The code tolerates a missing component by skipping its work, so without a DamageManager an
    // emptied bar would never lead to Dead.
    t.needs<Rigidbody>("Rigidbody");
    t.needs<Animator>("Animator");
    t.needs<DamageManager>("DamageManager");
}

}  // namespace sk::game
