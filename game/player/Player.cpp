#include "game/player/Player.h"

#include "game/creatures/DamageManager.h"
#include "game/creatures/Damageable.h"
#include "game/creatures/Partner.h"
#include "game/levels/check_points.h"
#include "game/screens/Play_Screen.h"
#include "game/state/Keys.h"
#include "game/state/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"

namespace sk::game {

namespace {

// What one strike of the sweep takes from a ground and from a flying enemy.
constexpr float kStrikeGround = 2.0f;
constexpr float kStrikeFlying = 3.0f;

Image* image_of(const ObjRef& obj) { return obj ? obj->get_component<Image>() : nullptr; }

void set_shown(const ObjRef& obj, bool on) {
    if (obj) obj->set_active(on);
}

// The colliders of an item and of its active descendants: a carried item touches nothing, so it
// is neither hit by the scan rays nor eaten while it rides on the slot.
void set_colliders(GameObject& obj, bool on) {
    for (Collider* c : obj.get_components<Collider>()) c->set_enabled(on);
    for (GameObject* child : obj.children())
        if (child->active_self()) set_colliders(*child, on);
}

}  // namespace

void Player::awake() {
    // Every load of the game scene starts at full health.
    prefs_of(world()).set_float(keys::health, 100.0f);
}

void Player::start() {
    Prefs& prefs = prefs_of(world());
    if (prefs.get_int(keys::levelload) >= 1) {
        transform().set_position({prefs.get_float(keys::plr_x), prefs.get_float(keys::plr_y),
                                  prefs.get_float(keys::plr_z)});
    }
    Partner = world().find_with_tag(tags::partner);
    // Without a stored level the bar keeps the fill the scene gave it.
    if (waterbar) waterbar->set_fill(prefs.get_float(keys::watergain, waterbar->fill()));
}

void Player::update() {
    Prefs& prefs = prefs_of(world());

    // 1. Hit flash fades by a fixed amount per frame: 0.8 is gone after 12 frames.
    if (Image* flash = image_of(gethit_screen)) {
        Vec4 c = flash->color();
        if (c.w > 0.0f) {
            c.w = c.w - 0.07f;
            flash->set_color(c);
        }
    }

    // 2. Fire cooldown overlay, per frame.
    if (FILL_BAR) FILL_BAR->set_fill(fire_bool ? 0.0f : FILL_BAR->fill() + 0.0195f);

    // 3. The partner comes and goes; look it up every frame.
    Partner = world().find_with_tag(tags::partner);

    // 4. Drinking, per frame.
    if (drink && waterbar) waterbar->set_fill(waterbar->fill() + 0.007f);

    // 5. Thirst, per second. While there is water, a Health_full call is scheduled every frame
    // (the scheduler keeps equal delays in one FIFO queue, so ~120 pending entries cost nothing).
    if (waterbar) {
        if (static_cast<double>(waterbar->fill()) <= 0.001) {
            set_shown(drink_water_text, true);
            prefs.set_float(keys::health, prefs.get_float(keys::health) - 0.1f * delta_time());
        } else {
            invoke(&Player::Health_full, 2.0);
        }

        // 6. Water drain, per second: a full bar empties in 5000 s of game time.
        waterbar->set_fill(waterbar->fill() - 0.0002f * delta_time());
    }

    // 7, 8. The health bar is drawn last, after every change of the stored health this frame.
    const float h = prefs.get_float(keys::health);
    health = h;
    if (healthbar) healthbar->set_fill(prefs.get_float(keys::health) / maxhealth);

    // 9. Death check on the value read in step 7. `ad` guards both rules (the h <= 0 branch
    // too), so a player whose corpse swap left it active does not show an ad and spawn a corpse
    // every frame: the death sequence runs once.
    if (h > 0.0f) {
        if (h >= 100.0f) health = 100.0f;  // the store keeps h
        if (healthbar && static_cast<double>(healthbar->fill()) <= 0.02 && !ad) death_sequence();
    } else if (!ad) {
        death_sequence();
    }

    // 10. Eating stops at 90 % health.
    if (healthbar && static_cast<double>(healthbar->fill()) >= 0.9) eat = false;

    // 11, 12.
    pickup_scan();
}

void Player::pickup_scan() {
    for (const ObjRef& emitter : Rays) {
        if (!emitter) continue;
        const Transform& e = emitter->transform();
        if (Physics::raycast(world(), e.position(), e.forward(), 7.0f, hit)) {
            // Once something is carried, later emitters of the same frame pick nothing.
            if (hit.game_object()->compare_tag(tags::pick) && !object_picked && Pickup) {
                object_picked = hit.object;
                pickobj(object_picked);
            }
        } else if (!Pickup) {
            // A drop waits for a ray that meets nothing, so an item is never let go into a wall.
            set_shown(DROP, false);
            if (object_picked) {
                pickobj_(object_picked);
                set_shown(Eat_btn, true);
            }
        }
    }
    // Every frame of carry mode, whether or not anything was picked up.
    if (Pickup) {
        set_shown(Pickupbtn, false);
        set_shown(Eat_btn, false);
        set_shown(DROP, true);
    }
}

void Player::on_trigger_enter(Collider& other) {
    if (!other.compare_tag(tags::check_point)) return;
    // Every collider pair counts: a gate met by two of the player's colliders counts twice.
    if (auto* course = world().find_component<check_points>()) course->CheckPoint_Inc();
}

void Player::on_trigger_stay(Collider& other) {
    GameObject& what = other.game_object();
    if (what.compare_tag(tags::terrain)) {
        set_shown(fly_button, true);
        set_shown(up_down, false);
    }
    if (what.compare_tag(tags::water_surface)) set_shown(fly_button, true);
    // A full bar eats nothing; below it each item touching the player is eaten on its own.
    if (what.compare_tag(tags::pick) && healthbar && healthbar->fill() < 1.0f && eat)
        eat_from(what);
}

void Player::eat_from(GameObject& item) {
    invoke(&Player::eat_effect, 0.3);
    Prefs& prefs = prefs_of(world());
    prefs.set_float(keys::health, prefs.get_float(keys::health) + 20.0f * delta_time());
    log("eating");
    Transform& t = item.transform();
    const Vec3 before = t.local_scale();
    t.set_local_scale(lerp(before, Vec3(0.1f), 2.0f * delta_time() / 5.0f));
    // Judged on the scale before this step: finished one step after it first reaches 0.18.
    if (before.x <= 0.18f && before.y <= 0.18f && before.z <= 0.18f) {
        set_shown(Eat_btn, false);
        if (anim) anim->set_bool("eat", false);
        // Retagged at once, so the item's other contacts of this step no longer eat it.
        item.set_tag(tags::untagged);
        world().destroy(&item);
        set_shown(DROP, false);
        eat = false;
        set_shown(Pickupbtn, false);
        object_picked.reset();
        set_shown(Eat_btn, false);
    }
}

void Player::on_trigger_exit(Collider& other) {
    if (other.compare_tag(tags::terrain)) {
        set_shown(fly_button, false);
        set_shown(up_down, true);
    }
    if (other.compare_tag(tags::water_surface)) set_shown(fly_button, false);
}

void Player::on_collision_enter(const Collision& collision) {
    const GameObject* other = collision.game_object.get();
    if (other && (other->compare_tag(tags::enemy) || other->compare_tag(tags::flying_enemy)))
        gothurt();
}

void Player::death_sequence() {
    ad = true;
    show_rewarded_ad();
    if (auto* dm = get_component<DamageManager>()) dm->Dead(0);
    health = 0.0f;  // the field only; the store keeps its value
    if (anim) anim->set_bool("die", true);
    Play_Screen::Number = 2;
}

void Player::show_rewarded_ad() {
    // Ads_Manager is reached through the registry, by name, so the player builds without it: the
    // first one on an active object gets ShowRewardedInterstitialAd; none in the scene, no ad.
    const TypeInfo* info = world().registry().find("Ads_Manager");
    if (info == nullptr) return;
    const OpInfo* op = info->op("ShowRewardedInterstitialAd", 0);
    if (op == nullptr) return;
    for (Component* c : world().components_of_type(info->type)) {
        if (!c->game_object().active_in_hierarchy()) continue;
        op->bind(Json::array(), RefResolver::none())(*c);
        return;
    }
}

void Player::power(float damage) {
    // Taken from this frame's copy, which is at most 100.
    health = health - damage;
    prefs_of(world()).set_float(keys::health, health);
}

void Player::take_damage(float amount, const GameObject* /*source*/) { power(amount); }

void Player::health_increment() {
    Prefs& prefs = prefs_of(world());
    if (healthbar && healthbar->fill() == 1.0f) {
        set_shown(health_ful, true);
        invoke(&Player::Health_full, 15.0);
    } else if (prefs.get_int(keys::saddle) >= 1) {
        prefs.set_float(keys::health, prefs.get_float(keys::health) + 15.0f);
        prefs.set_int(keys::saddle, prefs.get_int(keys::saddle) - 1);
    } else {
        invoke(&Player::Health_full, 15.0);
    }
}

void Player::Health_full() {
    set_shown(health_ful, false);
    set_shown(drink_water_text, false);
}

void Player::watchvideo() {
    Prefs& prefs = prefs_of(world());
    prefs.set_int(keys::coins, prefs.get_int(keys::coins) + 70);
}

void Player::Player_Die() { Play_Screen::Number = 2; }

void Player::Pickup_btn() { Pickup = !Pickup; }

void Player::Eat_On() {
    if (anim) anim->set_bool("eat", true);
    eat = true;
}

void Player::Eat_Off() {
    if (anim) anim->set_bool("eat", false);
    eat = false;
}

void Player::Drink_On() {
    if (anim) anim->set_bool("drink", true);
    drink = true;
    if (waterbar) prefs_of(world()).set_float(keys::watergain, waterbar->fill());
}

void Player::Drink_Off() {
    if (anim) anim->set_bool("drink", false);
    drink = false;
}

void Player::Is_with_player() {
    GameObject* obj = Partner.get();
    auto* partner = obj ? obj->get_component<game::Partner>() : nullptr;
    if (!partner) return;
    if (is_active_and_enabled()) partner->IsWith_Player = !partner->IsWith_Player;
    set_shown(unfollow, partner->IsWith_Player);
}

void Player::pickobj(ObjRef item) {
    object_picked = item;
    GameObject* obj = item.get();
    if (!obj) return;
    set_colliders(*obj, false);
    if (GameObject* carry = slot.get()) {
        obj->set_parent(carry, true);
        obj->transform().set_local_position(Vec3(0.0f));
    }
    // Kinematic, the body follows the slot instead of falling off it.
    if (auto* body = obj->get_component<Rigidbody>()) {
        body->set_use_gravity(false);
        body->set_is_kinematic(true);
    }
}

void Player::pickobj_(ObjRef /*item*/) {
    if (GameObject* obj = object_picked.get()) {
        obj->set_parent(nullptr, true);
        set_colliders(*obj, true);
        if (auto* body = obj->get_component<Rigidbody>()) {
            body->set_use_gravity(true);
            body->set_is_kinematic(false);
        }
    }
    object_picked.reset();
}

void Player::eat_effect() {
    if (!eat_point) return;
    const Transform& from = eat_point->transform();
    if (GameObject* puff = world().spawn(eatTemplate, from.position(), from.rotation())) {
        if (auto* body = puff->get_component<Rigidbody>()) body->set_velocity(from.forward());
        world().destroy(puff, 1.1);
    }
}

void Player::gothurt() {
    if (Image* flash = image_of(gethit_screen)) {
        Vec4 c = flash->color();
        c.w = 0.8f;
        flash->set_color(c);
    }
}

void Player::Attack() {
    if (anim) anim->set_bool("attack", true);
    attack_sweep(true);
}

void Player::attack_false() {
    if (anim) anim->set_bool("attack", false);
}

void Player::fire_Attack() {
    if (anim) anim->set_bool("fireattack", true);
    if (fire_a) {
        const Transform& from = fire_a->transform();
        if (GameObject* fire = world().spawn(firetemplate, from.position(), from.rotation())) {
            if (auto* body = fire->get_component<Rigidbody>())
                body->set_velocity(from.forward() * 8.0f);
            world().destroy(fire, 2.0);
        }
    }
    // The rays hit at once; the projectile itself deals nothing here.
    attack_sweep(false);
    invoke(&Player::fire_attack_false, 0.5);
}

void Player::fire_attack_false() {
    if (anim) anim->set_bool("fireattack", false);
}

void Player::fire_ball_bttn() {
    if (fire_ball_butn) fire_ball_butn->interactable = false;
    fire_bool = false;
    // A second press while cooling down schedules a second call; the first to arrive ends it.
    invoke(&Player::remain_sec, 5.0);
}

void Player::remain_sec() {
    if (fire_ball_butn) fire_ball_butn->interactable = true;
    fire_bool = true;
}

void Player::attack_sweep(bool impact) {
    for (const ObjRef& emitter : Rays) {
        if (!emitter) continue;
        const Transform& e = emitter->transform();
        if (!Physics::raycast(world(), e.position(), e.forward(), range, hitt)) continue;
        GameObject* target = hitt.game_object();
        // An enemy tag without the creature it promises costs nothing (the impact still marks
        // where the strike landed); the sweep goes on.
        if (Damageable* foe = struck_enemy(*target)) {
            const bool flying = foe->damage_kind() == DamageKind::FlyingEnemy;
            foe->take_damage(flying ? kStrikeFlying : kStrikeGround, &game_object());
        }
        if (impact && target->compare_tag(tags::enemy))
            world().spawn(impactParticle, hitt.point, target->transform().rotation());
    }
}

void Player::describe(TypeBuilder<Player>& t) {
    t.field("anim", &Player::anim);
    t.field("gethit_screen", &Player::gethit_screen);
    t.field("Rays", &Player::Rays);
    t.field("Pickup", &Player::Pickup);
    t.field("check", &Player::check);
    t.field("eat", &Player::eat);
    t.field("drink", &Player::drink);
    t.field("attack", &Player::attack);
    t.field("slot", &Player::slot);
    t.field("object_picked", &Player::object_picked);
    t.field("Pickupbtn", &Player::Pickupbtn);
    t.field("DROP", &Player::DROP);
    t.field("Attack_point", &Player::Attack_point);
    t.field("range", &Player::range);
    t.field("maxhealth", &Player::maxhealth);
    t.field("healthbar", &Player::healthbar, Field::Required);
    t.field("health", &Player::health);
    t.field("dist", &Player::dist);
    t.field("Eat_btn", &Player::Eat_btn);
    t.field("waterbar", &Player::waterbar, Field::Required);
    t.field("watergain", &Player::watergain);
    t.field("Partner", &Player::Partner);
    t.field("Partner_btn", &Player::Partner_btn);
    t.field("unfollow", &Player::unfollow);
    t.field("health_ful", &Player::health_ful);
    t.field("drink_water_text", &Player::drink_water_text);
    t.field("is_player", &Player::is_player);
    t.field("eat_point", &Player::eat_point);
    t.field("fire_a", &Player::fire_a);
    t.field("eatTemplate", &Player::eatTemplate);
    t.field("firetemplate", &Player::firetemplate);
    t.field("player_audio", &Player::player_audio);
    t.field("fly_button", &Player::fly_button);
    t.field("up_down", &Player::up_down);
    t.field("locked_text", &Player::locked_text);
    t.field("fire_ball_butn", &Player::fire_ball_butn);
    t.field("fire_bool", &Player::fire_bool);
    t.field("FILL_BAR", &Player::FILL_BAR, Field::Required);
    t.field("impactParticle", &Player::impactParticle);
    t.field("impactNormal", &Player::impactNormal);
    t.field("ad", &Player::ad);

    t.op("power", &Player::power);
    t.op("health_increment", &Player::health_increment);
    t.op("Health_full", &Player::Health_full);
    t.op("watchvideo", &Player::watchvideo);
    t.op("Player_Die", &Player::Player_Die);
    t.op("Pickup_btn", &Player::Pickup_btn);
    t.op("Eat_On", &Player::Eat_On);
    t.op("Eat_Off", &Player::Eat_Off);
    t.op("Drink_On", &Player::Drink_On);
    t.op("Drink_Off", &Player::Drink_Off);
    t.op("Is_with_player", &Player::Is_with_player);
    t.op("pickobj", &Player::pickobj);
    t.op("pickobj_", &Player::pickobj_);
    t.op("eat_effect", &Player::eat_effect);
    t.op("gothurt", &Player::gothurt);
    t.op("Attack", &Player::Attack);
    t.op("attack_false", &Player::attack_false);
    t.op("fire_Attack", &Player::fire_Attack);
    t.op("fire_attack_false", &Player::fire_attack_false);
    t.op("fire_ball_bttn", &Player::fire_ball_bttn);
    t.op("remain_sec", &Player::remain_sec);

    // Set-up order is fixed: Player, then Play_Screen, then Levels_script, then scene order.
    t.start_order(0);
}

}  // namespace sk::game
