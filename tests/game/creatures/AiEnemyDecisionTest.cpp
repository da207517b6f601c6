// The ground enemy's per-frame decision: which behaviour each player distance picks (with the
// exact 5 m and 10 m edges), the release of the player's position freeze, the health bar's
// thresholds on the way to death, and the patrol speed recovery.
#include <gtest/gtest.h>

#include <cmath>

#include "game/creatures/AiEnemyTestWorld.h"

namespace sk::game {
namespace {

using test::EnemyArena;

struct DistanceCase {
    float distance;
    const char* clip;   // "" for none
    bool chases;        // nav destination is the player
    bool patrols;       // nav destination is the current waypoint
    bool strikes;       // player health drops, own body frozen
    bool canvas_shown;  // canvas starts hidden
};

class AiEnemyDistanceTest : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(AiEnemyDistanceTest, PicksTheBehaviourOfThePlayersDistance) {
    const DistanceCase c = GetParam();
    EnemyArena a;
    a.aim_emitters_behind();
    a.tw.obj("hyena/canvas")->set_active(false);
    a.agent->stop();
    a.player_at(c.distance);
    ASSERT_EQ(distance(a.hyena->transform().position(), a.player->transform().position()),
              c.distance);
    const Freeze own_before = a.hyena->get_component<Rigidbody>()->constraints();

    a.tw.step();

