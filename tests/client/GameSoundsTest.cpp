// Which sound the window plays for what the World shows, on a small arena with a recording
// back-end: steps by surface from the player's own walking, wings, take-off and landing, the
// Animator's actions, hurt, pick-ups, checkpoints, the panels' stingers, the hyena's calls and
// cries, and nothing at all for what a scene load builds. Also where a sound is heard from.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "client/GameSounds.h"
#include "client/SdlAudio.h"
#include "client/SoundBank.h"
#include "game/creatures/Ai_Enemy.h"
#include "game/levels/check_points.h"
#include "game/player/PlayerMovement.h"
#include "game/screens/Play_Screen.h"
#include "platform/anim/Animator.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::client {

using game::check_points;
using game::Play_Screen;
using game::PlayerMovement;
namespace {

struct Recording final : SoundOut {
    struct Effect {
        std::string name;
        float volume;
        std::optional<Vec3> at;
    };
    std::vector<Effect> effects;
    std::vector<std::string> cues;
    Layers music, ambient;
    void effect(std::string_view name, float volume, std::optional<Vec3> at) override {
        effects.push_back({std::string(name), volume, at});
    }
    void cue(std::string_view name) override { cues.emplace_back(name); }
    void layers(const Layers& m, const Layers& a) override {
        music = m;
        ambient = a;
    }
    void listener(Vec3, Quat) override {}

    int count(std::string_view prefix) const {
        int n = 0;
        for (const Effect& e : effects) n += e.name.rfind(prefix, 0) == 0;
        return n;
    }
};

struct Arena {
    test::TestWorld tw;
    GameSounds sounds;
    Recording rec;
    GameObject* player = nullptr;
    Animator* anim = nullptr;
    PlayerMovement* move = nullptr;

    Arena() {
        tw.load(test::fixture("client/sounds.json"));
        player = tw.obj("player");
        anim = player->get_component<Animator>();
        move = player->get_component<PlayerMovement>();
        frames(2);  // settle on the ground; the scene's own first frames make no sound
        rec = Recording{};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            tw.step();
            sounds.update(tw.world(), Vec3(0.0f, 5.0f, -10.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f),
                          1.0f / 60.0f, rec);
        }
    }
    void place(GameObject* o, Vec3 at) {
        o->transform().set_position(at);
        tw->system<PhysicsWorld>()->sync_transforms();
    }
    void walk(float seconds) {
        tw.obj("hud/stick")->get_component<VirtualJoystick>()->set_value({0.0f, 1.0f});
        frames(static_cast<int>(seconds * 60.0f));
    }
};

TEST(GameSounds, StepsSoundOfTheSurfaceUnderTheWalkingPlayer) {
    const struct Case {
        const char* surface;
        Vec3 start;
    } cases[] = {
        {"grass", {0.0f, 0.0f, -2.0f}},
        {"water", {20.0f, 0.0f, -4.0f}},   // in the pond
        {"sand", {13.0f, 0.0f, -2.0f}},    // two metres from its edge
        {"stone", {-20.0f, 0.0f, -2.0f}},  // on the rock
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.surface);
        Arena a;
        a.place(a.player, c.start);
        a.frames(2);
        a.rec = Recording{};
        a.walk(1.0f);
        const int steps = a.rec.count("step_");
        // About 4 m at the walking speed: a hoof fall every 1.3 m.
        EXPECT_GE(steps, 2);
        EXPECT_LE(steps, 4);
        EXPECT_EQ(a.rec.count(std::string("step_") + c.surface + "_"), steps);
        EXPECT_EQ(a.rec.count("wing_flap"), 0);
    }
    // Standing still makes no steps.
    Arena still;
    still.frames(60);
    EXPECT_EQ(still.rec.count("step_"), 0);
}

