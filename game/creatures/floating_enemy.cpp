#include "game/creatures/floating_enemy.h"

#include "game/creatures/CreatureKit.h"
#include "game/creatures/DamageManager.h"
#include "game/state/Tags.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace sk::game {

void floating_enemy::start() {
    firerate = true;
    maxhealth = health;
    clips_ = get_component<ClipPlayer>();
    if (clips_) {
        clips_->set_layer(idleamin, 14);
        clips_->set_layer(runanimation, 15);
        clips_->set_layer(attackanimation, 16);
        clips_->set_looping(idleamin, true);
        clips_->set_looping(runanimation, true);
        clips_->set_looping(attackanimation, true);
    }
    Player = world().find_with_tag(tags::player);
    rig = get_component<Rigidbody>();
}

void floating_enemy::update() {
    // 1. The emitters turn also while a target is held, and by 20 degrees only.
    static const Quat kTurn = quat_from_euler_deg({0.0f, 20.0f, 0.0f});
    for (const ObjRef& e : Ray_rotater)
        if (e) e->transform().rotate_local(kTurn);

    // 2. Scan for the partner; the first emitter in array order to see one takes it.
    if (!Enemy_insight && !Ray_rotater.empty()) {
        for (const ObjRef& e : Ray_rotater) {
            if (!e) continue;
            const Transform& t = e->transform();
            if (Physics::raycast(world(), t.position(), t.forward(), attack_Enemy_dist, hit) &&
                hit.object->compare_tag(tags::partner) && !Enemy) {
                Enemy = hit.object;
                Enemy_insight = true;
            }
        }
    }

    // 3. A bar this low zeroes health but is itself left as it is.
    const float fill = healthbar ? healthbar->fill() : 1.0f;
    if (fill <= 0.2f) health = 0.0f;

    // 4. A flyer without a player keeps the last distance it measured.
    if (Player) distance = sk::distance(transform().position(), Player->transform().position());

    // 5. The first case that applies. Dist_Control is updated only after the last three, so
    // Attack always sees the value of the previous frame.
    bool update_dist_control = false;
    if (static_cast<double>(fill) <= 0.15) {
        // The emptied bar is what the level script takes as a dead flyer; canvas stays as it is.
        if (healthbar) healthbar->set_fill(0.0f);
        if (auto* dm = get_component<DamageManager>()) dm->Dead(0);
    } else if (Enemy_insight) {
        partner_fight();
    } else if (distance > 30.0f) {
        idle();
        show_canvas(canvas, false);
    } else if (distance >= 20.0f) {
        // Hold.
    } else if (distance > 10.0f) {
        Chase();
        show_canvas(canvas, true);
        update_dist_control = true;
    } else if (distance > 3.0f) {
        Attack();
        update_dist_control = true;
    } else {
        update_dist_control = true;
    }
    if (update_dist_control) Dist_Control = distance >= Stopping_Value;

    // 7. Speed recovery, after every case.
    recover_speed(speed, speed_cntrl, orignalspeed, stoping_speed * delta_time(), 0.4f);
}

void floating_enemy::partner_fight() {
    // A partner that has died (deactivated by its corpse swap) or is being destroyed is let go,
    // so the flyer does not stay engaged with a corpse for the rest of the level; otherwise only
    // distance would end the fight.
    if (!Enemy || !Enemy->active_in_hierarchy() || Enemy->is_destroying()) {
        drop_target();
        return;
    }
    Dist_1 = sk::distance(transform().position(), Enemy->transform().position());
    if (Dist_1 >= attack_Enemy_dist) {
        drop_target();
        return;
    }
    if (Dist_1 > 4.0f) {
        advance(3.0f);
        turn_toward(*Enemy, 3.0f);
        cross_fade(runanimation, 0.5f);
        show_canvas(canvas, false);
    } else if (Dist_1 < 3.5f) {
        show_canvas(canvas, true);
        cross_fade(attackanimation, 0.3f);
        turn_toward(*Enemy, 3.0f);
        // The strike runs its cooldown but deals the partner no damage.
        if (firerate) {
            start_routine(Waitforfire());
            firerate = false;
        }
    }
}

void floating_enemy::drop_target() {
    show_canvas(canvas, false);
    Enemy_insight = false;
    Enemy = nullptr;
}

void floating_enemy::Chase() {
    advance(3.0f);
    if (Player) turn_toward(*Player, rotation);
    cross_fade(runanimation, 0.5f);
    log("chase");
}

void floating_enemy::Attack() {
    if (Dist_Control) advance(3.0f);
    if (Player) turn_toward(*Player, 3.0f);
    cross_fade(attackanimation, 0.5f);
    log("attack");

    if (!point) return;
    const Transform& p = point->transform();
    if (!Physics::raycast(world(), p.position(), p.forward(), 30.0f, hit) ||
        !hit.object->compare_tag(tags::player))
        return;
    // Every frame the ray finds the player, cooldown or not: a steady stream of fire.
    invoke(&floating_enemy::floating_dragon_fire_effect, 0.2);
    if (firerate) {
        if (Damageable* target = find_damageable(*hit.object, DamageKind::Player))
            target->take_damage(attack_power, &game_object());
        start_routine(Waitforfire());
        firerate = false;
    }
}

