/*
 * Runs a creature that fights the player at close range and a partner picked out by its turning
 * scan rays. Each update measures the distance to the player, turns and casts the rays, checks the
 * bar for death, then takes one branch: the partner fight while a partner is held, otherwise
 * roaming beyond 8 m or facing the player nearer in. Incoming damage only lowers health and
 * redraws the bar; a later update reads that bar and decides on death. Strikes on player and
 * partner share one cooldown flag, firerate.
 */
#include "game/creatures/Enemy_random.h"

#include "game/creatures/CreatureKit.h"
#include "game/creatures/DamageManager.h"
#include "game/creatures/Wander_Bot.h"
#include "game/state/Tags.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"

namespace sk::game {

void Enemy_random::start() {
    Player_attack = false;
    // The starting health becomes the full bar, so this must run before the first hit: from 50, a
    // hit of 20 leaves 30 / 50 = 0.6.
    maxhealth = health;
    if (ClipPlayer* c = anim.get()) {
        c->set_layer(idle, 14);
        c->set_layer(move, 15);
        c->set_layer(attack, 16);
        c->set_looping(idle, true);
        c->set_looping(move, true);
        c->set_looping(attack, true);
    }
    rig = get_component<Rigidbody>();
    if (healthbar) healthbar->set_fill(1.0f);
    Player = world().find_with_tag(tags::player);
    firerate = true;
    show_canvas(canvas, false);
}

void Enemy_random::update() {
    // 1.
    if (GameObject* p = Player.get())
        Distance = distance(transform().position(), p->transform().position());

    // 2. A fixed angle per frame.
    static const Quat kTurn = quat_from_euler_deg({0.0f, 20.0f, 0.0f});
    // Turns in every state, before the scan, so an emitter completes a circle in 18 frames
    // whatever the frame rate.
    for (const ObjRef& e : Ray_rotater)
        if (GameObject* emitter = e.get()) emitter->transform().rotate_local(kTurn);

    // 3. Player_attack still holds last frame's value: the scan pauses while the player is near.
    if (!Enemy_insight && !Player_attack) {
        // The loop does not stop at a find: later emitters still cast and overwrite hit, but the
        // test on Enemy_ keeps the first partner.
        for (const ObjRef& e : Ray_rotater) {
            GameObject* emitter = e.get();
            if (!emitter) continue;
            const Transform& t = emitter->transform();
            if (!Physics::raycast(world(), t.position(), t.forward(), attack_Enemy_dist, hit))
                continue;
            GameObject* o = hit.game_object();
            if (o && o->compare_tag(tags::partner) && !Enemy_) {
                Enemy_ = o;
                Enemy_insight = true;
            }
        }
    }

    // 4. 0.1f lies just above 0.1, so a bar at exactly 0.1f is still alive. The bar stays.
    if (healthbar && static_cast<double>(healthbar->fill()) <= 0.1) {
        // Comes before both fights, so a creature with an empty bar does not strike again. Without
        // a corpse template Dead changes nothing, and this branch is taken again next frame.
        if (auto* dm = get_component<DamageManager>()) dm->Dead(0);
        return;
    }

    // 5.
    if (Enemy_insight) {
        // A held partner outranks the player: however near the player is, the steps below wait
        // until the target is dropped.
        partner_fight();
        return;
    }

    // 6.
    if (Distance > 8.0f) {
        // Lets the partner scan run again from the next frame.
        Player_attack = false;
        show_canvas(canvas, false);
        // Enabled here and never disabled: it keeps re-targeting in every later state.
        if (auto* bot = get_component<Wander_Bot>()) bot->set_enabled(true);
        cross_fade(move, 0.5f);
    } else {
        // At exactly 8 m the player already counts as near. At 7 m the creature chases, at 5 m it
        // does neither, at 3 m it strikes.
        Player_attack = true;
        if (Distance > 6.0f) {
            Chase();
        } else if (Distance < 4.0f) {
            Attacked();
            show_canvas(canvas, true);
        }
        // From 4 to 6 m the agent keeps whatever Chase or Attacked left it doing.
    }
}

void Enemy_random::partner_fight() {
    GameObject* target = Enemy_.get();
    // A destroyed partner: the loss check would drop it; nothing can be measured to it.
    if (!target) {
        drop_target();
        return;
    }
    Dist_1 = distance(transform().position(), target->transform().position());
    // With can_attack set, the target is measured but neither followed, struck nor dropped for
    // distance or a low bar; only its destruction releases it.
    if (can_attack) return;
    // The scan ray's length is also the leash: a partner is dropped once it is as far away as the
    // rays could reach.
    if (Dist_1 >= attack_Enemy_dist) {
        drop_target();
        return;
    }
    // From 3.5 to 3.6 m neither branch runs, so the clip and destination stay as they were, but
    // the loss check below still does.
    if (static_cast<double>(Dist_1) > 3.6) {
        log("Dist_1 > 3");
        cross_fade(move, 0.5f);
        if (NavAgent* a = agent()) a->set_destination(target->transform().position());
        show_canvas(canvas, false);
    } else if (Dist_1 < 3.5f) {
        log("Attack <3.5");
        show_canvas(canvas, true);
        cross_fade(attack, 0.3f);
        transform().turn_toward(target->transform().position(), 3.0f * delta_time());
        if (firerate) {
            // A target without a Partner takes nothing, but the cooldown starts all the same.
            if (Damageable* partner = find_damageable(*target, DamageKind::Partner))
                partner->take_damage(attack_power, &game_object());
            start_routine(Waitforfire());
            firerate = false;
        }
    }

    // Loss check (a destroyed partner went at the top). A deactivated one still exists and is kept.
    const Damageable* partner = find_damageable(*target, DamageKind::Partner);
    const Image* bar = partner ? partner->health_bar() : nullptr;
    // A partner at 0.05 is given up, one at 0.1 is kept; one without a bar is never dropped here.
    if (bar && static_cast<double>(bar->fill()) <= 0.06) drop_target();
}

void Enemy_random::drop_target() {
    show_canvas(canvas, false);
    // Flag and reference are cleared together: the scan runs only while the flag is clear and
    // takes a new partner only while Enemy_ is empty.
    Enemy_insight = false;
    Enemy_.reset();
}

void Enemy_random::Chase() {
    NavAgent* a = agent();
    // Undoes the stop made by Attacked, so the agent can move to the destination set below.
    if (a) a->resume();
    cross_fade(move, 0.5f);
    GameObject* p = Player.get();
    if (!p) return;
    transform().turn_toward(p->transform().position(), 10.0f * delta_time());
    if (a) a->set_destination(p->transform().position());
}

void Enemy_random::Attacked() {
    if (NavAgent* a = agent()) {
        // Holds the creature in place while it strikes and discards the path left from the chase.
        a->stop();
        a->reset_path();
    }
    if (GameObject* p = Player.get())
        transform().turn_toward(p->transform().position(), 3.0f * delta_time());
    cross_fade(attack, 0.5f);

    GameObject* from = point.get();
    if (!from) return;
    const Transform& t = from->transform();
    if (!Physics::raycast(world(), t.position(), t.forward(), 35.0f, hit)) return;
    GameObject* o = hit.game_object();
    // Being within 4 m is not enough: the strike counts only if the object the ray reports is the
    // player.
    if (!o || !o->compare_tag(tags::player)) return;
    if (firerate) {
        // Always 2 on the player; attack_power is for the partner.
        if (Damageable* player = find_damageable(*o, DamageKind::Player))
            player->take_damage(2.0f, &game_object());
        start_routine(Waitforfire());
        firerate = false;
    }
    // Reached only when the ray has met the player. At a fill of 0.15 health drops to 0 but the
    // bar stays, so the creature lives on until the next hit: 5 damage makes health -5, the bar
    // shows empty, and the following update ends it.
    if (healthbar && healthbar->fill() <= 0.2f) {
        // Lets only the next frame's partner scan run: the per-frame step sets it again.
        Player_attack = false;
        health = 0.0f;
        log("End");
    }
}

Routine Enemy_random::Waitforfire() {
    const ClipPlayer* c = get_component<ClipPlayer>();
    // The cooldown lasts as long as the attack clip, or 0 seconds without a clip player.
    return rearm_after(firerate, c ? c->length(attack) : 0.0f);
}

void Enemy_random::power(float damage) {
    // Health may go below zero; no death is decided here, since update judges by the bar alone.
    health = health - damage;
    if (healthbar) healthbar->set_fill(health / maxhealth);
}

void Enemy_random::take_damage(float amount, const GameObject* /*source*/) { power(amount); }

// The per-frame step does not call this; it is offered as a named operation. It freezes the body,
// and nothing in this class releases it.
void Enemy_random::Idle() {
    log("idle");
    if (rig) rig->set_constraints(Freeze::All);
    cross_fade(idle, 0.1f);
}

void Enemy_random::cross_fade(const AnimClip& clip, float seconds) {
    // Plays on this object's own ClipPlayer, while start sets layers and looping through anim;
    // those settings apply here only if both are the same component.
    if (ClipPlayer* c = get_component<ClipPlayer>()) c->cross_fade(clip, seconds);
}

// Looked up afresh on each call and possibly null, so callers test the result.
NavAgent* Enemy_random::agent() const { return get_component<NavAgent>(); }

void Enemy_random::describe(TypeBuilder<Enemy_random>& t) {
    t.field("healthbar", &Enemy_random::healthbar, Field::Required);
    t.field("health", &Enemy_random::health);
    t.field("spoint", &Enemy_random::spoint);
    t.field("Enemy_", &Enemy_random::Enemy_);
    t.field("icon", &Enemy_random::icon);
    t.field("Ray_rotater", &Enemy_random::Ray_rotater);
    t.field("rig", &Enemy_random::rig);
    t.field("Distance", &Enemy_random::Distance);
    t.field("attack_Enemy_dist", &Enemy_random::attack_Enemy_dist);
    t.field("Dist_1", &Enemy_random::Dist_1);
    t.field("attack_power", &Enemy_random::attack_power);
    t.field("Player", &Enemy_random::Player);
    t.field("canvas", &Enemy_random::canvas, Field::Required);
    t.field("point", &Enemy_random::point, Field::Required);
    t.field("firerate", &Enemy_random::firerate);
    t.field("Enemy_insight", &Enemy_random::Enemy_insight);
    t.field("Player_attack", &Enemy_random::Player_attack);
    t.field("anim", &Enemy_random::anim, Field::Required);
    t.field("move", &Enemy_random::move, Field::Required);
    t.field("attack", &Enemy_random::attack, Field::Required);
    t.field("idle", &Enemy_random::idle, Field::Required);
    t.field("can_attack", &Enemy_random::can_attack);

    // Scenes and the level script reach damage by this name, while strikes come through
    // take_damage; both end in power, so a change there affects both.
    t.op("power", &Enemy_random::power);
    t.op("Idle", &Enemy_random::Idle);
    t.op("Chase", &Enemy_random::Chase);
    t.op("Attacked", &Enemy_random::Attacked);

    t.needs<Rigidbody>("Rigidbody");
    t.needs<NavAgent>("NavAgent");
    t.needs<ClipPlayer>("ClipPlayer");
    t.needs<Wander_Bot>("Wander_Bot");
    t.needs<DamageManager>("DamageManager");
}

}  // namespace sk::game
