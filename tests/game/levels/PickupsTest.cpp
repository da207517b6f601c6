// Coins, power-ups and the score counter: 20 coins and a bar step per coin, the balance shown
// every frame, a coin met by two colliders paying once, a full bar staying full; a power-up taken
// only by the player, leaving its effect; the counter's n-th frame, also with time stopped.
#include <gtest/gtest.h>

#include <string>

#include "game/levels/scoremanager.h"
#include "platform/core/Clock.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// One fixed step per frame, so each frame is one contact phase.
struct Pickups {
    test::TestWorld tw{0.02};
    Pickups() { tw.load(test::fixture("game/story/pickups.json")); }
    std::string coins_text() { return tw.obj("coins")->get_component<Text>()->text; }
    float bar() { return tw.obj("coin_bar")->get_component<Image>()->fill(); }
    void move(const std::string& id, Vec3 p) {
        tw.obj(id)->transform().set_position(p);
        tw.step();
    }
    int named(const std::string& name) {
        int n = 0;
        for (GameObject* o : tw->objects())
            if (o->name() == name) ++n;
        return n;
    }
};

TEST(CoinPickup, ThreeCoinsFromNothingShow60) {
    Pickups p;
    p.tw.step();
    EXPECT_EQ(p.coins_text(), "0");
    for (int i = 0; i < 3; ++i) p.move("collector", {10.0f * static_cast<float>(i), 0, 0});
    p.tw.step();
    EXPECT_EQ(p.tw.prefs().get_int("coins"), 60);
    EXPECT_EQ(p.coins_text(), "60");
    EXPECT_NEAR(p.bar(), 0.24f, 1e-6f);
    for (const char* c : {"coin0", "coin1", "coin2"}) EXPECT_EQ(p.tw.obj(c), nullptr) << c;
    // Each coin left an effect that goes after 1 s.
    EXPECT_EQ(p.named("sparkle"), 3);
    p.tw.step_seconds(1.1);
    EXPECT_EQ(p.named("sparkle"), 0);
}

TEST(CoinPickup, ACoinMetByTwoCollidersInOneStepPaysOnce) {
    Pickups p;
    p.tw.obj("collector/tail")->set_active(true);
    p.tw.prefs().set_int("coins", 100);
    p.tw.step();
    p.move("collector", {0, 0, 0});
    p.tw.step();
    EXPECT_EQ(p.tw.prefs().get_int("coins"), 120);
    EXPECT_NEAR(p.bar(), 0.08f, 1e-6f);
    EXPECT_EQ(p.named("sparkle"), 1);
}

TEST(CoinPickup, AFullBarStaysFullAndOtherTagsPayNothing) {
    Pickups p;
    p.tw.obj("coin_bar")->get_component<Image>()->set_fill(0.95f);
    p.tw.step();
    p.move("collector", {0, 0, 0});
    p.move("collector", {10, 0, 0});
    EXPECT_FLOAT_EQ(p.bar(), 1.0f);
    EXPECT_EQ(p.tw.prefs().get_int("coins"), 40);
    p.move("collector", {30, 0, 0});
    EXPECT_EQ(p.tw.prefs().get_int("coins"), 40);
    EXPECT_NE(p.tw.obj("not_a_coin"), nullptr);
}

TEST(PowerUp, OnlyThePlayerTakesItAndItsEffectStays) {
    Pickups p;
    p.tw.step();
    p.move("son", {0, 0, 30});
    p.tw.step(3);
    ASSERT_NE(p.tw.obj("power_up"), nullptr);
    EXPECT_EQ(p.named("glow"), 0);

    p.tw.obj("collector/tail")->set_active(true);
    p.move("collector", {0, 0, 30});
    EXPECT_EQ(p.tw.obj("power_up"), nullptr);
    ASSERT_EQ(p.named("glow"), 1);
    GameObject* glow = nullptr;
    for (GameObject* o : p.tw->objects())
        if (o->name() == "glow") glow = o;
    const Vec3 at = glow->transform().position();
    EXPECT_FLOAT_EQ(at.z, 30.0f);
    EXPECT_NEAR(glow->transform().forward().x, 1.0f, 1e-5f);
    EXPECT_EQ(p.tw.prefs().get_int("coins"), 0);
    p.tw.step_seconds(10.0);
    EXPECT_EQ(p.named("glow"), 1);
}

TEST(ScoreManager, TheNthFrameShowsTheStartPlusNMinusOne) {
    Pickups p;
    auto text = [&] { return p.tw.obj("score")->get_component<Text>()->text; };
    EXPECT_EQ(scoremanager::score, 989959);
    p.tw.step();
    EXPECT_EQ(text(), "989959");
    p.tw.step(9);
    EXPECT_EQ(text(), "989968");
    // Frames, not time: it counts on with time stopped.
    p.tw->clock().set_time_scale(0.0f);
    p.tw.step(5);
    EXPECT_EQ(text(), "989973");
    EXPECT_EQ(scoremanager::score, 989974);
    // A new counter starts again.
    p.tw.load(test::fixture("game/story/pickups.json"));
    EXPECT_EQ(scoremanager::score, 989959);
}

}  // namespace
}  // namespace sk::game
