// The player's attacks: damage per ray on ground and flying enemies, rays out of range or on an
// enemy tag without its component, the melee impact effect, the fire projectile, the animation
// parameters and the fire button's cooldown with its overlay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/floating_enemy.h"
#include "game/player/Player.h"
#include "platform/anim/Animator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// The player at the origin facing +z, three parallel emitters, a hyena 3 m ahead (health 20).
struct AttackWorld {
    // Declared first so that it is built before the constructor looks things up in it. The
    // pointers below point into its loaded scene and are filled in only after the load.
    test::TestWorld tw;
    Player* player = nullptr;
    Ai_Enemy* hyena = nullptr;
    floating_enemy* dragon = nullptr;
    Animator* anim = nullptr;
    Button* fire_button = nullptr;
    Image* overlay = nullptr;

    AttackWorld() : tw(1.0 / 60.0) {
        tw.load(test::fixture("game/player_attack.json"));
        player = tw.find<Player>();
        hyena = tw.obj("hyena")->get_component<Ai_Enemy>();
        dragon = tw.obj("dragon")->get_component<floating_enemy>();
        anim = tw.obj("player")->get_component<Animator>();
        fire_button = tw.obj("hud/fire_button")->get_component<Button>();
        overlay = tw.obj("hud/fire_button/fire_fill")->get_component<Image>();
        tw.step();  // every set-up has run: the enemies know their full health
    }
    // Teleports an object so that the next ray sees it there.
    void place(const std::string& id, Vec3 p, float yaw_deg = 0.0f) {
        GameObject* o = tw.obj(id);
        o->transform().set_position(p);
        o->transform().set_rotation(quat_from_euler_deg({0.0f, yaw_deg, 0.0f}));
        // The tests attack straight after placing, with no frame in between, so the new pose has
        // to reach the physics world here or the rays would be cast against the old one.
        tw->system<PhysicsWorld>()->sync_transforms();
    }
    // Counts root objects only: one of the same name that hangs under a parent is left out. The
    // result keeps the world's object order, which the impact test relies on when it pairs sparks
    // with rays.
    std::vector<GameObject*> named(const std::string& name) {
        std::vector<GameObject*> out;
        for (GameObject* o : tw->objects())
            if (o->name() == name && !o->parent()) out.push_back(o);
        return out;
    }
};

TEST(PlayerAttackSweep, EveryRayCountsOnItsOwnAndOnlyTheMeleeLeavesImpacts) {
    struct Case {
        const char* what;
        float hyena_z;
        const char* decoy_tag;  // a bare collider in front of the left ray, or none
        float loss;
        // Expected for the melee attack only; the fire attack must leave none in every case.
        int melee_impacts;
    };
    // Each ray that reaches the hyena costs it 2, so three take 6 and a blocked one leaves 4. The
    // two decoys differ in their impacts: a ray stopped by a bare "enemy" still leaves one (3 in
    // all), while one stopped by a bare "enemy1" does not (2).
    const Case cases[] = {
        {"three rays on the hyena", 3.0f, nullptr, 6.0f, 3},
        {"hyena beyond range", 5.0f, nullptr, 0.0f, 0},
        {"'enemy' without Ai_Enemy in one ray", 3.0f, "enemy", 4.0f, 3},
        {"'enemy1' without floating_enemy in one ray", 3.0f, "enemy1", 4.0f, 2},
    };
    for (const Case& c : cases) {
        for (const bool melee : {true, false}) {
            SCOPED_TRACE(testing::Message() << c.what << (melee ? ", melee" : ", fire"));
            // A new world for each case and attack, so health, sparks and the decoy's tag never
            // carry over.
            AttackWorld w;
            w.place("hyena", {0.0f, 0.0f, c.hyena_z}, 180.0f);
            if (c.decoy_tag) {
                w.tw.obj("decoy")->set_tag(c.decoy_tag);
                w.place("decoy", {-0.2f, 0.6f, 1.5f});
            }
            if (melee) {
                w.player->Attack();
            } else {
                w.player->fire_Attack();
            }
            EXPECT_EQ(w.hyena->health, 20.0f - c.loss);
            EXPECT_EQ(w.named("spark").size(),
                      static_cast<std::size_t>(melee ? c.melee_impacts : 0));
            // The fire projectile passes through whatever the rays missed and hurts nobody.
            w.tw.step_seconds(1.0);
            EXPECT_EQ(w.hyena->health, 20.0f - c.loss);
        }
    }
}