TEST(GameSounds, ThePlayersActionsAndHurtsEachMakeTheirSound) {
    const struct Case {
        const char* what;
        std::function<void(Arena&)> act;
        const char* sound;
        int times;
    } cases[] = {
        {"strike", [](Arena& a) { a.anim->set_bool("attack", true); }, "strike", 1},
        {"fire", [](Arena& a) { a.anim->set_bool("fireattack", true); }, "fireball", 1},
        {"death", [](Arena& a) { a.anim->set_bool("die", true); }, "player_die", 1},
        // Eating and drinking repeat while they last (two seconds here).
        {"eating", [](Arena& a) { a.anim->set_bool("eat", true); }, "eat", 3},
        {"drinking", [](Arena& a) { a.anim->set_bool("drink", true); }, "drink", 2},
        {"hurt", [](Arena& a) { a.tw.prefs().set_float("health", 60.0f); }, "player_hurt", 1},
        {"coins",
         [](Arena& a) { a.tw.prefs().set_int("coins", a.tw.prefs().get_int("coins") + 10); },
         "coin", 1},
        {"checkpoint", [](Arena& a) { a.tw.find<check_points>()->Checkpoint_Counter += 1; },
         "checkpoint", 1},
        {"level clear", [](Arena&) { Play_Screen::Number = 4; }, "level_clear", 1},
        {"level failed", [](Arena&) { Play_Screen::Number = 2; }, "level_failed", 1},
        {"coin pick-up",
         [](Arena& a) {
             a.tw->create_object("coin_sparkle")->transform().set_position({3, 1, 3});
         },
         "coin", 1},
        {"power-up", [](Arena& a) { a.tw->create_object("power_sparkle"); }, "power_up", 1},
        {"melee hit", [](Arena& a) { a.tw->create_object("impact_spark"); }, "hit", 1},
        {"dragon fire",
         [](Arena& a) {
             a.tw->create_object("dragon_fire");
             a.tw->create_object("dragon_fire");
         },
         "fire_breath", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Arena a;
        c.act(a);
        a.frames(120);
        EXPECT_EQ(a.rec.count(c.sound), c.times);
        // One thing happened, so one kind of sound (hurt also flashes nothing else).
        for (const auto& e : a.rec.effects) EXPECT_EQ(e.name.rfind(c.sound, 0), 0u) << e.name;
    }
}

TEST(GameSounds, TakeOffWingBeatsAndLanding) {
    Arena a;
    a.move->flying = true;
    a.frames(120);
    EXPECT_EQ(a.rec.count("take_off"), 1);
    EXPECT_GE(a.rec.count("wing_flap_"), 3);  // about one every 0.55 s while aloft
    EXPECT_EQ(a.rec.count("step_"), 0);
    a.move->flying = false;
    a.frames(30);
    EXPECT_EQ(a.rec.count("landing"), 1);
}

TEST(GameSounds, AmbientBedsFollowTheWaterNearbyAndTheFlight) {
    Arena a;
    a.frames(300);  // the beds ease in
    const float far = a.rec.ambient.at("amb_water"), ground_wind = a.rec.ambient.at("amb_wind");
    EXPECT_GT(a.rec.ambient.at("amb_birds"), 0.2f);
    a.place(a.player, {13.0f, 0.0f, 0.0f});  // on the pond's shore
    a.frames(300);
    EXPECT_GT(a.rec.ambient.at("amb_water"), far + 0.1f);
    a.move->flying = true;
    a.frames(300);
    EXPECT_GT(a.rec.ambient.at("amb_wind"), ground_wind + 0.1f);
}

TEST(GameSounds, TheHyenaCallsOnAChaseCriesWhenHurtAndAtItsDeath) {
    Arena a;
    GameObject* hyena = a.tw.obj("hyena");
    Image* bar = a.tw.obj("hyena/canvas/bar")->get_component<Image>();
    a.frames(30);
    EXPECT_FALSE(a.sounds.fight());
    EXPECT_EQ(a.rec.count("hyena_"), 0);

    // The player walks up to it (the hyena's agent keeps the hyena where it is).
    a.place(a.player, hyena->transform().position() - Vec3(0.0f, 0.0f, 8.0f));
    a.frames(1);
    EXPECT_TRUE(a.sounds.fight());
    EXPECT_EQ(a.rec.count("hyena_call"), 1);
    ASSERT_TRUE(a.rec.effects.back().at.has_value());  // heard from where it is

    bar->set_fill(bar->fill() - 0.2f);
    a.frames(1);
    EXPECT_EQ(a.rec.count("hyena_hurt"), 1);
    EXPECT_EQ(a.rec.count("hit"), 1);
    // More damage at once is the same hit; a third of a second later it is a new one.
    bar->set_fill(bar->fill() - 0.1f);
    a.frames(1);
    EXPECT_EQ(a.rec.count("hyena_hurt"), 1);
    EXPECT_EQ(a.rec.count("hit"), 1);
    a.frames(30);
    bar->set_fill(bar->fill() - 0.1f);
    a.frames(1);
    EXPECT_EQ(a.rec.count("hyena_hurt"), 2);
    EXPECT_EQ(a.rec.count("hit"), 2);

    // Its corpse (the game's own template) brings the death cry.
    a.tw->spawn(a.tw->scene()->templates.at("hyena_corpse"));
    a.frames(1);
    EXPECT_EQ(a.rec.count("hyena_die"), 1);
}

TEST(GameSounds, ASceneLoadMakesNoSoundForWhatItBuilds) {
    Arena a;
    a.tw.prefs().set_int("coins", 500);
    a.anim->set_bool("attack", true);
    a.tw.load(test::fixture("client/sounds.json"));
    a.frames(1);
    EXPECT_TRUE(a.rec.effects.empty()) << a.rec.effects.front().name;
}

TEST(GameSounds, EverySoundItAsksForHasItsFile) {
    const auto files = SoundBank::names_in(SoundBank::default_dir());
    for (const std::string& n : GameSounds::sound_names())
        EXPECT_TRUE(std::binary_search(files.begin(), files.end(), n)) << n;
    // The engine's own clip for the buttons.
    EXPECT_TRUE(std::binary_search(files.begin(), files.end(), std::string("click")));
}

TEST(GameSounds, SoundsAreHeardFromWhereTheyAreRelativeToTheCamera) {
    // The camera at the origin looking along +z; turned, it hears the same sound elsewhere.
    const Quat ahead(1.0f, 0.0f, 0.0f, 0.0f);
    const Quat turned_right = glm::angleAxis(glm::radians(90.0f), Vec3(0.0f, 1.0f, 0.0f));
    const struct Case {
        Vec3 at;
        Quat rotation;
        int angle;
        int distance;  // -1: out of earshot
    } cases[] = {
        {{0, 0, 2}, ahead, 0, 0},     // within full volume
        {{8, 0, 0}, ahead, 90, 128},  // right, at twice the full distance: half volume
        {{0, 0, -8}, ahead, 180, 128},     {{-16, 0, 0}, ahead, 270, 191},
        {{0, 0, 100}, ahead, 0, -1},        // beyond earshot
        {{8, 0, 0}, turned_right, 0, 128},  // what was to the right is now ahead
    };
    for (const Case& c : cases) {
        const auto p = place_sound(Vec3(0.0f), c.rotation, c.at, 4.0f, 80.0f, false);
        if (c.distance < 0) {
            EXPECT_FALSE(p.has_value());
            continue;
        }
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(p->angle, c.angle) << c.at.x << "," << c.at.z;
        EXPECT_NEAR(p->distance, c.distance, 1) << c.at.x << "," << c.at.z;
    }
    // The engine's voices fade linearly from their min to their max distance.
    const auto mid = place_sound(Vec3(0.0f), ahead, {0, 0, 55}, 10.0f, 100.0f, true);
    ASSERT_TRUE(mid.has_value());
    EXPECT_NEAR(mid->distance, 128, 1);
}

}  // namespace
}  // namespace sk::client
#endif
