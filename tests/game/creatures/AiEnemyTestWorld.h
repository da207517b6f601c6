#pragma once
// A test world on the ground-enemy arena: flat ground, the player (Player, kinematic body,
// capsule) far off, three waypoints, one hyena instanced from the game's template, and two
// partners plus a decoy tagged "partner" without a Partner, parked inactive. Helpers place
// things exactly and name the clip that is fading in.
#include <cmath>
#include <string>

#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/Partner.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/prefs/Prefs.h"
#include "support/TestWorld.h"

namespace sk::test {

using game::Ai_Enemy;
using game::Partner;

struct EnemyArena {
    TestWorld tw;
    GameObject* hyena = nullptr;
    Ai_Enemy* enemy = nullptr;
    ClipPlayer* clips = nullptr;
    NavAgent* agent = nullptr;
    Image* bar = nullptr;
    GameObject* player = nullptr;
    Rigidbody* player_body = nullptr;

    explicit EnemyArena(double frame_time = 1.0 / 60.0) : tw(frame_time) {
        tw.load(fixture("game/ai_enemy/arena.json"));
        hyena = tw.obj("hyena");
        enemy = hyena->get_component<Ai_Enemy>();
        clips = hyena->get_component<ClipPlayer>();
        agent = hyena->get_component<NavAgent>();
        bar = tw.obj("hyena/canvas/bar")->get_component<Image>();
        player = tw.obj("player");
        player_body = player->get_component<Rigidbody>();
        // The agent snapped the hyena onto the surface; put it back on whole numbers so that
        // distances come out exact.
        hyena->transform().set_position({0.0f, ground_y(), 0.0f});
    }

    float ground_y() const {
        return std::round(hyena->transform().position().y * 1024.0f) / 1024.0f;
    }

    // Moves an object to (x, ground, z) and lets physics see it before the next frame's rays
    // (a frame shorter than the fixed step runs no physics step).
    void place(GameObject* o, float x, float z) {
        o->set_active(true);
        o->transform().set_position({x, ground_y(), z});
        tw->system<PhysicsWorld>()->sync_transforms();
    }
    // The player straight ahead of the hyena (which faces +z) at `d` metres.
    void player_at(float d) { place(player, 0.0f, d); }

    float stored_health() { return tw.prefs().get_float("health"); }

    // The clip the player is fading in or holding, "" when none.
    std::string current_clip() const {
        for (const ClipState& s : clips->states())
            if (s.playing && s.target_weight > 0.0f) return s.name;
        return "";
    }

    // Sets a scan emitter so that after `frames` scanning frames (40 degrees each) it looks
    // along world yaw `yaw` (0 is +z, 90 is +x).
    void aim_emitter(const std::string& id, float yaw, int frames = 1) {
        GameObject* e = tw.obj("hyena/" + id);
        e->transform().set_local_rotation(
            quat_from_euler_deg({0.0f, yaw - 40.0f * static_cast<float>(frames), 0.0f}));
    }
    // Every emitter looks away from +z's half-plane after the first frame (toward -z), so
    // nothing ahead is sighted.
    void aim_emitters_behind() {
        aim_emitter("scan_front", 180.0f);
        aim_emitter("scan_left", 200.0f);
        aim_emitter("scan_right", 160.0f);
    }

    Partner* partner(const std::string& id) { return tw.obj(id)->get_component<Partner>(); }
    Image* partner_bar(const std::string& id) {
        return tw.obj(id + "/" + id + "_bar")->get_component<Image>();
    }
};

}  // namespace sk::test
