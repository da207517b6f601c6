#pragma once
// The scale scene of bench_scale, written as an ordinary scene file so that it loads through
// the same loader, template instancing, physics intake and navigation build as a level.
//
// A flat 2000 x 2000 m ground; the player (Player with its bars, a kinematic capsule) at the
// centre; N ground enemies placed at random (seeded) at one per 400 m^2, so the occupied square
// has side sqrt(400 N) m around the player while the ground stays the same. Each enemy is a
// standing capsule (radius 0.5 m, height 2 m) with the Ai_Enemy wiring of the hyena, four scan
// emitters of 20 m at right angles, and three waypoints of its own within 30 m of where it
// starts. The ground is the only static collider, so every N gives the same navigation surface
// and one cache file serves them all.
//
// The other kinds of creature (the partner, the clan ally, the roaming enemy) stand in the same
// places, one kind to a scene, as instances of the game's own templates: those are copied beside
// the scene with the rest of the shipped templates (their corpses and effects). Partners and
// allies are told to stay with the player; allies hover 2 m up; roaming enemies wander (the player
// is far from nearly all of them).
//
// The enemy is a template file beside the scene (a scene's own templates are checked as
// spawnable on their own, and an enemy needs its scene's manager and waypoints), so the loader's
// template folder must point there: see write_scale_scene.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/FieldTraits.h"
#include "platform/core/Random.h"

namespace sk::bench {

enum class ScaleKind { Hyena, Partner, ClanAlly, RoamingEnemy };

struct ScaleSceneSpec {
    ScaleKind kind = ScaleKind::Hyena;
    // The game's templates folder, for every kind but the hyena.
    std::filesystem::path shipped_templates;
    int enemies = 1000;
    std::uint64_t seed = 1;
    float ground_side = 2000.0f;    // m
    float area_per_enemy = 400.0f;  // m^2
    int waypoints_per_enemy = 3;
    float waypoint_reach = 30.0f;  // m from the enemy's start
    float scan_length = 20.0f;     // m
    // Kept off the ground's rim, where the surface is eroded by the agent radius.
    float rim = 2.0f;

