/*
 * Works out what should be heard by comparing the World with what was remembered from the frame
 * before, and sends the results to a SoundOut. update drives it: spawns looks for new effect
 * objects, player and enemies follow movement, health and actions, and the story facts supply
 * coins, checkpoints, panels and mood. Those answers feed music_ and the ambient beds, which go
 * out together as layers. While fresh_ is set, after a scene change, the passes mostly record a
 * starting state, so that what is already there does not sound like news.
 */
#include "client/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/present/Facts.h"
#include "platform/present/FlightFacts.h"
#include "platform/present/FoeFacts.h"
#include "platform/present/PlayerFacts.h"
#include "platform/present/StoryFacts.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"

namespace sk::client {

namespace {

// Ambient beds and how fast they follow their targets (volume per second).
constexpr const char* kWind = "amb_wind";
constexpr const char* kWater = "amb_water";
constexpr const char* kBirds = "amb_birds";
constexpr float kBedRate = 0.5f;

// Takes the first enabled collider in component order, or null if there is none.
const Collider* collider_of(const GameObject& o) {
    for (const auto& c : o.components())
        if (const auto* col = dynamic_cast<const Collider*>(c.get()); col && col->enabled())
            return col;
    return nullptr;
}

// Distance from a point to the box around a collider's world-space shape (0 inside it).
float box_distance(const Collider& c, Vec3 p) {
    // The box is aligned to the world axes. On each axis only the overshoot counts: for a box from
    // 0 to 2 and p at (5,1,3) it is (3,0,1), a distance of about 3.16. A shape without triangles
    // falls back to its centre.
    std::vector<Vec3> v;
    std::vector<int> idx;
    c.triangles(v, idx);
    if (v.empty()) return glm::length(p - c.world_centre());
    Vec3 lo = v[0], hi = v[0];
    for (const Vec3& x : v) {
        lo = glm::min(lo, x);
        hi = glm::max(hi, x);
    }
    return glm::length(glm::max(glm::max(lo - p, p - hi), Vec3(0.0f)));
}

// The nearest water volume's distance from a point.
float water_distance(World& world, Vec3 p, bool& inside) {
    // inside is also tested 0.8 below p, so a body held a little above the surface still counts as
    // in the water. With no usable water the result stays 1e9, which callers read as far away.
    inside = false;
    float nearest = 1e9f;
    for (const GameObject* w : world.find_all_with_tag("Water")) {
        if (!w->active_in_hierarchy()) continue;
        const Collider* c = collider_of(*w);
        if (!c) continue;
        inside |= c->contains(p) || c->contains(p - kWorldUp * 0.8f);
        nearest = std::min(nearest, box_distance(*c, p));
    }
    return nearest;
}

void approach(Layers& layers, const char* name, float target, float dt) {
    float& v = layers[name];
    v = v < target ? std::min(target, v + kBedRate * dt) : std::max(target, v - kBedRate * dt);
}

}  // namespace

// These words become part of the footstep sound names, both in player and in sound_names. The last
// return covers a value outside the enum.
std::string_view surface_name(Surface s) {
    switch (s) {
        case Surface::Grass:
            return "grass";
        case Surface::Sand:
            return "sand";
        case Surface::Stone:
            return "stone";
        case Surface::Water:
            return "water";
    }
    return "grass";
}

// The first match wins: water, then rock, then sand within 4 units of water, then grass. A rock
// counts as a circle of 0.55 times its wider side, so one 4 by 3 across reaches 2.2 from its
// position; feet more than 0.5 below that position are not on it. The search covers all renderers,
// which is why player asks only when a step is due.
Surface GameSounds::surface_at(World& world, Vec3 feet) {
    bool in_water = false;
    const float nearest_water = water_distance(world, feet, in_water);
    if (in_water) return Surface::Water;
    for (const Renderer* r : world.components_of_type<Renderer>()) {
        if (r->mesh != "model:rock") continue;
        const GameObject& o = r->game_object();
        if (!o.active_in_hierarchy()) continue;
        const Vec3 size = r->size * o.transform().lossy_scale();
        const float radius = 0.55f * std::max(size.x, size.z);
        const Vec3 d = feet - o.transform().position();
        if (d.x * d.x + d.z * d.z <= radius * radius && d.y > -0.5f) return Surface::Stone;
    }
    return nearest_water < 4.0f ? Surface::Sand : Surface::Grass;
}

// The result is the front part of a creature's sound names, so a word returned here needs its
// _call, _hurt and _die in sound_names. "model:armoured_man" gives "man"; an unknown model gives
// an empty string, and the callers then play no cry.
std::string GameSounds::species_of(const GameObject& obj) {
    // A corpse draws its model on a child.
    const Renderer* r = obj.get_component<Renderer>();
    if (!r) r = obj.get_component_in_children<Renderer>();
    if (!r) return "";
    std::string_view m = r->mesh;
    if (m.rfind("model:", 0) != 0) return "";
    m.remove_prefix(6);
    if (m == "armoured_man") return "man";
    for (const char* s : {"hyena", "cheetah", "eagle", "dragon", "crocodile", "giraffe"})
        if (m == s) return s;
    return "";
}

// Lists 58 names: 12 steps, 3 wing flaps, 21 cries of seven species and 22 single sounds, beds and
// music. Names built elsewhere from parts, such as "step_sand_2", must match the ones built here.
std::vector<std::string> GameSounds::sound_names() {
    std::vector<std::string> n;
    for (Surface s : {Surface::Grass, Surface::Sand, Surface::Stone, Surface::Water})
        for (int v = 1; v <= 3; ++v)
            n.push_back("step_" + std::string(surface_name(s)) + "_" + std::to_string(v));
    for (int v = 1; v <= 3; ++v) n.push_back("wing_flap_" + std::to_string(v));
    for (const char* s : {"hyena", "cheetah", "man", "eagle", "dragon", "crocodile", "giraffe"})
        for (const char* cry : {"_call", "_hurt", "_die"}) n.push_back(std::string(s) + cry);
    for (const char* s :
         {"take_off",    "landing",       "strike",       "hit",          "fireball", "fire_breath",
          "player_hurt", "player_die",    "eat",          "drink",        "coin",     "power_up",
          "checkpoint",  "level_clear",   "level_failed", kWind,          kWater,     kBirds,
          Music::kMenu,  Music::kExplore, Music::kFight,  Music::kVictory})
        n.push_back(s);
    return n;
}

// A linear congruential step. The low eight bits, the least random in such a generator, are
// dropped, and the division scales a 32-bit state to a fraction from 0 to 1.
float GameSounds::next_random() {
    random_ = random_ * 1664525u + 1013904223u;
    return static_cast<float>(random_ >> 8) / 16777216.0f;
}

// Forgets what belonged to the old scene. The -1 values mean not yet known, and fresh_ keeps the
// next pass quiet while real values replace them. music_ and ambient_ are left alone, so music and
// beds carry on across a load instead of cutting out.
void GameSounds::reset() {
    fresh_ = true;
    have_pos_ = false;
    stride_ = 0.0f;
    flap_timer_ = 0.0f;
    bools_.clear();
    health_ = -1.0f;
    coins_ = -1;
    checkpoints_ = -1;
    panel_ = StoryPanel::None;
    objects_.clear();
    enemies_.clear();
}

// The order of the passes matters. spawns goes first because its coin and hit flags stop the coin
// counter and enemies from sounding the same event twice, and player sets flying_ before the beds
// read it. fresh_ is cleared only at the end, once each pass has had its silent look.
void GameSounds::update(World& world, Vec3 camera, Quat camera_rotation, float dt, SoundOut& out) {
    out.listener(camera, camera_rotation);
    dt = std::clamp(dt, 0.0f, 0.25f);
    clock_ += dt;
    // A load replaces every object, so the first object's identity tells one scene from the
    // next even when the same file is loaded again.
    const std::vector<GameObject*> objects = world.objects();
    const GameObject* first = objects.empty() ? nullptr : objects.front();
    // An address can be reused after a load, so the generation is compared along with the pointer.
    const std::uint32_t first_gen = first ? first->generation() : 0;
    if (world.scene() != scene_ || world.scene_index() != scene_index_ || first != first_ ||
        first_gen != first_gen_) {
        scene_ = world.scene();
        scene_index_ = world.scene_index();
        first_ = first;
        first_gen_ = first_gen;
        reset();
    }
    // The cooldowns run on below zero; a sound is held back only while its own is above zero.
    hurt_quiet_ -= dt;
    fire_quiet_ -= dt;
    call_quiet_ -= dt;

    bool coin = false, hit = false;
    spawns(objects, out, coin, hit);
    player(world, dt, out);
    const bool fight = enemies(world, dt, out, hit);
    fight_ = fight;

    // What the story's components tell: the first active answer to each question.
    bool menu = false, level = false;
    std::optional<int> coins, checkpoints;
    StoryPanel panel = StoryPanel::None;
    for (const StoryFacts* f : facts_of<StoryFacts>(world)) {
        if (!object_of(*f).active_in_hierarchy()) continue;
        menu |= f->story_mood() == StoryMood::Menu;
        level |= f->story_mood() == StoryMood::Level;
        if (!coins) coins = f->story_coins();
        if (!checkpoints) checkpoints = f->story_checkpoints();
        if (panel == StoryPanel::None) panel = f->story_panel();
    }
    // Coins that arrive without a sparkle (a level's reward) still ring.
    if (coins) {
        // A rise is skipped if a coin sparkle already rang this frame. Spending coins just lowers
        // the remembered count, so the next gain is measured from there.
        if (!fresh_ && *coins > coins_ && !coin) out.effect("coin", 0.7f, std::nullopt);
        coins_ = *coins;
    }
    if (checkpoints) {
        if (!fresh_ && *checkpoints > checkpoints_) out.effect("checkpoint", 0.8f, std::nullopt);
        checkpoints_ = *checkpoints;
    }

    // The in-game panel: level failed, level clear.
    MusicInput mi;
    // Menu wins if both moods are reported. With neither, Keep is passed on as the mood.
    mi.mood = menu ? MusicMood::Menu : (level ? MusicMood::Explore : MusicMood::Keep);
    if (panel != StoryPanel::None) {
        if (!fresh_ && panel != panel_) {
            if (panel == StoryPanel::Cleared) out.effect("level_clear", 0.9f, std::nullopt);
            if (panel == StoryPanel::Failed) out.effect("level_failed", 0.9f, std::nullopt);
        }
        // panel_ is not cleared while no panel shows, so the same panel coming back in one scene
        // does not sound again.
        panel_ = panel;
        mi.cleared = panel == StoryPanel::Cleared;
        mi.failed = panel == StoryPanel::Failed;
    }
    mi.fight = fight;
    Music::Frame mf = music_.update(mi, dt);
    if (!mf.cue.empty()) out.cue(mf.cue);

    // Ambient beds, wherever the player is out in the world: wind always, stronger aloft; water
    // by its distance; birds by day.
    float wind = 0.0f, water = 0.0f, birds = 0.0f;
    const GameObject* p = world.find_with_tag("Player");
    const bool outdoors = level || (p && p->active_in_hierarchy() && !menu);
    if (outdoors) {
        wind = flying_ ? 0.4f : 0.15f;
        birds = flying_ ? 0.12f : 0.3f;
        if (p) {
            bool inside = false;
            const float nearest = water_distance(world, p->transform().position(), inside);
            // Full volume up to 2 units away, silent from 32: at 17 it is 0.45 * 0.5 = 0.225. The
            // 1e9 for no water clamps to 0.
            water = 0.45f * std::clamp(1.0f - (nearest - 2.0f) / 30.0f, 0.0f, 1.0f);
        }
    } else if (menu) {
        birds = 0.15f;
        wind = 0.08f;
    }
    // When it is neither outdoors nor menu, the beds hold their present volume instead of fading.
    if (outdoors || menu) {
        approach(ambient_, kWind, wind, dt);
        approach(ambient_, kWater, water, dt);
        approach(ambient_, kBirds, birds, dt);
    }
    // A bed that has faded to exactly 0 is left out of what is sent.
    Layers beds;
    for (const auto& [name, v] : ambient_)
        if (v > 0.0f) beds[name] = v;
    out.layers(mf.layers, beds);
    fresh_ = false;
}

// An object is new if it was not active last frame, or if its address now has another generation.
// Only active objects are recorded, so one that is switched off and on again counts as new. On a
// fresh frame everything is recorded and nothing sounds. Swapping the maps at the end makes this
// frame the next one's comparison.
void GameSounds::spawns(const std::vector<GameObject*>& objects, SoundOut& out, bool& coin,
                        bool& hit) {
    // Effect objects the game spawns say what just happened and where.
    std::unordered_map<const GameObject*, std::uint32_t> now;
    for (const GameObject* o : objects) {
        if (!o->active_in_hierarchy()) continue;
        now.emplace(o, o->generation());
        if (fresh_) continue;
        const auto it = objects_.find(o);
        if (it != objects_.end() && it->second == o->generation()) continue;
        const std::string& n = o->name();
        const Vec3 at = o->transform().position();
        if (n == "coin_sparkle") {
            out.effect("coin", 0.8f, at);
            coin = true;
        } else if (n == "power_sparkle") {
            out.effect("power_up", 0.9f, at);
        } else if (n == "impact_spark") {
            out.effect("hit", 0.9f, at);
            hit = true;
        } else if (n.size() > 7 && n.ends_with("_corpse")) {
            const std::string sp = species_of(*o);
            if (!sp.empty()) out.effect(sp + "_die", 1.0f, at);
        } else if ((n == "dragon_fire" || n == "homing_fire") && fire_quiet_ <= 0.0f) {
            out.effect("fire_breath", 0.9f, at);
            // Fire objects may appear one after another, so a sound for one silences the rest for
            // 1.5 s.
            fire_quiet_ = 1.5f;
        }
    }
    objects_.swap(now);
}

void GameSounds::player(World& world, float dt, SoundOut& out) {
    GameObject* p = world.find_with_tag("Player");
    if (!p || !p->active_in_hierarchy()) {
        // Without this, a player who comes back would seem to have crossed the whole gap in one
        // frame.
        have_pos_ = false;
        return;
    }
    const Vec3 pos = p->transform().position();
    const auto* move = p->get_component<FlightFacts>();
    const auto* pl = p->get_component<PlayerFacts>();
    const bool flying = move ? move->in_flight() : false;
    const bool grounded = move ? move->on_ground() && !flying : true;
    Vec3 v(0.0f);
    if (have_pos_ && dt > 0.0f) v = (pos - last_pos_) / dt;
    // A jump of many metres in a frame is a placement, not a stride.
    if (glm::length(v) > 60.0f) v = Vec3(0.0f);
    // Stored even when the speed was discarded, so the next frame measures from the new place.
    last_pos_ = pos;
    have_pos_ = true;
    const float speed = std::sqrt(v.x * v.x + v.z * v.z);

    if (!fresh_ && flying != flying_) out.effect(flying ? "take_off" : "landing", 0.8f, pos);
    flying_ = flying;

    // The body moves in fixed steps, so some frames show no motion: only a pause of a few
    // frames is a stop.
    still_ = grounded && speed > 0.5f ? 0.0f : still_ + dt;
    if (grounded && speed > 0.5f) {
        const bool running = speed > kRunSpeed;
        // Steps follow the distance covered, not time, so faster movement brings them sooner. The
        // variant cycles 1, 2, 3, since 3 % 3 + 1 is 1 again.
        stride_ += speed * dt;
        if (stride_ >= (running ? kRunStride : kWalkStride)) {
            stride_ = 0.0f;
            step_variant_ = step_variant_ % 3 + 1;
            const std::string name = "step_" + std::string(surface_name(surface_at(world, pos))) +
                                     "_" + std::to_string(step_variant_);
            out.effect(name, running ? 0.7f : 0.5f, pos);
        }
    } else if (still_ > 0.2f) {
        stride_ = std::min(stride_, kWalkStride * 0.5f);  // the first step after a stop comes soon
    }
    if (flying) {
        // The timer keeps running during a glide, so the first flap comes as soon as the descent
        // eases above -1.5. Climbing faster than 1 makes flaps louder and uses its own interval.
        flap_timer_ -= dt;
        // Gliding down, the wings rest.
        if (flap_timer_ <= 0.0f && v.y > -1.5f) {
            flap_variant_ = flap_variant_ % 3 + 1;
            out.effect("wing_flap_" + std::to_string(flap_variant_), v.y > 1.0f ? 0.7f : 0.5f, pos);
            flap_timer_ = v.y > 1.0f ? kClimbFlapEvery : kFlapEvery;
        }
    } else {
        // Leaves 0.15 s between taking off and the first flap, so the two sounds do not start
        // together.
        flap_timer_ = 0.15f;
    }

    // Actions from the Animator's bools; eating and drinking repeat while they last.
    const Animator* anim =
        pl && pl->action_animator() ? pl->action_animator() : p->get_component<Animator>();
    // True only on the frame a bool turns on. The old value is updated on fresh frames too, so an
    // action already under way at a scene change does not fire. Without an Animator each bool
    // reads as off.
    const auto rising = [&](const char* name) {
        const bool now = anim && anim->get_bool(name);
        bool& was = bools_[name];
        const bool rose = now && !was && !fresh_;
        was = now;
        return rose;
    };
    if (rising("attack")) out.effect("strike", 0.8f, pos);
    if (rising("fireattack")) out.effect("fireball", 0.9f, pos);
    const bool died = rising("die");
    if (died) out.effect("player_die", 1.0f, pos);
    // Called only to refresh bools_, which the next lines read; the repeats are timed separately.
    rising("eat");
    rising("drink");
    const bool eating = bools_["eat"] || (pl && pl->shown_eating());
    const bool drinking = bools_["drink"] || (pl && pl->shown_drinking());
    // Zero while idle, so the first bite or gulp sounds at once and later ones wait out their
    // interval.
    eat_timer_ = eating ? eat_timer_ - dt : 0.0f;
    drink_timer_ = drinking ? drink_timer_ - dt : 0.0f;
    if (eating && eat_timer_ <= 0.0f && !fresh_) {
        out.effect("eat", 0.8f, pos);
        eat_timer_ = 0.9f;
    }
    if (drinking && drink_timer_ <= 0.0f && !fresh_) {
        out.effect("drink", 0.8f, pos);
        drink_timer_ = 1.2f;
    }
    if (pl) {
        const float health = pl->shown_health();
        // Only a drop of more than 0.5 since the last frame hurts aloud: 100 to 90 does, a slow
        // drain from 100 to 99.7 does not. A death on the same frame has its own cry.
        if (!fresh_ && health_ >= 0.0f && health < health_ - 0.5f && hurt_quiet_ <= 0.0f && !died) {
            out.effect("player_hurt", 0.9f, std::nullopt);
            hurt_quiet_ = 0.5f;
        }
        health_ = health;
    }
}

// Returns whether a living enemy is within its chase range of the player, which update passes to
// the music. Marks are cleared first, set by track for each active enemy, and used at the end to
// drop the rest.
bool GameSounds::enemies(World& world, float dt, SoundOut& out, bool hit_this_frame) {
    const GameObject* p = world.find_with_tag("Player");
    const Vec3 player = p ? p->transform().position() : Vec3(0.0f);
    bool fight = false;
    for (auto& [obj, e] : enemies_) e.seen = false;
    const auto track = [&](const GameObject& o, const Image* bar, float chase) {
        if (!o.active_in_hierarchy()) return;
        Enemy& e = enemies_[&o];
        // A new or reused address starts from the bar's present fill, so damage taken earlier
        // makes no sound. The first repeat call is spread over 1 to 5 s, which keeps creatures met
        // together from calling in step.
        if (e.generation != o.generation()) {
            e = Enemy{};
            e.generation = o.generation();
            e.species = species_of(o);
            e.fill = bar ? bar->fill() : 1.0f;
            e.next_call = 1.0f + 4.0f * next_random();
            // A creature first met mid-chase calls as it would on starting one.
            e.chasing = false;
        }
        e.seen = true;
        // An enemy without a bar counts as full, so it is alive and never sounds hurt.
        const float fill = bar ? bar->fill() : 1.0f;
        const Vec3 at = o.transform().position();
        const bool alive = fill > 0.0f;
        const bool chasing = alive && p && glm::length(at - player) <= chase;
        fight |= chasing;
        e.hurt_quiet -= dt;
        e.next_call -= dt;
        if (!fresh_ && !e.species.empty()) {
            // The death cry comes with the corpse the game leaves (see spawns). A burst of
            // damage (several rays of one attack) is one hit.
            if (fill < e.fill && e.fill > 0.0f && e.hurt_quiet <= 0.0f) {
                if (alive) out.effect(e.species + "_hurt", 0.9f, at);
                // An impact spark found by spawns has already played this sound.
                if (!hit_this_frame) out.effect("hit", 0.7f, at);
                e.hurt_quiet = 0.35f;
            }
            // A call on starting a chase, and now and then while it lasts.
            if (chasing && (!e.chasing || e.next_call <= 0.0f) && call_quiet_ <= 0.0f) {
                out.effect(e.species + "_call", 0.9f, at);
                // The next call from this creature is due in 5 to 9 s. call_quiet_ is shared by
                // all of them, so a pack that starts chasing together does not call all at once.
                e.next_call = 5.0f + 4.0f * next_random();
                call_quiet_ = 1.2f;
            }
        }
        e.fill = fill;
        e.chasing = chasing;
    };
    // An object with two enemy components is one enemy: the first the registry lists.
    for (const FoeFacts* f : facts_of<FoeFacts>(world)) {
        const GameObject& o = object_of(*f);
        if (const auto it = enemies_.find(&o); it != enemies_.end() && it->second.seen) continue;
        track(o, f->foe_bar(), f->foe_flies() ? kChaseFlying : kChaseGround);
    }
    // Drops enemies that are gone or inactive, so one that returns is met as new, without a hurt
    // sound for the gap.
    std::erase_if(enemies_, [](const auto& kv) { return !kv.second.seen; });
    return fight;
}

}  // namespace sk::client
