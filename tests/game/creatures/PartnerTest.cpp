// The family partner: following by distance, the radar scan (first emitter in order, ground
// enemies only), the fight by distance with its 3 s strike cooldown, letting go of a nearly
// empty target, and death into a corpse, all on the son from the game's template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/Partner.h"
#include "platform/anim/Animator.h"
#include "platform/device/Device.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// A ground enemy with its real set-up and damage entry point but no behaviour of its own, so it
// stays where a test puts it and never strikes back.
struct StillEnemy final : Ai_Enemy {
    void update() override {}
    static void describe(TypeBuilder<StillEnemy>& t) {
        t.field<Ref<Image>>("healthbar",
                            static_cast<Ref<Image> StillEnemy::*>(&Ai_Enemy::healthbar));
        t.field<float>("health", static_cast<float StillEnemy::*>(&Ai_Enemy::health));
    }
};

struct PartnerField {
    test::TestWorld tw{1.0 / 60.0, 1, [](Registry& r) { r.add<StillEnemy>("Ai_Enemy"); }};
    GameObject* son = nullptr;
    Partner* partner = nullptr;
    NavAgent* agent = nullptr;
    Animator* anim = nullptr;
    float y = 0.0f;

    PartnerField() {
        tw.load(test::fixture("game/partner/field.json"));
        son = tw.obj("son");
        partner = son->get_component<Partner>();
        agent = son->get_component<NavAgent>();
        anim = son->get_component<Animator>();
        // Everything stands at the height the agent snapped the son to, so distances are exact.
        y = son->transform().position().y;
    }

    // Puts an object at (x, y, z) and lets physics see it before the next frame's rays.
    void place(const std::string& id, float x, float z) {
        GameObject* o = tw.obj(id);
        o->set_active(true);
        o->transform().set_position({x, y, z});
        tw->system<PhysicsWorld>()->sync_transforms();
    }
    // The emitter looks along world yaw `yaw` (0 is +z, 90 is +x) once this frame's turn is done.
    void aim(const std::string& emitter, float yaw) {
        tw.obj("son/" + emitter)
            ->transform()
            .set_local_rotation(quat_from_euler_deg({0.0f, yaw - 30.0f, 0.0f}));
    }
    void engage(const std::string& id, float distance_ahead) {
        place("son", 0.0f, 0.0f);
        place(id, 0.0f, distance_ahead);
        partner->enemy = tw.obj(id);
        partner->attack_enemy = true;
    }
    Ai_Enemy* enemy(const std::string& id) { return tw.obj(id)->get_component<Ai_Enemy>(); }
    Image* bar(const std::string& id) { return tw.obj(id + "/bar")->get_component<Image>(); }
};

struct FollowCase {
    const char* name;
    bool with_player;
    float distance;
    bool runs;    // "run" and a destination at the player
    float speed;  // the agent's speed after the frame; it starts at 7
};

class PartnerFollowTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(PartnerFollowTest, RunsToThePlayerFromFiveMetresAndFastBeyondSix) {
    const FollowCase c = GetParam();
    PartnerField f;
    f.partner->IsWith_Player = c.with_player;
    f.agent->speed = 7.0f;
    f.tw.obj("son/canvas")->set_active(false);
    f.place("son", 0.0f, 0.0f);
    f.place("player", c.distance, 0.0f);

    f.tw.step();
    if (c.with_player) {
        EXPECT_EQ(f.partner->Distance, c.distance);
    }
    EXPECT_EQ(f.agent->speed, c.speed);
    EXPECT_EQ(f.anim->get_bool("run"), c.runs);
    EXPECT_FALSE(f.anim->get_bool("attack"));
    EXPECT_EQ(f.agent->destination() == f.tw.obj("player")->transform().position(), c.runs);
    // Shown while following; left alone while waiting.
    EXPECT_EQ(f.tw.obj("son/canvas")->active_self(), c.with_player);
}

