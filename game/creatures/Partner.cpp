#include "game/creatures/Partner.h"

#include "game/creatures/CreatureKit.h"
#include "game/creatures/DamageManager.h"
#include "game/state/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace sk::game {

namespace {

// Rotation of a scan emitter about its own vertical axis, per frame (not scaled by time).
const Quat kScanTurn = quat_from_euler_deg({0.0f, 30.0f, 0.0f});

}  // namespace

bool Partner::is_player = false;

void Partner::start() {
    Maxhealth = Health;
    Agent = get_component<NavAgent>();
    Player = world().find_with_tag(tags::player);
    Anim = get_component<Animator>();
}

void Partner::update() {
    // 1. The radar turns whatever happens next.
    for (const ObjRef& e : Ray_rotater)
        if (e) e->transform().rotate_local(kScanTurn);

    // 2. Search; the first emitter in order that touches a ground enemy wins the frame.
    if (!attack_enemy) {
        for (const ObjRef& e : Ray_rotater) {
            if (!e) continue;
            RaycastHit h;
            if (!Physics::raycast(world(), e->transform().position(), e->transform().forward(),
                                  distance_for_enemy, h))
                continue;
            Ray_Hit = h;
            if (h.object->compare_tag(tags::enemy) && !enemy) {
                enemy = h.object;
                attack_enemy = true;
            }
        }
    }

    // 3. Death is decided on the fill alone, in double precision: a fill of exactly 0.05f lies
    // just above 0.05 and lives. Without a corpse template Dead does nothing and this repeats.
    if (Phealthbar && static_cast<double>(Phealthbar->fill()) <= 0.05) {
        if (auto* dm = get_component<DamageManager>()) dm->Dead(0);
        return;
    }

    // 4. Not engaged: follow or wait. Engagement wins over following.
    if (!attack_enemy) {
        if (IsWith_Player) {
            show_canvas(Canvas, true);
            // No player in the scene: nothing to walk to.
            if (!Player) {
                Idle_Ant();
                return;
            }
            Distance = sk::distance(transform().position(), Player->transform().position());
            if (Agent) Agent->speed = Distance > 6.0f ? 5.0f : 2.0f;
            if (Distance >= 5.0f) {
                Follow_Player();
            } else {
                Idle_Ant();
            }
        } else {
            Idle_Ant();
        }
        return;
    }

    // 5. Engaged. A target destroyed by someone else is given up as if out of reach.
    GameObject* target = enemy.get();
    if (!target) {
        drop_target();
        return;
    }
    enmy_dist = sk::distance(transform().position(), target->transform().position());
    if (enmy_dist >= distance_for_enemy) {
        drop_target();
    } else if (enmy_dist > 3.4f) {
        show_canvas(Canvas, false);
        set_bool("run", true);
        set_bool("down", false);
        // The speed is whatever following last set.
        if (Agent) Agent->set_destination(target->transform().position());
    } else {
        show_canvas(Canvas, true);
        Attack_();
    }
}

void Partner::Power(float damage) {
    Health = Health - damage;
    if (Phealthbar) Phealthbar->set_fill(Health / Maxhealth);
}

void Partner::take_damage(float amount, const GameObject* /*source*/) { Power(amount); }

void Partner::with_player(bool anim) { IsWith_Player = anim; }

void Partner::with_player() { is_player = true; }

void Partner::Follow_Player() {
    set_bool("run", true);
    set_bool("attack", false);
    if (Agent && Player) Agent->set_destination(Player->transform().position());
}

void Partner::Idle_Ant() {
    set_bool("attack", false);
    set_bool("run", false);
}

void Partner::Attack_() {
    GameObject* target = enemy.get();
    if (target) transform().turn_toward(target->transform().position(), 2.0f * delta_time());
    set_bool("attack", true);
    set_bool("run", false);
    if (!target || !target->compare_tag(tags::enemy)) return;

    // The cooldown belongs to the partner: the first strike of an engagement lands at once.
    Damageable* ground = find_damageable(*target, DamageKind::GroundEnemy);
    if (Fire_Rate) {
        // A target that is no ground enemy takes nothing, but the cooldown starts.
        if (ground) ground->take_damage(Attack_power, &game_object());
        start_routine(Waitforfire());
        Fire_Rate = false;
    }
    // Double precision: a bar showing exactly 0.1f is slightly above 0.1 and still fought.
    const Image* bar = ground ? ground->health_bar() : nullptr;
    if (bar && static_cast<double>(bar->fill()) <= 0.1) drop_target();
}

Routine Partner::Waitforfire() { return rearm_after(Fire_Rate, 3.0); }

void Partner::drop_target() {
    attack_enemy = false;
    enemy.reset();
}

void Partner::set_bool(const char* name, bool value) {
    if (Anim) Anim->set_bool(name, value);
}

void Partner::describe(TypeBuilder<Partner>& t) {
    t.field("enemy", &Partner::enemy);
    t.field("Distance", &Partner::Distance);
    t.field("enmy_dist", &Partner::enmy_dist);
    t.field("Anim", &Partner::Anim);
    t.field("Fire_Rate", &Partner::Fire_Rate);
    t.field("IsWith_Player", &Partner::IsWith_Player);
    t.field("attack_enemy", &Partner::attack_enemy);
    t.field("Canvas", &Partner::Canvas);
    t.field("Attack_power", &Partner::Attack_power);
    t.field("distance_for_enemy", &Partner::distance_for_enemy);
    t.field("Phealthbar", &Partner::Phealthbar);
    t.field("Health", &Partner::Health);
    t.field("Maxhealth", &Partner::Maxhealth);
    t.field("localSpeed", &Partner::localSpeed);
    t.field("Ray_rotater", &Partner::Ray_rotater);
    t.static_field("is_player", &Partner::is_player, false);

    t.op("Power", &Partner::Power);
    t.op("with_player", static_cast<void (Partner::*)(bool)>(&Partner::with_player));
    t.op("with_player", static_cast<void (Partner::*)()>(&Partner::with_player));
    t.op("Follow_Player", &Partner::Follow_Player);
    t.op("Idle_Ant", &Partner::Idle_Ant);
    t.op("Attack_", &Partner::Attack_);
}

}  // namespace sk::game