    EXPECT_EQ(a.enemy->distance, c.distance);
    EXPECT_EQ(a.current_clip(), c.clip);
    const Vec3 dest = a.agent->destination();
    const Vec3 player_pos = a.player->transform().position();
    const Vec3 waypoint =
        a.enemy->Way_Points[static_cast<std::size_t>(a.enemy->way)]->transform().position();
    EXPECT_EQ(a.agent->has_path() && dest == player_pos, c.chases);
    EXPECT_EQ(a.agent->has_path() && dest == waypoint, c.patrols);
    // Only the chase resumes a stopped agent.
    EXPECT_EQ(a.agent->is_stopped(), !c.chases);
    EXPECT_EQ(a.stored_health(), c.strikes ? 95.0f : 100.0f);
    EXPECT_EQ(a.hyena->get_component<Rigidbody>()->constraints(),
              c.strikes ? Freeze::All : own_before);
    EXPECT_EQ(a.tw.obj("hyena/canvas")->active_self(), c.canvas_shown);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, AiEnemyDistanceTest,
    ::testing::Values(DistanceCase{25.0f, "walk", false, true, false, true},
                      DistanceCase{10.5f, "walk", false, true, false, true},
                      DistanceCase{10.0f, "run", true, false, false, false},  // at most 10 m chases
                      DistanceCase{7.0f, "run", true, false, false, false},
                      DistanceCase{5.0f, "", false, false, false, false},  // exactly 5 m: nothing
                      DistanceCase{4.0f, "attack", false, false, true, true},
                      DistanceCase{1.5f, "attack", false, false, true, true}));

// The position freeze on the player's body is released from this enemy's second frame (the
// distance test reads the previous frame's distance) while it is more than 3 m off with a bar
// above 0.2 in double precision, or at once when its bar is below 0.2; rotation flags stay.
struct FreezeCase {
    float distance;
    float fill;
    bool released_in_first_frame;
    bool released_in_second_frame;
};

class AiEnemyPlayerFreezeTest : public ::testing::TestWithParam<FreezeCase> {};

TEST_P(AiEnemyPlayerFreezeTest, ClearsOnlyThePlayersPositionFlags) {
    const FreezeCase c = GetParam();
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(c.distance);
    a.bar->set_fill(c.fill);
    a.player_body->set_constraints(Freeze::All);

    a.tw.step();
    EXPECT_EQ(a.player_body->constraints(),
              c.released_in_first_frame ? Freeze::Rotation : Freeze::All);
    a.player_body->set_constraints(Freeze::All);
    a.tw.step();
    EXPECT_EQ(a.player_body->constraints(),
              c.released_in_second_frame ? Freeze::Rotation : Freeze::All);
}

INSTANTIATE_TEST_SUITE_P(
    Bars, AiEnemyPlayerFreezeTest,
    ::testing::Values(FreezeCase{20.0f, 1.0f, false, true},  // distance 0 before the first frame
                      FreezeCase{20.0f, 0.2f, false, true},  // 0.2f lies above the double 0.2
                      FreezeCase{3.0f, 1.0f, false, false},  // exactly 3 m is not above 3 m
                      FreezeCase{2.0f, 0.19f, true, true},   // a low bar releases at any distance
                      FreezeCase{2.0f, 0.5f, false, false}));

// Health and bar on the way down. Health 20: damage 17 leaves 0.15f, which lies above the
// double 0.15, so the enemy lives on with health zeroed by the single-precision 0.2f test.
struct BarCase {
    const char* name;
    float damage;  // < 0: no hit, the bar is set to 0 by someone else
    bool dies_next_frame;
    float health_after;  // after the next frame
    float fill_after;
};

class AiEnemyBarTest : public ::testing::TestWithParam<BarCase> {};

TEST_P(AiEnemyBarTest, NextFrameAfterAHit) {
    const BarCase c = GetParam();
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(5.0f);  // holds still
    a.tw.step();
    if (c.damage >= 0.0f) {
        a.enemy->power(c.damage);
    } else {
        a.bar->set_fill(0.0f);
    }
    a.tw.step();

    EXPECT_EQ(!a.hyena->active_self(), c.dies_next_frame);
    EXPECT_EQ(a.enemy->health, c.health_after);
    EXPECT_EQ(a.bar->fill(), c.fill_after);
    if (c.dies_next_frame) return;

    // The next hit of any size kills: health goes negative, the bar shows 0, death follows.
    a.enemy->power(0.5f);
    EXPECT_EQ(a.bar->fill(), c.health_after > 0.5f ? (c.health_after - 0.5f) / 20.0f : 0.0f);
    a.tw.step();
    EXPECT_EQ(!a.hyena->active_self(), c.health_after <= 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Fills, AiEnemyBarTest,
                         ::testing::Values(BarCase{"Quarter", 15.0f, false, 5.0f, 0.25f},
                                           BarCase{"ExactlyPointTwo", 16.0f, false, 0.0f, 0.2f},
                                           BarCase{"Between", 16.5f, false, 0.0f, 0.175f},
                                           BarCase{"ExactlyPointFifteen", 17.0f, false, 0.0f,
                                                   0.15f},
                                           BarCase{"Below", 18.0f, true, 0.0f, 0.0f},
                                           BarCase{"Overkill", 30.0f, true, 0.0f, 0.0f},
                                           BarCase{"EmptiedElsewhere", -1.0f, true, 0.0f, 0.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AiEnemyDeathTest, DiesIntoACorpseWithAnEmptyBarAndHiddenCanvas) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(5.0f);
    a.tw.step();
    a.enemy->power(18.0f);
    a.tw.step();

    EXPECT_FALSE(a.hyena->active_self());
    EXPECT_FALSE(a.tw.obj("hyena/canvas")->active_self());
    EXPECT_EQ(a.bar->fill(), 0.0f);
    // The level script's "below 0.1" test now passes.
    EXPECT_LT(static_cast<double>(a.bar->fill()), 0.1);
    EXPECT_EQ(device_of(a.tw.world()).vibrations(), 1u);
    int corpses = 0;
    for (GameObject* o : a.tw->objects())
        if (o->name() == "hyena_corpse" && o->active_in_hierarchy()) ++corpses;
    EXPECT_EQ(corpses, 1);
    // An inactive enemy does no more work: nothing else dies or swaps.
    a.tw.step(10);
    EXPECT_EQ(device_of(a.tw.world()).vibrations(), 1u);
}

// Speed recovery, isolated in the exactly-5-m state where no behaviour runs.
struct SpeedCase {
    const char* name;
    float speed;
    bool cntrl;
    float stoping_speed;
    float orignalspeed;
    float speed_after;  // < 0: lerp(speed, orignalspeed, stoping_speed * dt)
    bool cntrl_after;
};

class AiEnemySpeedTest : public ::testing::TestWithParam<SpeedCase> {};

TEST_P(AiEnemySpeedTest, RecoversTowardTheOriginalSpeed) {
    const SpeedCase c = GetParam();
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(5.0f);
    a.enemy->speed = c.speed;
    a.enemy->speed_cntrl = c.cntrl;
    a.enemy->stoping_speed = c.stoping_speed;
    a.enemy->orignalspeed = c.orignalspeed;
    a.tw.step();
    const float expected =
        c.speed_after >= 0.0f ? c.speed_after
                              : lerp(c.speed, c.orignalspeed, c.stoping_speed * a.tw->delta_time());
    EXPECT_EQ(a.enemy->speed, expected);
    EXPECT_EQ(a.enemy->speed_cntrl, c.cntrl_after);
}

INSTANTIATE_TEST_SUITE_P(
    Speeds, AiEnemySpeedTest,
    ::testing::Values(SpeedCase{"SlowStartsRecovery", 0.6f, false, 1.5f, 2.0f, 0.6f, true},
                      SpeedCase{"JustAboveDoesNot", 0.61f, false, 1.5f, 2.0f, 0.61f, false},
                      SpeedCase{"Recovering", 1.0f, true, 6.0f, 2.0f, -1.0f, true},
                      SpeedCase{"FactorClampedToOne", 1.0f, true, 600.0f, 2.0f, 2.0f, false},
                      SpeedCase{"AtTheOriginalEnds", 2.0f, true, 1.5f, 2.0f, 2.0f, false},
                      SpeedCase{"AboveTheOriginalIsLeftAlone", 3.0f, false, 1.5f, 2.0f, 3.0f,
                                false},
                      // The slow test comes first: an original speed of 0.6 or less never ends it.
                      SpeedCase{"SlowOriginalKeepsRecovering", 0.5f, true, 1.5f, 0.5f, 0.5f, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sk::game
