// The ground enemy's patrol while the player is far: walking toward the current waypoint,
// slowing near it, re-picking on arrival, the re-pick latch of way_can, and a single waypoint.
#include <gtest/gtest.h>

#include <set>

#include "game/creatures/AiEnemyTestWorld.h"

namespace sk::game {
namespace {

using test::EnemyArena;

Vec3 waypoint_of(const Ai_Enemy& e) {
    return e.Way_Points[static_cast<std::size_t>(e.way)]->transform().position();
}

float flat_distance(const Vec3& a, const Vec3& b) {
    return distance(Vec3(a.x, 0.0f, a.z), Vec3(b.x, 0.0f, b.z));
}

TEST(AiEnemyPatrolTest, WalksToTheWaypointAndRepicksOnArrival) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.tw.step();
    EXPECT_EQ(a.current_clip(), "walk");
    EXPECT_EQ(a.agent->destination(), waypoint_of(*a.enemy));
    EXPECT_TRUE(a.tw.obj("hyena/canvas")->active_self());

    const float start = flat_distance(a.hyena->transform().position(), waypoint_of(*a.enemy));
    a.tw.step_seconds(1.0);
    EXPECT_LT(flat_distance(a.hyena->transform().position(), waypoint_of(*a.enemy)), start - 1.0f);

    // Arrival: within 2 m the waypoint is drawn again and the way_can latch closes.
    int frames = 0;
    while (!a.enemy->can_way_p) {
        ASSERT_LT(++frames, 60 * 30) << "never arrived";
        a.tw.step();
    }
    EXPECT_LT(a.enemy->Dis, 2.0f);

    // Over a longer walk it visits more than one waypoint, always walking.
    std::set<int> visited{a.enemy->way};
    for (int i = 0; i < 60 * 60; ++i) {
        a.tw.step();
        visited.insert(a.enemy->way);
        ASSERT_EQ(a.current_clip(), "walk");
        ASSERT_GT(a.enemy->distance, 10.0f);
    }
    EXPECT_GE(visited.size(), 2u);
    for (int w : visited) EXPECT_TRUE(w >= 0 && w < 3) << w;
}

TEST(AiEnemyPatrolTest, SlowsWithinThreeMetresOfTheWaypoint) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.tw.obj("wp_north")->transform().set_position({0.0f, a.ground_y(), 2.5f});
    a.tw.step();
    EXPECT_EQ(a.enemy->Dis, 2.5f);
    EXPECT_EQ(a.enemy->speed, lerp(2.0f, 0.5f, 1.5f * a.tw->delta_time()));
    EXPECT_FALSE(a.enemy->can_way_p);  // not yet within 2 m
    EXPECT_EQ(a.enemy->way, 0);
}

TEST(AiEnemyPatrolTest, EveryFrameNearTheWaypointDrawsAgainWhateverTheLatch) {
    EnemyArena a;
    a.aim_emitters_behind();
    for (const char* id : {"wp_north", "wp_west", "wp_south"})
        a.tw.obj(id)->transform().set_position({0.0f, a.ground_y(), 1.0f});
    a.enemy->can_way_p = true;  // a routine's re-pick already holds
    std::set<int> drawn;
    for (int i = 0; i < 30; ++i) {
        a.tw.step();
        drawn.insert(a.enemy->way);
    }
    EXPECT_EQ(drawn.size(), 3u);
}

TEST(AiEnemyPatrolTest, ASingleWaypointKeepsDrawingTheEnemyBack) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.enemy->Way_Points = {a.tw.obj("wp_north")};
    const Vec3 wp = a.tw.obj("wp_north")->transform().position();
    int frames = 0;
    while (!a.enemy->can_way_p) {
        ASSERT_LT(++frames, 60 * 30) << "never arrived";
        a.tw.step();
    }
    float farthest = 0.0f;
    for (int i = 0; i < 60 * 30; ++i) {
        a.tw.step();
        ASSERT_EQ(a.enemy->way, 0);
        farthest = std::max(farthest, flat_distance(a.hyena->transform().position(), wp));
    }
    EXPECT_LT(farthest, 4.0f);
}

TEST(AiEnemyPatrolTest, WayCanRepicksOnlyWhileItsLatchIsClear) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(5.0f);  // no behaviour runs, so nothing else touches `way`
    a.tw.step();
    constexpr int kUnpicked = 7;

    a.enemy->way = kUnpicked;
    a.enemy->start_routine(a.enemy->way_can());
    EXPECT_TRUE(a.enemy->can_way_p);
    EXPECT_TRUE(a.enemy->way >= 0 && a.enemy->way < 3) << a.enemy->way;

    a.tw.step_seconds(1.0);
    a.enemy->way = kUnpicked;
    a.enemy->start_routine(a.enemy->way_can());
    EXPECT_EQ(a.enemy->way, kUnpicked);

    // The first routine reopens the latch 5 s after it started.
    a.tw.step_seconds(3.9);
    EXPECT_TRUE(a.enemy->can_way_p);
    a.tw.step_seconds(0.2);
    EXPECT_FALSE(a.enemy->can_way_p);
    a.enemy->start_routine(a.enemy->way_can());
    EXPECT_NE(a.enemy->way, kUnpicked);
}

TEST(AiEnemyPatrolTest, TheStrikeFreezeOutlastsTheStrike) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(3.0f);
    a.tw.step();
    ASSERT_EQ(a.hyena->get_component<Rigidbody>()->constraints(), Freeze::All);
    a.place(a.player, 30.0f, 0.0f);
    a.tw.step_seconds(1.0);
    EXPECT_EQ(a.current_clip(), "walk");
    EXPECT_EQ(a.hyena->get_component<Rigidbody>()->constraints(), Freeze::All);
}

}  // namespace
}  // namespace sk::game
