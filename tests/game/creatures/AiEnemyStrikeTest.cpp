// The ground enemy's strike: one ray from its strike point, `attack_power` once per attack-clip
// length however many frames it spends striking, the partner struck when it stands in the way;
// and what `power` shows: a random -3..0, never the damage.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "game/creatures/AiEnemyTestWorld.h"

namespace sk::game {
namespace {

using test::EnemyArena;

std::size_t count_lines(const Log& log, const std::string& line) {
    return static_cast<std::size_t>(std::count(log.recent().begin(), log.recent().end(), line));
}

TEST(AiEnemyStrikeTest, DealsAttackPowerOncePerAttackClipLength) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(3.0f);
    const float clip = a.clips->length("attack");
    ASSERT_GT(clip, 0.2f);

    a.tw.step();
    const double first = a.tw->clock().time();
    EXPECT_EQ(a.stored_health(), 95.0f);
    EXPECT_FALSE(a.enemy->firerate);
    EXPECT_EQ(count_lines(a.tw->log(), "2"), 1u);

    // Inside the cooldown the strike animates but deals nothing.
    for (int frames = 0; !a.enemy->firerate; ++frames) {
        ASSERT_LT(frames, 600);
        a.tw.step();
        ASSERT_EQ(a.stored_health(), 95.0f) << "at " << a.tw->clock().time() - first << " s";
        EXPECT_EQ(a.current_clip(), "attack");
    }
    // Ready again in the first frame that reaches one clip length.
    EXPECT_GE(a.tw->clock().time(), first + clip);
    EXPECT_LT(a.tw->clock().time() - a.tw->delta_time(), first + clip);
    EXPECT_EQ(count_lines(a.tw->log(), "2"), 1u);

    // The next frame's strike lands, once.
    a.tw.step();
    EXPECT_EQ(a.stored_health(), 90.0f);
    EXPECT_EQ(count_lines(a.tw->log(), "2"), 2u);
    EXPECT_FALSE(a.enemy->firerate);
}

TEST(AiEnemyStrikeTest, CooldownCountsGameTime) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(3.0f);
    a.tw.step();
    a.tw->clock().set_time_scale(0.0f);
    a.tw.step(200);
    EXPECT_FALSE(a.enemy->firerate);
    EXPECT_EQ(a.stored_health(), 95.0f);
}

TEST(AiEnemyStrikeTest, AMissDealsNothingAndStartsNoCooldown) {
    EnemyArena a;
    a.aim_emitters_behind();
    // Within 5 m but off to the side: the hyena turns toward it at rate 3, so its ray misses at
    // first.
    a.place(a.player, 3.5f, 0.5f);
    a.tw.step();
    EXPECT_EQ(a.current_clip(), "attack");
    EXPECT_TRUE(a.enemy->firerate);
    EXPECT_EQ(a.stored_health(), 100.0f);
    EXPECT_EQ(count_lines(a.tw->log(), "2"), 0u);
}

TEST(AiEnemyStrikeTest, StrikesAPartnerStandingInTheRay) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(4.5f);
    a.place(a.tw.obj("son"), 0.0f, 2.0f);
    a.tw.step();
    EXPECT_FALSE(a.enemy->Enemy_insight);  // struck by the ray, not taken as a target
    EXPECT_EQ(a.partner("son")->Health, 45.0f);
    EXPECT_EQ(a.partner_bar("son")->fill(), 0.9f);
    EXPECT_EQ(a.stored_health(), 100.0f);
    EXPECT_FALSE(a.enemy->firerate);
    // No "2": that line belongs to strikes on the player.
    EXPECT_EQ(count_lines(a.tw->log(), "2"), 0u);
    a.tw.step(10);
    EXPECT_EQ(a.partner("son")->Health, 45.0f);
}

TEST(AiEnemyPowerTest, ShowsSmallNonPositiveNumbersNeverTheDamage) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(5.0f);
    a.tw.step();
    auto* numbers = a.tw.obj("damage_numbers")->get_component<DamageNumbers>();
    a.enemy->health = 1.0e6f;
    std::set<std::string> seen;
    for (int i = 0; i < 64; ++i) a.enemy->power(7.0f);
    ASSERT_EQ(numbers->total(), 64u);
    for (const DamageNumber& d : numbers->history()) {
        seen.insert(d.text);
        EXPECT_EQ(d.style, "default");
        EXPECT_EQ(d.anchor, a.enemy->text_instantiate->id());
    }
    EXPECT_EQ(seen, (std::set<std::string>{"-3", "-2", "-1", "0"}));
    EXPECT_EQ(a.enemy->health, 1.0e6f - 64 * 7.0f);
}

TEST(AiEnemyPowerTest, BarIsHealthOverStartingHealth) {
    EnemyArena a;
    a.aim_emitters_behind();
    a.player_at(5.0f);
    a.enemy->health = 40.0f;  // before set-up: this becomes the starting health
    a.tw.step();
    a.enemy->power(2.0f);
    EXPECT_EQ(a.enemy->health, 38.0f);
    EXPECT_EQ(a.bar->fill(), 38.0f / 40.0f);
    a.enemy->power(-10.0f);  // a negative damage heals, and the bar caps at 1
    EXPECT_EQ(a.enemy->health, 48.0f);
    EXPECT_EQ(a.bar->fill(), 1.0f);
}

}  // namespace
}  // namespace sk::game