TEST(PlayerAttackSweep, TheImpactSitsAtTheHitPointTurnedLikeTheHitObject) {
    AttackWorld w;
    w.place("hyena", {0.3f, 0.0f, 3.0f}, 205.0f);
    // The expected points come from the test's own rays, cast before the attack from the same
    // emitters in left, centre, right order. The sparks are compared by index, so they must appear
    // in that order too. The hyena stands off centre and turned by 205 degrees, so a spark with a
    // default rotation would not pass.
    std::vector<Vec3> expected;
    for (const char* id : {"player/ray_l", "player/ray_c", "player/ray_r"}) {
        const Transform& e = w.tw.obj(id)->transform();
        RaycastHit h;
        ASSERT_TRUE(w.tw->system<PhysicsWorld>()->raycast(e.position(), e.forward(), 4.0f, h));
        expected.push_back(h.point);
    }
    w.player->Attack();
    const auto sparks = w.named("spark");
    ASSERT_EQ(sparks.size(), 3u);
    const Quat hyena_rot = w.tw.obj("hyena")->transform().rotation();
    for (std::size_t i = 0; i < sparks.size(); ++i) {
        SCOPED_TRACE(i);
        const Vec3 p = sparks[i]->transform().position();
        EXPECT_NEAR(p.x, expected[i].x, 1e-5f);
        EXPECT_NEAR(p.y, expected[i].y, 1e-5f);
        EXPECT_NEAR(p.z, expected[i].z, 1e-5f);
        // A quaternion and its negative are the same rotation, so the dot product may be 1 or -1;
        // the absolute value accepts both.
        EXPECT_NEAR(std::abs(glm::dot(sparks[i]->transform().rotation(), hyena_rot)), 1.0f, 1e-6f);
    }
    // Not removed by the player.
    w.tw.step_seconds(10.0);
    EXPECT_EQ(w.named("spark").size(), 3u);
}

TEST(PlayerFireAttack, OneRayOnAFlyerCostsThreeAndTheProjectileFliesForTwoSeconds) {
    AttackWorld w;
    w.tw.obj("hyena")->set_active(false);
    // Only the right ray (x = 0.2) passes within the dragon's 1.2 m sphere.
    w.place("dragon", {1.3f, 0.6f, 3.0f});
    w.player->fire_Attack();
    // One ray takes 3 from a full health of 60, and the bar shows 57 / 60 = 0.95.
    EXPECT_EQ(w.dragon->health, 57.0f);
    EXPECT_FLOAT_EQ(w.dragon->healthbar->fill(), 0.95f);
    EXPECT_TRUE(w.named("spark").empty());

    const auto shots = w.named("shot");
    ASSERT_EQ(shots.size(), 1u);
    const Transform& fire_a = w.tw.obj("player/fire_a")->transform();
    const Vec3 p = shots[0]->transform().position(), launch = fire_a.position();
    // No frame has run since the attack, so the projectile is still exactly at its emitter and has
    // its launch velocity of 8 m/s.
    EXPECT_EQ(p, launch);
    const Vec3 v = shots[0]->get_component<Rigidbody>()->velocity(), want = fire_a.forward() * 8.0f;
    EXPECT_NEAR(v.x, want.x, 1e-4f);
    EXPECT_NEAR(v.y, want.y, 1e-4f);
    EXPECT_NEAR(v.z, want.z, 1e-4f);

    EXPECT_TRUE(w.anim->get_bool("fireattack"));
    // The flag is sampled at 0.45 s and 0.55 s, on either side of the half second after which it
    // clears itself.
    w.tw.step_seconds(0.45);
    EXPECT_TRUE(w.anim->get_bool("fireattack"));
    w.tw.step_seconds(0.1);
    EXPECT_FALSE(w.anim->get_bool("fireattack"));
    // Brings the total to 1.95 s, with the projectile still there; the next 0.1 s passes the
    // two-second mark and it is gone.
    w.tw.step_seconds(1.4);
    EXPECT_EQ(w.named("shot").size(), 1u);
    w.tw.step_seconds(0.1);
    EXPECT_TRUE(w.named("shot").empty());
}

