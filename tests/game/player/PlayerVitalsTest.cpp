// The player's health and water model: thirst, drinking, the stored water level, the health bar
// drawn from the store, the hit flash, stopped time, the notices and the refill button.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/player/PlayerWorld.h"

namespace sk::game {
namespace {

using test::PlayerWorld;

TEST(PlayerThirst, EmptyWaterCostsATenthPerSecondAndTheBarRuleKillsAtTwoPoints) {
    PlayerWorld w(0.1);
    w.waterbar->set_fill(0.0f);  // no "watergain": the scene's fill stays
    // A thousand frames of 0.1 s at a tenth of a point per second cost 10 of the 100 points.
    w.tw.step_seconds(100.0);
    EXPECT_NEAR(w.stored_health(), 90.0f, 0.01f);
    EXPECT_FALSE(w.dead());
    while (!w.dead() && w.tw->clock().time() < 1000.0) w.tw.step();
    // From 100 at 0.1 per second, 2 points are left after 980 s.
    EXPECT_NEAR(w.tw->clock().time(), 980.0, 0.5);
    // The stored health at death is about 2 and not 0, because a bar of 2 / 100 already meets the
    // 0.02 rule.
    EXPECT_NEAR(w.stored_health(), 2.0f, 0.02f);
    EXPECT_EQ(Play_Screen::Number, 2);
}

TEST(PlayerDrinking, RefillsAFixedAmountPerFrameWhateverTheFrameRate) {
    for (const double fps : {30.0, 60.0}) {
        SCOPED_TRACE(fps);
        PlayerWorld w(1.0 / fps);
        w.waterbar->set_fill(0.0f);
        w.player->Drink_On();
        w.tw.step(100);
        // A frame adds 0.007 whatever its length, while the drain is 0.0002 per second. At 30
        // frames per second, 100 frames give 0.7 less about 0.0007.
        EXPECT_NEAR(w.waterbar->fill(), 100 * 0.007f - 100 * 0.0002f / fps, 1e-4f);
        int frames = 100;
        // Full is 1 less this frame's drain, which comes after the drink in the frame.
        while (w.waterbar->fill() < 0.9999f && frames < 1000) {
            w.tw.step();
            ++frames;
        }
        // Full in about 4.8 s at 30 frames per second, 2.4 s at 60.
        EXPECT_GE(frames, 143);
        EXPECT_LE(frames, 144);
        // A full bar does not end drinking; the flag and the animation stay on until Drink_Off.
        EXPECT_TRUE(w.player->drink);
        EXPECT_TRUE(w.tw.obj("player")->get_component<Animator>()->get_bool("drink"));
        w.player->Drink_Off();
        EXPECT_FALSE(w.tw.obj("player")->get_component<Animator>()->get_bool("drink"));
        w.tw.step(10);
        EXPECT_LT(w.waterbar->fill(), 1.0f);
    }
}

TEST(PlayerDrinking, WatergainKeepsTheFillWhenDrinkingStartedForTheNextScene) {
    PlayerWorld w;
    w.tw.step();
    EXPECT_NEAR(w.waterbar->fill(), 0.6f, 1e-5f);  // no key: the scene's fill
    EXPECT_FALSE(w.tw.prefs().has_key("watergain"));

    w.waterbar->set_fill(0.3f);
    // Starting to drink is what writes the key, with the fill of that moment. Thirty frames add
    // 0.21 and bring the bar to about 0.51, yet the key still says 0.3 after Drink_Off.
    w.player->Drink_On();
    w.tw.step(30);
    w.player->Drink_Off();
    EXPECT_FLOAT_EQ(w.tw.prefs().get_float("watergain"), 0.3f);
    EXPECT_GT(w.waterbar->fill(), 0.5f);

    // The scene is loaded again over the same prefs, and the new bar takes the stored 0.3 instead
    // of the scene's own 0.6.
    w.load();
    w.tw.step();
    EXPECT_NEAR(w.waterbar->fill(), 0.3f, 1e-5f);
}

TEST(PlayerHealth, TheBarShowsTheStoreAndAHitStartsFromTheCappedCopy) {
    PlayerWorld w;
    w.tw.step();
    w.set_health(130.0f);
    w.tw.step();
    EXPECT_FLOAT_EQ(w.healthbar->fill(), 1.0f);
    EXPECT_FLOAT_EQ(w.player->health, 100.0f);
    EXPECT_FLOAT_EQ(w.stored_health(), 130.0f);
    // The hit is taken from the player's capped copy and written back to the store: 100 - 5 gives
    // 95, where the stored 130 would have given 125.
    w.player->power(5.0f);
    EXPECT_FLOAT_EQ(w.stored_health(), 95.0f);
    // Another component's write to the bar lasts until the next frame.
    w.healthbar->set_fill(0.8f);
    w.tw.step();
    EXPECT_FLOAT_EQ(w.healthbar->fill(), 0.95f);
}

TEST(PlayerHealth, CreationStoresFullHealth) {
    PlayerWorld w;
    // A low value left in the store must not reach the new player; creating it overwrites the 12
    // with 100.
    w.set_health(12.0f);
    w.load();
    EXPECT_FLOAT_EQ(w.stored_health(), 100.0f);
}

TEST(PlayerPlacement, ASavedLevelMovesThePlayerToTheStoredPositionBeforeItsFirstFrame) {
    struct Case {
        int levelload;
        bool moves;
    };
    for (const Case c : {Case{0, false}, Case{1, true}, Case{10, true}}) {
        SCOPED_TRACE(c.levelload);
        PlayerWorld w;
        // The keys are written after the scene has loaded but before its first frame, so the
        // position is read in that frame and not at creation.
        w.tw.prefs().set_int("levelload", c.levelload);
        w.tw.prefs().set_float("plr_x", -4.0f);
        w.tw.prefs().set_float("plr_y", 5.5f);
        w.tw.prefs().set_float("plr_z", 6.0f);
        const Quat before = w.tw.obj("player")->transform().rotation();
        w.tw.step();
        const Vec3 p = w.tw.obj("player")->transform().position();
        // Without a saved level the scene's own position of 1, 2, 3 stays. The value 10 shows that
        // a level number other than 1 moves the player too.
        const Vec3 expected = c.moves ? Vec3{-4.0f, 5.5f, 6.0f} : Vec3{1.0f, 2.0f, 3.0f};
        EXPECT_EQ(p, expected);
        EXPECT_EQ(w.tw.obj("player")->transform().rotation(), before);
    }
}

TEST(PlayerThresholds, DoublePrecisionEdgesLandOnTheFarSide) {
    struct Case {
        float water;
        float health;
        bool thirsty;
        bool still_eating;
        const char* why;
    };
    const Case cases[] = {
        {0.001f, 50.0f, false, true, "0.001f widened is above 0.001"},
        {0.0009f, 50.0f, true, true, "below the water threshold"},
        {0.5f, 90.0f, false, true, "0.9f widened is below 0.9: eating goes on"},
        {0.5f, 91.0f, false, false, "above 0.9: eating stops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        PlayerWorld w;
        w.set_health(c.health);
        w.tw.step();
        w.waterbar->set_fill(c.water);
        // Set directly, without the button, so the frame's bar rule alone decides whether the flag
        // survives.
        w.player->eat = true;
        w.tw.step();
        EXPECT_EQ(w.drink_text->active_self(), c.thirsty);
        // Thirst shows itself twice, in the prompt and in a stored health below its start, and the
        // two must agree.
        EXPECT_EQ(w.stored_health() < c.health, c.thirsty);
        EXPECT_EQ(w.player->eat, c.still_eating);
    }
}

TEST(PlayerHitFlash, FadesByAFixedStepAndIsGoneAfterTwelveFrames) {
    PlayerWorld w;
    w.tw.step();
    w.player->gothurt();
    EXPECT_FLOAT_EQ(w.flash->color().w, 0.8f);
    EXPECT_FLOAT_EQ(w.flash->color().x, 1.0f);  // the colour is kept
    EXPECT_FLOAT_EQ(w.flash->color().y, 0.2f);
    // The flash loses 0.07 a frame. Eleven frames take 0.77 of the 0.8 and leave 0.03; the twelfth
    // goes past zero.
    w.tw.step(11);
    EXPECT_GT(w.flash->color().w, 0.0f);
    w.tw.step();
    EXPECT_LE(w.flash->color().w, 0.0f);
    // The last value may lie slightly below zero. It is compared exactly because the fade must
    // stop there instead of running further down.
    const float gone = w.flash->color().w;
    w.tw.step(5);
    EXPECT_EQ(w.flash->color().w, gone);
}

TEST(PlayerStoppedTime, FixedStepsGoOnWhileThirstDrainAndDelayedCallsWait) {
    PlayerWorld w;
    w.tw.step();
    // At scale 0 frames still run but game time stands. Changes made per frame go on (the fade,
    // the fire refill, drinking); those measured in seconds wait (thirst, drain, delayed calls).
    w.tw->clock().set_time_scale(0.0f);
    w.waterbar->set_fill(0.5f);
    w.player->fire_bool = false;
    w.player->gothurt();
    w.player->health_increment();  // full bar: shows the notice, hides it 15 s of game time later
    ASSERT_TRUE(w.health_ful->active_self());
    w.tw.step(60);
    EXPECT_LE(w.flash->color().w, 0.0f);
    EXPECT_FLOAT_EQ(w.fire_fill->fill(), 1.0f);
    EXPECT_FLOAT_EQ(w.waterbar->fill(), 0.5f);
    EXPECT_TRUE(w.health_ful->active_self());

    w.player->Drink_On();
    w.tw.step(10);
    // Ten frames at 0.007 add exactly 0.07, with no drain to subtract while time stands.
    EXPECT_NEAR(w.waterbar->fill(), 0.57f, 1e-5f);
    w.player->Drink_Off();

    w.waterbar->set_fill(0.0f);
    w.tw.step(60);
    // The dry bar shows the prompt at once, but the thirst cost depends on elapsed time, so sixty
    // frames take nothing.
    EXPECT_FLOAT_EQ(w.stored_health(), 100.0f);
    EXPECT_TRUE(w.drink_text->active_self());

    w.tw->clock().set_time_scale(1.0f);
    w.tw.step_seconds(2.5);
    EXPECT_FALSE(w.health_ful->active_self());  // the calls made while time stood came due
    EXPECT_LT(w.stored_health(), 100.0f);
}

TEST(PlayerNotices, DrinkPromptIsHiddenByCallsFromTheLastTwoSecondsOfWater) {
    PlayerWorld w;
    w.tw.step_seconds(3.0);
    EXPECT_FALSE(w.drink_text->active_self());

    // Frames with water left have been scheduling calls that hide the prompt 2 s later. The last
    // of them arrive 2 s after the bar runs dry: still hidden at 1.0 s, shown at 2.2 s.
    w.waterbar->set_fill(0.0f);
    w.tw.step_seconds(1.0);
    // Shown in every dry frame, but the calls scheduled while there was water still arrive.
    EXPECT_FALSE(w.drink_text->active_self());
    w.tw.step_seconds(1.2);
    EXPECT_TRUE(w.drink_text->active_self());

    w.player->Drink_On();
    w.tw.step_seconds(1.0);
    EXPECT_TRUE(w.drink_text->active_self());  // the first new call is 2 s away
    // Stopping the drink doesn't stop the new calls, since there is water in the bar again. The
    // first of them is due 2 s after drinking began, and 2.2 s have passed at the next check.
    w.player->Drink_Off();
    w.tw.step_seconds(1.2);
    EXPECT_FALSE(w.drink_text->active_self());
    w.tw.step_seconds(5.0);
    EXPECT_FALSE(w.drink_text->active_self());
}

TEST(PlayerNotices, FullHealthNoticeLastsUntilTheWaterStreamOfCallsArrives) {
    PlayerWorld w;
    w.tw.step_seconds(0.5);
    w.player->health_increment();
    EXPECT_TRUE(w.health_ful->active_self());
    w.tw.step_seconds(1.4);  // 1.9 s: the first stream call is due just after 2 s
    EXPECT_TRUE(w.health_ful->active_self());
    // At about 2.1 s the calls from the first frames with water have arrived and hidden the
    // notice, long before its own 15 s are over.
    w.tw.step_seconds(0.2);
    EXPECT_FALSE(w.health_ful->active_self());

    w.tw.step_seconds(1.0);
    w.player->health_increment();
    EXPECT_TRUE(w.health_ful->active_self());
    // By now a hiding call comes due in every frame, so the notice lasts for one frame.
    w.tw.step();
    EXPECT_FALSE(w.health_ful->active_self());
}

TEST(PlayerButtons, HealthIncrementShowsTheNoticeOrSpendsASaddle) {
    // A saddle is worth 15 points and the result is not capped at the maximum: 99 becomes 114. At
    // full health none is spent, and with none in store the health stays as it was.
    struct Case {
        float health;
        int saddles;
        float health_after;
        int saddles_after;
        bool notice;
        unsigned new_calls;
    };
    for (const Case c : {Case{100.0f, 2, 100.0f, 2, true, 1}, Case{50.0f, 2, 65.0f, 1, false, 0},
                         Case{50.0f, 0, 50.0f, 0, false, 1}, Case{99.0f, 1, 114.0f, 0, false, 0}}) {
        SCOPED_TRACE(std::to_string(c.health) + " " + std::to_string(c.saddles));
        PlayerWorld w;
        w.set_health(c.health);
        if (c.saddles > 0) w.tw.prefs().set_int("saddle", c.saddles);
        w.tw.step();
        // Frames schedule calls of their own, so the count is taken just before the button and the
        // difference is what gets checked.
        const unsigned calls = w.player->pending_calls;
        w.player->health_increment();
        EXPECT_FLOAT_EQ(w.stored_health(), c.health_after);
        EXPECT_EQ(w.tw.prefs().get_int("saddle"), c.saddles_after);
        EXPECT_EQ(w.health_ful->active_self(), c.notice);
        EXPECT_EQ(w.player->pending_calls - calls, c.new_calls);
    }
}

// Both methods act within the call itself, so no frame is stepped before the results are read: 5
// coins become 75 and the screen number becomes 2.
TEST(PlayerButtons, WatchvideoPaysSeventyCoinsAndPlayerDieShowsTheFailedPanel) {
    PlayerWorld w;
    w.tw.prefs().set_int("coins", 5);
    w.player->watchvideo();
    EXPECT_EQ(w.tw.prefs().get_int("coins"), 75);
    w.player->Player_Die();
    EXPECT_EQ(Play_Screen::Number, 2);
}

TEST(PlayerPartner, FollowsThePartnerTagEveryFrame) {
    PlayerWorld w;
    w.tw.step();
    EXPECT_FALSE(w.player->Partner);
    // The partner appears after the player's first frames, so a look-up made once at the start
    // would miss it.
    GameObject* son = w.tw->create_object("son");
    son->set_tag("partner");
    w.tw.step();
    EXPECT_EQ(w.player->Partner, son);
    // An inactive object is no longer found by its tag, and the next frame has to clear the
    // reference rather than keep the old one.
    son->set_active(false);
    w.tw.step();
    EXPECT_FALSE(w.player->Partner);
}

}  // namespace
}  // namespace sk::game
