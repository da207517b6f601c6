#pragma once
// The example creature of docs/new-creature.md, compiled here so the page cannot drift from the
// code: NewCreatureDocTest checks that the page's C++ block is this file's class word for word
// and loads the page's template JSON.
#include <vector>

#include "game/creatures/CreatureKit.h"
#include "game/creatures/DamageManager.h"
#include "game/creatures/Damageable.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/ui/Image.h"

namespace sk::game {

// A jackal: trots between its waypoints, slowing near each and drawing the next at random,
// and shows its bar once it has been hurt. A ground enemy ("enemy" tag), so the player's
// strikes, the fireball, the allies and the autopilot find it without knowing its class.
// An empty bar swaps it for its corpse.
class Jackal : public Component, public Damageable {
public:
    std::vector<ObjRef> Way_Points;
    int way = 0;
    bool can_way_p = false;
    float Dis = 0.0f;
    float speed = 3.0f;
    float orignalspeed = 3.0f;
    float stoping_speed = 2.0f;
    bool speed_cntrl = false;
    float health = 20.0f;
    Ref<Image> healthbar;
    ObjRef canvas;

    void start() override {
        maxhealth = health;
        show_canvas(canvas, false);
    }

    void update() override {
        if (healthbar && healthbar->fill() <= 0.0f) {
            if (auto* dm = get_component<DamageManager>()) dm->Dead(0);
            return;
        }
        if (const GameObject* wp = waypoint_at(Way_Points, way)) {
            const Vec3 target = wp->transform().position();
            transform().turn_toward(target, 4.0f * delta_time());
            transform().set_position(transform().position() +
                                     transform().forward() * speed * delta_time());
            if (approach_waypoint({2.0f, 1.0f, 0.5f}, transform().position(), target, Dis, speed,
                                  stoping_speed * delta_time())) {
                way = pick_waypoint(world().random(), Way_Points);
                start_routine(hold_waypoint_latch(can_way_p, way, Way_Points, world().random()));
            }
        }
        recover_speed(speed, speed_cntrl, orignalspeed, stoping_speed * delta_time(), 1.0f);
    }

    // The damage operation the scenes call by name.
    void power(float damage) {
        health = health - damage;
        if (healthbar) healthbar->set_fill(health / maxhealth);
        show_canvas(canvas, true);
    }

    void take_damage(float amount, const GameObject* /*source*/) override { power(amount); }
    DamageKind damage_kind() const override { return DamageKind::GroundEnemy; }
    Image* health_bar() const override { return healthbar.get(); }

    static void describe(TypeBuilder<Jackal>& t) {
        t.field("Way_Points", &Jackal::Way_Points);
        t.field("way", &Jackal::way);
        t.field("can_way_p", &Jackal::can_way_p);
        t.field("Dis", &Jackal::Dis);
        t.field("speed", &Jackal::speed);
        t.field("orignalspeed", &Jackal::orignalspeed);
        t.field("stoping_speed", &Jackal::stoping_speed);
        t.field("speed_cntrl", &Jackal::speed_cntrl);
        t.field("health", &Jackal::health);
        t.field("healthbar", &Jackal::healthbar, Field::Required);
        t.field("canvas", &Jackal::canvas, Field::Required);
        t.op("power", &Jackal::power);
        t.needs<DamageManager>("DamageManager");
    }

private:
    float maxhealth = 0.0f;
};

}  // namespace sk::game