INSTANTIATE_TEST_SUITE_P(Distances, PartnerFollowTest,
                         ::testing::Values(FollowCase{"CloseIdles", true, 4.9f, false, 2.0f},
                                           FollowCase{"ExactlyFiveFollows", true, 5.0f, true, 2.0f},
                                           FollowCase{"ExactlySixIsSlow", true, 6.0f, true, 2.0f},
                                           FollowCase{"BeyondSixIsFast", true, 6.01f, true, 5.0f},
                                           FollowCase{"NotWithPlayerWaits", false, 20.0f, false,
                                                      7.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Where each emitter looks after the frame's turn, and who becomes the target. enemy_a stands
// 8 m east, enemy_b 4 m west, the flyer 6 m north, enemy_c 14 m south (beyond the 12 m rays).
struct ScanCase {
    const char* name;
    float front, left, right;
    const char* target;  // "" for none
};

class PartnerScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PartnerScanTest, TakesTheFirstGroundEnemyInEmitterOrder) {
    const ScanCase c = GetParam();
    PartnerField f;
    f.place("son", 0.0f, 0.0f);
    f.place("enemy_a", 8.0f, 0.0f);
    f.place("enemy_b", -4.0f, 0.0f);
    f.place("enemy_c", 0.0f, -14.0f);
    f.place("flyer", 0.0f, 6.0f);
    f.aim("scan_front", c.front);
    f.aim("scan_left", c.left);
    f.aim("scan_right", c.right);

    f.tw.step();
    const std::string want = c.target;
    EXPECT_EQ(f.partner->attack_enemy, !want.empty());
    EXPECT_EQ(f.partner->enemy.get(), want.empty() ? nullptr : f.tw.obj(want));
}

INSTANTIATE_TEST_SUITE_P(
    Emitters, PartnerScanTest,
    ::testing::Values(ScanCase{"EarlierEmitterBeatsNearerEnemy", 90.0f, -90.0f, 180.0f, "enemy_a"},
                      ScanCase{"OrderNotDistance", -90.0f, 90.0f, 180.0f, "enemy_b"},
                      ScanCase{"FlyerIgnored", 0.0f, 180.0f, 180.0f, ""},
                      ScanCase{"FlyerInFirstRayThenEnemy", 0.0f, 180.0f, 90.0f, "enemy_a"},
                      ScanCase{"BeyondTheRays", 180.0f, 180.0f, 180.0f, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// An engaged partner, by distance to its target: strike within 3.4 m, chase beyond, give up at
// the ray length.
struct EngagedCase {
    const char* name;
    float distance;
    bool strikes;
    bool chases;
    bool engaged_after;
};

class PartnerEngagedTest : public ::testing::TestWithParam<EngagedCase> {};

TEST_P(PartnerEngagedTest, StrikesChasesOrGivesUpByDistance) {
    const EngagedCase c = GetParam();
    PartnerField f;
    f.engage("enemy_a", c.distance);
    f.tw.obj("son/canvas")->set_active(!c.strikes);

    f.tw.step();
    EXPECT_EQ(f.partner->enmy_dist, c.distance);
    EXPECT_EQ(f.enemy("enemy_a")->health, c.strikes ? 96.0f : 100.0f);
    EXPECT_EQ(f.partner->Fire_Rate, !c.strikes);
    EXPECT_EQ(f.anim->get_bool("attack"), c.strikes);
    EXPECT_EQ(f.anim->get_bool("run"), c.chases);
    EXPECT_EQ(f.agent->destination() == f.tw.obj("enemy_a")->transform().position(), c.chases);
    if (c.strikes || c.chases) {
        EXPECT_EQ(f.tw.obj("son/canvas")->active_self(), c.strikes);
    }
    EXPECT_EQ(f.partner->attack_enemy, c.engaged_after);
    EXPECT_EQ(f.partner->enemy.get() != nullptr, c.engaged_after);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, PartnerEngagedTest,
    ::testing::Values(EngagedCase{"Near", 2.0f, true, false, true},
                      EngagedCase{"ExactlyThreePointFourStrikes", 3.4f, true, false, true},
                      EngagedCase{"JustBeyondChases", 3.41f, false, true, true},
                      EngagedCase{"InsideTheRays", 11.9f, false, true, true},
                      EngagedCase{"AtTheRayLengthGivesUp", 12.0f, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartnerFight, StrikesAtMostEveryThreeSeconds) {
    PartnerField f;
    f.engage("enemy_a", 3.0f);
    std::vector<double> strikes;
    float last = f.enemy("enemy_a")->health;
    for (int i = 0; i < 600; ++i) {
        f.tw.step();
        if (f.enemy("enemy_a")->health != last) {
            strikes.push_back(f.tw->clock().time());
            last = f.enemy("enemy_a")->health;
        }
    }
    ASSERT_EQ(strikes.size(), 4u);  // 10 s: at once, then three cooldowns
    for (std::size_t i = 1; i < strikes.size(); ++i) {
        EXPECT_GE(strikes[i] - strikes[i - 1], 3.0);
        EXPECT_LT(strikes[i] - strikes[i - 1], 3.0 + 2.5 / 60.0);
    }
    EXPECT_EQ(f.enemy("enemy_a")->health, 84.0f);
}

// The target's bar, read after the (withheld) strike, in double precision against 0.1.
struct LetGoCase {
    const char* name;
    float fill;
    bool engaged_after;
};

class PartnerLetGoTest : public ::testing::TestWithParam<LetGoCase> {};

TEST_P(PartnerLetGoTest, GivesUpATargetWhoseBarIsAtOneTenthOrLess) {
    const LetGoCase c = GetParam();
    PartnerField f;
    f.engage("enemy_a", 3.0f);
    f.partner->Fire_Rate = false;  // a strike would redraw the bar from health
    f.bar("enemy_a")->set_fill(c.fill);

    f.tw.step();
    EXPECT_EQ(f.partner->attack_enemy, c.engaged_after);
    EXPECT_EQ(f.partner->enemy.get() == f.tw.obj("enemy_a"), c.engaged_after);
}

INSTANTIATE_TEST_SUITE_P(
    Fills, PartnerLetGoTest,
    ::testing::Values(LetGoCase{"ExactlyOneTenthInSinglePrecisionHolds", 0.1f, true},
                      LetGoCase{"JustBelowLetsGo", std::nextafter(0.1f, 0.0f), false},
                      LetGoCase{"EmptyLetsGo", 0.0f, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PartnerFight, LetsGoOfATargetDestroyedByAnother) {
    PartnerField f;
    f.engage("enemy_a", 8.0f);
    f.tw->destroy(f.tw.obj("enemy_a"));
    f.tw.step(2);
    EXPECT_FALSE(f.partner->attack_enemy);
    EXPECT_TRUE(f.partner->enemy.empty());
}

struct DeathCase {
    const char* name;
    float fill;
    bool dies;
};

class PartnerDeathTest : public ::testing::TestWithParam<DeathCase> {};

TEST_P(PartnerDeathTest, DiesIntoACorpseAtOneTwentiethOrLess) {
    const DeathCase c = GetParam();
    PartnerField f;
    f.partner->Phealthbar->set_fill(c.fill);
    const std::size_t before = f.tw->object_count();

    f.tw.step();
    EXPECT_EQ(f.son->active_self(), !c.dies);
    EXPECT_EQ(device_of(f.tw.world()).vibrations(), c.dies ? 1u : 0u);
    EXPECT_EQ(f.tw->object_count() > before, c.dies);  // the corpse
}

INSTANTIATE_TEST_SUITE_P(
    Fills, PartnerDeathTest,
    ::testing::Values(DeathCase{"ExactlyOneTwentiethInSinglePrecisionLives", 0.05f, false},
                      DeathCase{"JustBelowDies", std::nextafter(0.05f, 0.0f), true},
                      DeathCase{"EmptyDies", 0.0f, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sk::game