    float occupied_side() const { return std::sqrt(area_per_enemy * static_cast<float>(enemies)); }
};

// The enemy's template file: the hyena's components and children, resized to the scale scene's
// capsule and given a fourth emitter. Emitters and the strike point sit inside the
// capsule, so their rays skip the enemy's own collider.
inline Json scale_enemy_template(const ScaleSceneSpec& layout) {
    Json emitters = Json::array();
    Json ids = Json::array();
    const char* names[] = {"scan_front", "scan_right", "scan_back", "scan_left"};
    for (int k = 0; k < 4; ++k) {
        emitters.push_back(
            {{"id", names[k]}, {"position", {0, 1, 0}}, {"rotation", {0, 90 * k, 0}}});
        ids.push_back(names[k]);
    }
    Json children = {
        {{"id", "canvas"},
         {"position", {0, 2.3, 0}},
         {"children", {{{"id", "bar"}, {"components", {{{"type", "Image"}, {"fill", 1}}}}}}}},
        {{"id", "strike_point"}, {"position", {0, 1, 0.3}}},
        {{"id", "damage_anchor"}, {"position", {0, 2.5, 0}}},
    };
    for (const Json& e : emitters) children.push_back(e);
    return {
        {"name", "scale_enemy"},
        {"tag", "enemy"},
        {"components",
         {{{"type", "Rigidbody"},
           {"mass", 40},
           {"is_kinematic", true},
           {"use_gravity", false},
           {"constraints", {"FreezeRotation"}}},
          {{"type", "CapsuleCollider"},
           {"radius", 0.5},
           {"height", 2},
           {"axis", "y"},
           {"centre", {0, 1, 0}}},
          {{"type", "NavAgent"},
           {"speed", 4.5},
           {"acceleration", 10},
           {"angular_speed", 240},
           {"stopping_distance", 1.5}},
          {{"type", "ClipPlayer"},
           {"clips",
            {{{"name", "idle"}, {"length", 2.0}},
             {{"name", "run"}, {"length", 0.6}},
             {{"name", "attack"}, {"length", 1.0}},
             {{"name", "walk"}, {"length", 1.1}}}}},
          {{"type", "DamageManager"}, {"deadbody", {"scale_enemy_corpse"}}},
          {{"type", "Ai_Enemy"},
           {"text_instantiate", "damage_anchor"},
           {"stoping_speed", 1.5},
           {"rotation", 3},
           {"orignalspeed", 2},
           {"healthbar", "canvas/bar"},
           {"canvas", "canvas"},
           {"speed", 2},
           {"point", "strike_point"},
           {"Ray_rotater", ids},
           {"idleamin", "idle"},
           {"runanimation", "run"},
           {"attackanimation", "attack"},
           {"WalkAnimation", "walk"},
           {"health", 40},
           {"attack_Enemy_dist", layout.scan_length},
           // Strikes still cast, log and call the player's power, but take nothing: the player
           // must outlive a benchmark of any length, or the frames measured would change kind.
           {"attack_power", 0},
           {"can_attack", false}}}},
        {"children", children},
    };
}

inline const char* kind_name(ScaleKind k) {
    switch (k) {
        case ScaleKind::Partner:
            return "partner";
        case ScaleKind::ClanAlly:
            return "clan ally";
        case ScaleKind::RoamingEnemy:
            return "roaming enemy";
        default:
            return "hyena";
    }
}

// One creature of the game's own templates.
inline Json creature_instance(ScaleKind kind, int i, float x, float z, float yaw) {
    const std::string id = "c" + std::to_string(i);
    Json set = Json::object();
    float y = 0.0f;
    const char* tmpl = "roaming_enemy";
    if (kind == ScaleKind::Partner) {
        tmpl = "son";
        set["Partner.IsWith_Player"] = true;
    } else if (kind == ScaleKind::ClanAlly) {
        tmpl = "clan_ally";
        set["floating_clan.IsWith_Player"] = true;
        y = 2.0f;
    }
    Json inst = {
        {"template", tmpl}, {"id", id}, {"position", {x, y, z}}, {"rotation", {0, yaw, 0}}};
    if (!set.empty()) inst["set"] = set;
    return inst;
}

inline Json make_scale_scene(const ScaleSceneSpec& layout) {
    Random rng(layout.seed);
    const float half_ground = layout.ground_side * 0.5f - layout.rim;
    const float half = std::min(layout.occupied_side() * 0.5f, half_ground);
    auto clamp = [&](float v) { return std::clamp(v, -half_ground, half_ground); };

    Json objects = Json::array();
    objects.push_back(
        {{"id", "ground"},
         {"tag", "terrain"},
         {"position", {0, -0.5, 0}},
         {"components",
          {{{"type", "BoxCollider"}, {"size", {layout.ground_side, 1, layout.ground_side}}}}}});
    objects.push_back(
        {{"id", "hud"},
         {"children",
          {{{"id", "healthbar"}, {"components", {{{"type", "Image"}, {"fill", 1}}}}},
           {{"id", "waterbar"}, {"components", {{{"type", "Image"}, {"fill", 0.8}}}}},
           {{"id", "fire_fill"}, {"components", {{{"type", "Image"}, {"fill", 0}}}}}}}});
    objects.push_back(
        {{"id", "player"},
         {"tag", "Player"},
         {"position", {0, 0, 0}},
         {"components",
          {{{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}},
           {{"type", "CapsuleCollider"}, {"radius", 0.5}, {"height", 2}, {"centre", {0, 1, 0}}},
           {{"type", "Player"},
            {"healthbar", "hud/healthbar"},
            {"waterbar", "hud/waterbar"},
            {"FILL_BAR", "hud/fire_fill"}}}}});
    objects.push_back({{"id", "damage_numbers"}, {"components", {{{"type", "DamageNumbers"}}}}});

    // Waypoints first, then the enemies that walk them: ids are unique, so bare ids resolve.
    Json enemies = Json::array();
    for (int i = 0; i < layout.enemies; ++i) {
        const float x = rng.range(-half, half), z = rng.range(-half, half);
        const float yaw = rng.range(0.0f, 360.0f);
        if (layout.kind != ScaleKind::Hyena) {
            enemies.push_back(creature_instance(layout.kind, i, x, z, yaw));
            continue;
        }
        Json wps = Json::array();
        for (int k = 0; k < layout.waypoints_per_enemy; ++k) {
            // Uniform over the disc of the patrol reach.
            const float r = layout.waypoint_reach * std::sqrt(rng.value());
            const float a = rng.range(0.0f, 6.2831853f);
            const std::string id = "wp" + std::to_string(i) + "_" + std::to_string(k);
            objects.push_back(
                {{"id", id},
                 {"position", {clamp(x + r * std::cos(a)), 0, clamp(z + r * std::sin(a))}}});
            wps.push_back(id);
        }
        enemies.push_back(
            {{"template", "scale_enemy"},
             {"id", "e" + std::to_string(i)},
             {"position", {x, 0, z}},
             {"rotation", {0, yaw, 0}},
             {"set", {{"Ai_Enemy.manager", "damage_numbers"}, {"Ai_Enemy.Way_Points", wps}}}});
    }
    for (Json& e : enemies) objects.push_back(std::move(e));

    return {
        {"name", "scale " + std::to_string(layout.enemies)},
        {"settings", {{"fixed_step", 0.02}}},
        // Nothing dies here, but the corpse swap must have its template.
        {"templates",
         {{{"id", "scale_enemy_corpse"},
           {"children", {{{"id", "body"}, {"position", {0, 0.5, 0}}, {"rotation", {0, 0, 90}}}}}}}},
        {"objects", std::move(objects)}};
}

// Writes `dir`/scale.json and its enemy template `dir`/templates/scale_enemy.json; the loader
// that reads the scene needs set_templates_dir(`dir`/templates). False when `dir` cannot be
// written.
inline bool write_scale_scene(const ScaleSceneSpec& layout, const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir / "templates", ec);
    if (layout.kind != ScaleKind::Hyena) {
        for (const auto& f : std::filesystem::directory_iterator(layout.shipped_templates, ec))
            if (f.path().extension() == ".json")
                std::filesystem::copy_file(f.path(), dir / "templates" / f.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) return false;
    }
    std::ofstream t(dir / "templates" / "scale_enemy.json", std::ios::trunc);
    t << scale_enemy_template(layout).dump(1);
    std::ofstream s(dir / "scale.json", std::ios::trunc);
    s << make_scale_scene(layout).dump();
    return static_cast<bool>(t.flush()) && static_cast<bool>(s.flush());
}

}  // namespace sk::bench