TEST(PlayerAttackAnimation, AttackStaysOnUntilAttackFalse) {
    AttackWorld w;
    w.player->Attack();
    // Unlike the fire flag, this one has no timer: three seconds pass and only the call to
    // attack_false clears it.
    w.tw.step_seconds(3.0);
    EXPECT_TRUE(w.anim->get_bool("attack"));
    w.player->attack_false();
    EXPECT_FALSE(w.anim->get_bool("attack"));
}

TEST(PlayerFireButton, OverlayFillsInFiftyTwoFramesAndTheCooldownCountsGameTime) {
    AttackWorld w;
    ASSERT_TRUE(w.fire_button->click());
    EXPECT_EQ(w.named("shot").size(), 1u);
    EXPECT_FALSE(w.player->fire_bool);
    EXPECT_FALSE(w.fire_button->click());  // disabled: no second shot
    EXPECT_EQ(w.named("shot").size(), 1u);
    // Read from the game clock, so the waits below measure scaled time and leave out the stopped
    // stretch.
    const double pressed = w.tw->clock().time();

    // Checked one frame short of full and then at full, which pins the count to exactly 52 frames.
    w.tw.step(51);
    EXPECT_LT(w.overlay->fill(), 1.0f);
    w.tw.step();
    EXPECT_EQ(w.overlay->fill(), 1.0f);

    // Stopped time: the overlay stays full, the cooldown waits.
    w.tw.step_seconds(3.0 - 52.0 / 60.0);
    // Three seconds of the cooldown are used up here. Ten more real seconds would easily cover the
    // remaining two if the cooldown ran on unscaled time.
    w.tw->clock().set_time_scale(0.0f);
    w.tw.step_seconds(10.0);
    EXPECT_FALSE(w.player->fire_bool);
    EXPECT_EQ(w.overlay->fill(), 1.0f);
    // Must come before the loops below: they wait for game time to advance and would never end at
    // scale 0.
    w.tw->clock().set_time_scale(1.0f);
    w.tw.step();
    while (w.tw->clock().time() < pressed + 4.95) w.tw.step();
    // The button is checked just before and just after five seconds. A frame is about 0.017 s, so
    // overshooting 4.95 by one frame still stays below 5.
    EXPECT_FALSE(w.player->fire_bool);
    EXPECT_FALSE(w.fire_button->interactable);
    while (w.tw->clock().time() < pressed + 5.05) w.tw.step();
    EXPECT_TRUE(w.player->fire_bool);
    EXPECT_TRUE(w.fire_button->interactable);
    // The overlay gets one more frame after the button is back before it is expected to be empty.
    w.tw.step();
    EXPECT_EQ(w.overlay->fill(), 0.0f);
}

TEST(PlayerAttackInGameScene, TheButtonsReachTheAttacks) {
    test::TestWorld tw;
    const auto path = scene_path_for_index(1);
    ASSERT_TRUE(path);
    tw.load(*path);
    tw.step();
    // A level opens on its objective panel; its play button brings up the in-game controls.
    ASSERT_TRUE(tw.obj("objective_play")->get_component<Button>()->click());
    tw.step();
    Player* player = tw->find_component<Player>();
    ASSERT_NE(player, nullptr);
    // The attacks cast one ray per entry, so this checks that the real scene has its three
    // emitters wired up, as the fixture does.
    EXPECT_EQ(player->Rays.size(), 3u);
    auto* anim = tw.obj("player")->get_component<Animator>();
    ASSERT_TRUE(tw.obj("hud/attack_button")->get_component<Button>()->click());
    EXPECT_TRUE(anim->get_bool("attack"));
    // No frame runs between the two clicks, so both attacks start in the same frame and neither
    // button blocks the other.
    ASSERT_TRUE(tw.obj("hud/fire_button")->get_component<Button>()->click());
    EXPECT_TRUE(anim->get_bool("fireattack"));
    EXPECT_FALSE(player->fire_bool);
    EXPECT_FALSE(player->fire_ball_butn->interactable);
    int shots = 0;
    // The projectile is named "player_fire" in this scene, not "shot" as in the fixture. Objects
    // at any depth are counted here, so a second shot under a parent would show up too.
    for (GameObject* o : tw->objects()) shots += o->name() == "player_fire" ? 1 : 0;
    EXPECT_EQ(shots, 1);
}

}  // namespace
}  // namespace sk::game
