#pragma once
// A test world holding the player fixture scene (player, bars, hit flash, notices, corpse swap,
// in-game screen), with direct handles to the parts the vitals tests look at.
#include "game/player/Player.h"
#include "game/screens/Play_Screen.h"
#include "platform/anim/Animator.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::test {

using game::Player;

struct PlayerWorld {
    TestWorld tw;
    Player* player = nullptr;
    Image* healthbar = nullptr;
    Image* waterbar = nullptr;
    Image* fire_fill = nullptr;
    Image* flash = nullptr;
    GameObject* health_ful = nullptr;
    GameObject* drink_text = nullptr;

    // TestWorld has put the class statics back to their initial values (no panel shown).
    explicit PlayerWorld(double frame_time = 1.0 / 60.0) : tw(frame_time) { load(); }
    // Loads the fixture (again): a new game scene with the same store.
    void load() {
        tw.load(fixture("game/player.json"));
        player = tw.find<Player>();
        healthbar = tw.obj("healthbar")->get_component<Image>();
        waterbar = tw.obj("waterbar")->get_component<Image>();
        fire_fill = tw.obj("fire_fill")->get_component<Image>();
        flash = tw.obj("hit_flash")->get_component<Image>();
        health_ful = tw.obj("health_ful");
        drink_text = tw.obj("drink_water_text");
    }
    float stored_health() { return tw.prefs().get_float("health"); }
    void set_health(float h) { tw.prefs().set_float("health", h); }
    bool dead() const { return player->ad; }
};

}  // namespace sk::test