void floating_enemy::floating_dragon_fire_effect() {
    if (!fire_point) return;
    const Transform& f = fire_point->transform();
    GameObject* fire = world().spawn(fireTemplate, f.position(), f.rotation());
    if (!fire) return;
    if (auto* body = fire->get_component<Rigidbody>()) body->set_velocity(f.forward() * 1.0f);
    world().destroy(fire, 1.1);
}

void floating_enemy::idle() {
    const GameObject* waypoint = waypoint_at(Way_Points, way);
    if (!waypoint) return;
    const Vec3 target = waypoint->transform().position();
    transform().turn_toward(target, rotation * delta_time());
    advance(speed);
    // Repeats in every frame spent near the waypoint; the same index may come again.
    if (approach_waypoint({10.0f, 2.0f, 2.0f}, transform().position(), target, Dis, speed,
                          stoping_speed * delta_time())) {
        way = pick_waypoint(world().random(), Way_Points);
        start_routine(way_can());
    }
}

Routine floating_enemy::way_can() {
    return hold_waypoint_latch(can_way_p, way, Way_Points, world().random());
}

Routine floating_enemy::Waitforfire() {
    return rearm_after(firerate, clips_ ? clips_->length(attackanimation) : 0.0f);
}

void floating_enemy::power(float damage) {
    health = health - damage;
    if (healthbar) healthbar->set_fill(health / maxhealth);
}

void floating_enemy::take_damage(float amount, const GameObject* /*source*/) { power(amount); }

void floating_enemy::advance(float v) {
    if (rig) rig->move_position(rig->position() + transform().forward() * v * delta_time());
}

void floating_enemy::turn_toward(const GameObject& target, float rate) {
    transform().turn_toward(target.transform().position(), rate * delta_time());
}

void floating_enemy::cross_fade(const AnimClip& clip, float seconds) {
    if (clips_) clips_->cross_fade(clip, seconds);
}

void floating_enemy::set_waypoints(std::vector<ObjRef> points) {
    // The cruise indexes this list; an empty one would leave the flyer nowhere to go.
    if (points.empty()) throw LoadError("needs at least one waypoint");
    Way_Points = std::move(points);
}

void floating_enemy::describe(TypeBuilder<floating_enemy>& t) {
    t.property<std::vector<ObjRef>>("Way_Points", &floating_enemy::waypoints,
                                    &floating_enemy::set_waypoints, Field::Required);
    t.field("speed", &floating_enemy::speed);
    t.field("rig", &floating_enemy::rig);
    t.field("Player", &floating_enemy::Player);
    t.field("way", &floating_enemy::way);
    t.field("can_way_p", &floating_enemy::can_way_p);
    t.field("Dis", &floating_enemy::Dis);
    t.field("rotation", &floating_enemy::rotation);
    t.field("orignalspeed", &floating_enemy::orignalspeed);
    t.field("stoping_speed", &floating_enemy::stoping_speed);
    t.field("speed_cntrl", &floating_enemy::speed_cntrl);
    t.field("healthbar", &floating_enemy::healthbar, Field::Required);
    t.field("canvas", &floating_enemy::canvas, Field::Required);
    t.field("distance", &floating_enemy::distance);
    t.field("Dist_1", &floating_enemy::Dist_1);
    t.field("point", &floating_enemy::point, Field::Required);
    t.field("Ray_rotater", &floating_enemy::Ray_rotater);
    t.field("idleamin", &floating_enemy::idleamin, Field::Required);
    t.field("runanimation", &floating_enemy::runanimation, Field::Required);
    t.field("attackanimation", &floating_enemy::attackanimation, Field::Required);
    t.field("firerate", &floating_enemy::firerate);
    t.field("Enemy_insight", &floating_enemy::Enemy_insight);
    t.field("health", &floating_enemy::health);
    t.field("Enemy", &floating_enemy::Enemy);
    t.field("attack_Enemy_dist", &floating_enemy::attack_Enemy_dist);
    t.field("attack_power", &floating_enemy::attack_power);
    t.field("Fire_Float", &floating_enemy::Fire_Float);
    t.field("Electric_Float", &floating_enemy::Electric_Float);
    t.field("Dist_Control", &floating_enemy::Dist_Control);
    t.field("Stopping_Value", &floating_enemy::Stopping_Value);
    t.field("fire_point", &floating_enemy::fire_point, Field::Required);
    t.field("fireTemplate", &floating_enemy::fireTemplate, Field::Required);

    t.op("power", &floating_enemy::power);
    t.op("Chase", &floating_enemy::Chase);
    t.op("Attack", &floating_enemy::Attack);
    t.op("idle", &floating_enemy::idle);
    t.op("way_can", &floating_enemy::way_can);
    t.op("floating_dragon_fire_effect", &floating_enemy::floating_dragon_fire_effect);

    t.needs<Rigidbody>("Rigidbody");
    t.needs<ClipPlayer>("ClipPlayer");
    t.needs<DamageManager>("DamageManager");
}

}  // namespace sk::game
