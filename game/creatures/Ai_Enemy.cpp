#include "game/creatures/Ai_Enemy.h"

#include <string>

#include "game/creatures/CreatureKit.h"
#include "game/creatures/DamageManager.h"
#include "game/state/Tags.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"

namespace sk::game {

namespace {

// Rotation of a scan emitter about its own vertical axis, per frame (not scaled by time).
const Quat kScanTurn = quat_from_euler_deg({0.0f, 20.0f, 0.0f});

}  // namespace

void Ai_Enemy::start() {
    firerate = true;
    maxhealth = health;
    if (auto* clips = this->clips()) {
        // Layers keep the four clips apart when the renderer blends them.
        const AnimClip* order[] = {&idleamin, &runanimation, &attackanimation, &WalkAnimation};
        int layer = 14;
        for (const AnimClip* c : order) {
            clips->set_layer(*c, layer++);
            clips->set_looping(*c, true);
        }
    }
    player = world().find_with_tag(tags::player);
    rig = get_component<Rigidbody>();
}

void Ai_Enemy::update() {
    Rigidbody* player_body = player ? player->get_component<Rigidbody>() : nullptr;

    // 1, 2. Whatever froze the player in place is undone while this enemy is healthy and more
    // than 3 m off, or once it is nearly dead. distance is last frame's.
    if (healthbar && player_body) {
        const double fill = healthbar->fill();
        if (distance > 3.0f && fill > 0.2) player_body->set_frozen(Freeze::Position, false);
        if (fill < 0.2) player_body->set_frozen(Freeze::Position, false);
    }

    // 3, 4. Scan: every emitter turns 20 degrees a frame, 40 while no target is held.
    for (const ObjRef& e : Ray_rotater)
        if (e) e->transform().rotate_local(kScanTurn);
    if (!Enemy_insight && !Ray_rotater.empty()) {
        for (const ObjRef& e : Ray_rotater) {
            if (!e) continue;
            e->transform().rotate_local(kScanTurn);
            // Later emitters still cast (and fill `hit`) but cannot replace the target.
            if (Physics::raycast(world(), e->transform().position(), e->transform().forward(),
                                 attack_Enemy_dist, hit) &&
                hit.object->compare_tag(tags::partner) && !Enemy) {
                Enemy = hit.object;
                Enemy_insight = true;
            }
        }
    }

    // 5. A nearly empty bar zeroes health (single precision, unlike the tests above); the bar
    // stays as it is until the next hit or the death step.
    if (healthbar && healthbar->fill() <= 0.2f) health = 0.0f;

    // 6.
    if (player) distance = sk::distance(transform().position(), player->transform().position());

    // 7. The first case that applies.
    if (healthbar && static_cast<double>(healthbar->fill()) <= 0.15) {
        healthbar->set_fill(0.0f);
        health = 0.0f;
        if (auto* dm = get_component<DamageManager>()) dm->Dead(0);
        show_canvas(canvas, false);
    } else if (Enemy_insight) {
        if (!partner_fight()) return;
    } else if (distance > 10.0f) {
        idle();
        show_canvas(canvas, true);
    } else if (distance > 5.0f) {
        Chase();
    } else if (distance < 5.0f) {
        Attack();
        show_canvas(canvas, true);
        if (rig) rig->set_constraints(Freeze::All);
    }
    // Exactly 5 m: nothing.

    // 8. Speed recovery.
    recover_speed(speed, speed_cntrl, orignalspeed, stoping_speed * delta_time(), 0.6f);
}

bool Ai_Enemy::partner_fight() {
    GameObject* target = Enemy.get();
    if (target) Dist_1 = sk::distance(transform().position(), target->transform().position());
    if (can_attack) return true;
    // A target destroyed since an earlier frame has no position left to run to or strike at:
    // the loss check that drops it comes first.
    if (!target) {
        drop_target();
        return true;
    }
    if (Dist_1 >= attack_Enemy_dist) {
        drop_target();
        return true;
    }

    const Vec3 target_pos = target->transform().position();
    if (static_cast<double>(Dist_1) > 3.6) {
        if (auto* clips = this->clips()) clips->cross_fade(runanimation, 0.5f);
        if (auto* agent = this->agent()) agent->set_destination(target_pos);
        show_canvas(canvas, false);
    } else if (Dist_1 < 3.5f) {
        show_canvas(canvas, true);
        if (auto* clips = this->clips()) clips->cross_fade(attackanimation, 0.3f);
        transform().turn_toward(target_pos, 3.0f * delta_time());
        if (firerate) {
            if (Damageable* partner = find_damageable(*target, DamageKind::Partner)) {
                partner->take_damage(attack_power, &game_object());
            } else if (Damageable* p = find_damageable(*target, DamageKind::Player)) {
                log("1");
                p->take_damage(attack_power, &game_object());
            } else {
                // Nothing to damage: no cooldown, and the rest of this frame's step is skipped.
                return false;
            }
            start_routine(Waitforfire());
            firerate = false;
        }
    }
    // From 3.5 to 3.6 m: hold.

    // 5. Loss checks. A deactivated partner still exists and is judged by its bar.
    if (const Damageable* partner = find_damageable(*target, DamageKind::Partner)) {
        const Image* bar = partner->health_bar();
        if (bar && static_cast<double>(bar->fill()) <= 0.06) drop_target();
    }
    return true;
}

void Ai_Enemy::drop_target() {
    show_canvas(canvas, true);
    Enemy_insight = false;
    Enemy.reset();
}

void Ai_Enemy::Chase() {
    auto* agent = this->agent();
    if (agent) agent->resume();
    if (auto* clips = this->clips()) clips->cross_fade(runanimation, 0.5f);
    if (!player) return;
    const Vec3 target = player->transform().position();
    transform().turn_toward(target, 3.0f * delta_time());
    if (agent) agent->set_destination(target);
}

void Ai_Enemy::Attack() {
    if (player) transform().turn_toward(player->transform().position(), 3.0f * delta_time());
    if (auto* clips = this->clips()) clips->cross_fade(attackanimation, 0.5f);
    if (!point) return;
    if (!Physics::raycast(world(), point->transform().position(), point->transform().forward(),
                          40.0f, hit))
        return;
    GameObject* struck = hit.object.get();
    if (struck->compare_tag(tags::player)) {
        if (!firerate) return;
        log("2");
        Damageable* p = find_damageable(*struck, DamageKind::Player);
        if (!p) return;
        p->take_damage(attack_power, &game_object());
    } else if (struck->compare_tag(tags::partner) && firerate) {
        Damageable* partner = find_damageable(*struck, DamageKind::Partner);
        if (!partner) return;
        partner->take_damage(attack_power, &game_object());
    } else {
        return;
    }
    start_routine(Waitforfire());
    firerate = false;
}

void Ai_Enemy::idle() {
    const GameObject* waypoint = waypoint_at(Way_Points, way);
    if (!waypoint) return;
    const Vec3 target = waypoint->transform().position();
    transform().turn_toward(target, rotation * delta_time());
    if (rig) rig->move_position(rig->position() + transform().forward() * speed * delta_time());
    if (auto* clips = this->clips()) clips->cross_fade(WalkAnimation, 0.5f);
    if (auto* agent = this->agent()) agent->set_destination(target);
    // Every frame spent near the waypoint draws again; the same index may come back.
    if (approach_waypoint({3.0f, 0.5f, 2.0f}, transform().position(), target, Dis, speed,
                          stoping_speed * delta_time())) {
        way = pick_waypoint(world().random(), Way_Points);
        start_routine(way_can());
    }
}

Routine Ai_Enemy::way_can() {
    return hold_waypoint_latch(can_way_p, way, Way_Points, world().random());
}

ClipPlayer* Ai_Enemy::clips() {
    if (!clips_) clips_ = get_component<ClipPlayer>();
    return clips_.get();
}

NavAgent* Ai_Enemy::agent() {
    if (!agent_) agent_ = get_component<NavAgent>();
    return agent_.get();
}

Routine Ai_Enemy::Waitforfire() {
    const auto* clips = this->clips();
    return rearm_after(firerate, clips ? clips->length(attackanimation) : 0.0f);
}

void Ai_Enemy::power(float damage) {
    // The number shown is a fresh draw from the reversed range, never the damage itself.
    const int shown = world().random().range(0, -4);
    if (manager) manager->add(std::to_string(shown), text_instantiate, "default");
    health = health - damage;
    // The bar's clamp shows negative health as empty.
    if (healthbar) healthbar->set_fill(health / maxhealth);
}

void Ai_Enemy::take_damage(float amount, const GameObject* /*source*/) { power(amount); }

void Ai_Enemy::set_waypoints(std::vector<ObjRef> points) {
    // Patrol indexes this list; an empty one would leave the enemy nothing to walk to.
    if (points.empty()) throw LoadError("needs at least one waypoint");
    Way_Points = std::move(points);
}

void Ai_Enemy::describe(TypeBuilder<Ai_Enemy>& t) {
    t.field("manager", &Ai_Enemy::manager, Field::Required);
    t.field("text_instantiate", &Ai_Enemy::text_instantiate, Field::Required);
    t.property<std::vector<ObjRef>>("Way_Points", &Ai_Enemy::waypoints, &Ai_Enemy::set_waypoints,
                                    Field::Required);
    t.field("way", &Ai_Enemy::way);
    t.field("can_way_p", &Ai_Enemy::can_way_p);
    t.field("Dis", &Ai_Enemy::Dis);
    t.field("stoping_speed", &Ai_Enemy::stoping_speed);
    t.field("rotation", &Ai_Enemy::rotation);
    t.field("speed_cntrl", &Ai_Enemy::speed_cntrl);
    t.field("orignalspeed", &Ai_Enemy::orignalspeed);
    t.field("healthbar", &Ai_Enemy::healthbar, Field::Required);
    t.field("rig", &Ai_Enemy::rig);
    t.field("player", &Ai_Enemy::player);
    t.field("canvas", &Ai_Enemy::canvas, Field::Required);
    t.field("distance", &Ai_Enemy::distance);
    t.field("Dist_1", &Ai_Enemy::Dist_1);
    t.field("speed", &Ai_Enemy::speed);
    t.field("point", &Ai_Enemy::point, Field::Required);
    t.field("Ray_rotater", &Ai_Enemy::Ray_rotater);
    t.field("idleamin", &Ai_Enemy::idleamin, Field::Required);
    t.field("runanimation", &Ai_Enemy::runanimation, Field::Required);
    t.field("attackanimation", &Ai_Enemy::attackanimation, Field::Required);
    t.field("WalkAnimation", &Ai_Enemy::WalkAnimation, Field::Required);
    t.field("firerate", &Ai_Enemy::firerate);
    t.field("Enemy_insight", &Ai_Enemy::Enemy_insight);
    t.field("health", &Ai_Enemy::health);
    t.field("Enemy", &Ai_Enemy::Enemy);
    t.field("attack_Enemy_dist", &Ai_Enemy::attack_Enemy_dist);
    t.field("attack_power", &Ai_Enemy::attack_power);
    t.field("can_attack", &Ai_Enemy::can_attack);

    t.op("power", &Ai_Enemy::power);
    t.op("Chase", &Ai_Enemy::Chase);
    t.op("Attack", &Ai_Enemy::Attack);
    t.op("idle", &Ai_Enemy::idle);
    t.op("way_can", &Ai_Enemy::way_can);

    t.needs<Rigidbody>("Rigidbody");
    t.needs<NavAgent>("NavAgent");
    t.needs<ClipPlayer>("ClipPlayer");
    t.needs<DamageManager>("DamageManager");
}

}  // namespace sk::game
