// The ground enemy and the player's partner: the scan that takes the first partner in emitter
// order, the fight by distance (run, hold, strike), the drops (out of reach, bar at 0.06,
// destroyed), `can_attack` freezing every decision, and a held target with nothing to damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/creatures/AiEnemyTestWorld.h"

namespace sk::game {
namespace {

using test::EnemyArena;

float yaw_of(GameObject* o) {
    const Vec3 f = o->transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

// Difference of two yaws in degrees, folded into -180..180.
float yaw_step(float from, float to) {
    float d = to - from;
    while (d > 180.0f) d -= 360.0f;
    while (d < -180.0f) d += 360.0f;
    return d;
}

TEST(AiEnemyScanTest, FirstPartnerInEmitterOrderIsTaken) {
    EnemyArena a;
    // Both partners are in a ray this frame; the nearer one is in the later emitter's.
    a.place(a.tw.obj("mate"), 8.0f, 0.0f);
    a.place(a.tw.obj("son"), -4.0f, 0.0f);
    a.aim_emitter("scan_front", 180.0f);
    a.aim_emitter("scan_left", 90.0f);    // mate
    a.aim_emitter("scan_right", -90.0f);  // son
    a.tw.step();
    EXPECT_TRUE(a.enemy->Enemy_insight);
    EXPECT_EQ(a.enemy->Enemy.get(), a.tw.obj("mate"));
}

TEST(AiEnemyScanTest, EmittersTurnFortyDegreesWhileScanningAndTwentyWhileATargetIsHeld) {
    EnemyArena a;
    a.player_at(5.0f);  // the hyena itself does not turn
    GameObject* e = a.tw.obj("hyena/scan_front");
    float before = yaw_of(e);
    a.tw.step();
    EXPECT_NEAR(yaw_step(before, yaw_of(e)), 40.0f, 1e-3f);
    EXPECT_FALSE(a.enemy->Enemy_insight);

    a.place(a.tw.obj("son"), 0.0f, -20.0f);
    a.enemy->Enemy = a.tw.obj("son");
    a.enemy->Enemy_insight = true;
    a.enemy->can_attack = true;  // keeps it held although out of reach
    before = yaw_of(e);
    a.tw.step();
    EXPECT_NEAR(yaw_step(before, yaw_of(e)), 20.0f, 1e-3f);
}

TEST(AiEnemyScanTest, RaysShorterThanTheReachMissAPartnerBeyondIt) {
    EnemyArena a;
    a.place(a.player, 5.0f, 0.0f);          // out of the ray
    a.place(a.tw.obj("son"), 0.0f, 16.0f);  // attack_Enemy_dist is 15
    a.aim_emitter("scan_front", 0.0f);
    a.tw.step();
    EXPECT_FALSE(a.enemy->Enemy_insight);
    a.place(a.tw.obj("son"), 0.0f, 14.0f);
    a.aim_emitter("scan_front", 0.0f);
    a.tw.step();
    EXPECT_TRUE(a.enemy->Enemy_insight);
}

// The fight, by distance to the held target; the player is far off (it would be the patrol).
struct FightCase {
    const char* name;
    float distance;
    const char* clip;
    bool strikes;
    bool runs;  // nav destination is the target
    bool held_after;
    bool canvas_after;  // canvas starts shown when `canvas_before`
    bool canvas_before;
};

class AiEnemyFightTest : public ::testing::TestWithParam<FightCase> {};

TEST_P(AiEnemyFightTest, RunsHoldsOrStrikesByDistance) {
    const FightCase c = GetParam();
    EnemyArena a;
    a.aim_emitters_behind();
    a.place(a.player, 30.0f, 0.0f);
    GameObject* son = a.tw.obj("son");
    a.place(son, 0.0f, c.distance);
    a.enemy->Enemy = son;
    a.enemy->Enemy_insight = true;
    a.tw.obj("hyena/canvas")->set_active(c.canvas_before);

    a.tw.step();
    EXPECT_EQ(a.enemy->Dist_1, c.distance);
    EXPECT_EQ(a.current_clip(), c.clip);
    EXPECT_EQ(a.partner("son")->Health, c.strikes ? 45.0f : 50.0f);
    EXPECT_EQ(a.enemy->firerate, !c.strikes);
    EXPECT_EQ(a.agent->has_path() && a.agent->destination() == son->transform().position(), c.runs);
    EXPECT_EQ(a.enemy->Enemy_insight, c.held_after);
    EXPECT_EQ(a.enemy->Enemy.get() == son, c.held_after);
    EXPECT_EQ(a.tw.obj("hyena/canvas")->active_self(), c.canvas_after);
    // Never the player's business while fighting.
    EXPECT_EQ(a.stored_health(), 100.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Distances, AiEnemyFightTest,
    ::testing::Values(FightCase{"Strike", 3.0f, "attack", true, false, true, true, false},
                      FightCase{"HoldAt3_5", 3.5f, "", false, false, true, false, false},
                      FightCase{"Hold", 3.55f, "", false, false, true, true, true},
                      FightCase{"HoldAt3_6", 3.6f, "", false, false, true, false, false},
                      FightCase{"Run", 8.0f, "run", false, true, true, false, true},
                      FightCase{"JustInReach", 14.5f, "run", false, true, true, false, true},
                      FightCase{"OutOfReach", 15.0f, "", false, false, false, true, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct HeldTarget : ::testing::Test {
    EnemyArena a;
    GameObject* son = nullptr;
    void SetUp() override {
        a.aim_emitters_behind();
        a.place(a.player, 30.0f, 0.0f);
        son = a.tw.obj("son");
        a.place(son, 0.0f, 3.0f);
        a.enemy->Enemy = son;
        a.enemy->Enemy_insight = true;
    }
};

TEST_F(HeldTarget, StrikesOncePerAttackClipLength) {
    a.tw.step();
    EXPECT_EQ(a.partner("son")->Health, 45.0f);
    a.tw.step_seconds(a.clips->length("attack") - 0.1);
    EXPECT_EQ(a.partner("son")->Health, 45.0f);
    a.tw.step_seconds(0.2);
    EXPECT_EQ(a.partner("son")->Health, 40.0f);
    EXPECT_EQ(a.partner_bar("son")->fill(), 0.8f);
}

TEST_F(HeldTarget, DroppedWhenThePartnersBarIsAtPointZeroSixEvenWithinReach) {
    a.tw.step();  // the first strike starts the cooldown
    a.partner_bar("son")->set_fill(0.061f);
    a.tw.step();
    EXPECT_TRUE(a.enemy->Enemy_insight);
    a.partner_bar("son")->set_fill(0.06f);  // 0.06f lies just below the double 0.06
    a.tw.step();
    EXPECT_FALSE(a.enemy->Enemy_insight);
    EXPECT_FALSE(a.enemy->Enemy);
}

TEST_F(HeldTarget, KeptWhileDeactivatedDroppedOnceDestroyed) {
    son->set_active(false);  // a deactivated partner still exists, with its bar
    a.tw.step(3);
    EXPECT_TRUE(a.enemy->Enemy_insight);
    a.tw->destroy(son);
    a.tw.step();  // removed at the end of this frame
    EXPECT_TRUE(a.enemy->Enemy_insight);
    a.tw.step();
    EXPECT_FALSE(a.enemy->Enemy_insight);
    EXPECT_TRUE(a.enemy->Enemy.empty());
}

TEST_F(HeldTarget, APlayerHeldAsTargetIsStruckWithTheLogLineOne) {
    a.place(a.player, 0.0f, 3.0f);
    a.place(son, 20.0f, 20.0f);
    a.enemy->Enemy = a.player;
    a.tw.step();
    EXPECT_EQ(a.stored_health(), 95.0f);
    EXPECT_TRUE(a.tw->log().contains("1"));
    EXPECT_FALSE(a.tw->log().contains("2"));
}

TEST_F(HeldTarget, NothingToDamageEndsTheWholeStep) {
    GameObject* decoy = a.tw.obj("decoy");
    a.place(decoy, 0.0f, 3.0f);
    a.place(son, 20.0f, 20.0f);
    a.enemy->Enemy = decoy;
    a.enemy->speed = 1.0f;
    a.enemy->speed_cntrl = true;
    a.tw.step(3);
    EXPECT_EQ(a.current_clip(), "attack");
    EXPECT_TRUE(a.enemy->firerate);   // no cooldown
    EXPECT_EQ(a.enemy->speed, 1.0f);  // no speed recovery
    EXPECT_TRUE(a.enemy->Enemy_insight);

    // With something to strike the same frame goes on to the recovery.
    a.enemy->Enemy = son;
    a.place(son, 0.0f, 3.0f);
    a.place(decoy, -20.0f, 20.0f);
    a.tw.step();
    EXPECT_FALSE(a.enemy->firerate);
    EXPECT_GT(a.enemy->speed, 1.0f);
}

TEST(AiEnemyCanAttackTest, TheFirstPartnerSightedFreezesEveryDecision) {
    EnemyArena a;
    a.enemy->can_attack = true;
    a.player_at(4.0f);  // would be struck
    a.place(a.tw.obj("son"), 6.0f, 0.0f);
    a.aim_emitter("scan_front", 90.0f);
    a.aim_emitter("scan_left", 180.0f);
    a.aim_emitter("scan_right", 200.0f);
    const Vec3 start = a.hyena->transform().position();
    a.tw.step();
    ASSERT_TRUE(a.enemy->Enemy_insight);

    a.place(a.tw.obj("son"), 0.0f, -30.0f);  // beyond reach: still held
    a.tw.step_seconds(2.0);
    EXPECT_TRUE(a.enemy->Enemy_insight);
    EXPECT_EQ(a.enemy->Enemy.get(), a.tw.obj("son"));
    EXPECT_EQ(a.stored_health(), 100.0f);
    EXPECT_EQ(a.partner("son")->Health, 50.0f);
    EXPECT_EQ(a.current_clip(), "");
    EXPECT_FALSE(a.agent->has_path());
    EXPECT_EQ(a.hyena->transform().position(), start);
}

}  // namespace
}  // namespace sk::game
