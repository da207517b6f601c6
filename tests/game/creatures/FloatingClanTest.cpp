// The flying clan ally: the 3 to 5 m strike band, one strike a second, letting go at a target bar
// of 0.15 (single precision), following beyond 5 m and hovering below 4.9 m, the forward drift
// while Dist_Control holds, dying at 0.2f and the corpse swap at 0.15 (double precision), and
// the scan taking the first ray's "enemy" or "enemy1".
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/creatures/HeldStandIns.h"
#include "game/creatures/floating_clan.h"
#include "platform/anim/Animator.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

void hold_targets(Registry& r) {
    test::hold<Ai_Enemy>(r, "Ai_Enemy");
    test::hold<floating_enemy>(r, "floating_enemy");
}

struct AllyWorld {
    test::TestWorld tw{1.0 / 60.0, 1, hold_targets};
    floating_clan* ally = nullptr;
    GameObject* self = nullptr;
    Animator* anim = nullptr;
    Rigidbody* body = nullptr;
    Image* bar = nullptr;

    AllyWorld() {
        tw.load(test::fixture("game/clan/ally.json"));
        self = tw.obj("ally");
        ally = self->get_component<floating_clan>();
        anim = self->get_component<Animator>();
        body = self->get_component<Rigidbody>();
        bar = tw.obj("ally/canvas/bar")->get_component<Image>();
    }
    // The ally hovers at (0, 10, 0); everything is placed along +x from it, so distances are exact.
    void place(const char* id, float d) { tw.obj(id)->transform().set_position({d, 10.0f, 0.0f}); }
    GameObject* engage(const char* id, float d) {
        place(id, d);
        ally->enemy = tw.obj(id);
        ally->attack_enemy = true;
        return tw.obj(id);
    }
    float target_health(const char* id) {
        GameObject* o = tw.obj(id);
        if (auto* g = o->get_component<Ai_Enemy>()) return g->health;
        return o->get_component<floating_enemy>()->health;
    }
    void power(const char* id, float damage) {
        GameObject* o = tw.obj(id);
        if (auto* g = o->get_component<Ai_Enemy>()) g->power(damage);
        if (auto* f = o->get_component<floating_enemy>()) f->power(damage);
    }
    bool fly() const { return anim->get_bool("Fly"); }
    bool attack() const { return anim->get_bool("Attack"); }
};

TEST(FloatingClanTest, StrikesInTheThreeToFiveMetreBandOnly) {
    enum class Does { Strike, Close, Nothing };
    struct Case {
        const char* target;
        float d;
        Does does;
    };
    const Case cases[] = {
        {"ground_enemy", 5.0f, Does::Strike},   // the closing test is "above 5 m"
        {"ground_enemy", 3.01f, Does::Strike},  //
        {"ground_enemy", 3.0f, Does::Nothing},  // neither closed on nor struck
        {"ground_enemy", 5.01f, Does::Close},   //
        {"flyer", 5.0f, Does::Strike},          //
        {"flyer", 3.0f, Does::Nothing},         //
        {"flyer", 12.0f, Does::Close},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.target) + " at " + std::to_string(c.d));
        AllyWorld w;
        w.engage(c.target, c.d);
        // Too close leaves the animation as it was: start from a state no rule writes.
        w.anim->set_bool("Fly", true);
        w.anim->set_bool("Attack", true);
        w.tw.step();

        ASSERT_EQ(w.ally->enmy_dist, c.d);
        EXPECT_TRUE(w.ally->attack_enemy);
        EXPECT_TRUE(w.ally->canvas->active_self());
        const bool struck = c.does == Does::Strike;
        EXPECT_EQ(w.target_health(c.target), struck ? 95.0f : 100.0f);
        EXPECT_EQ(w.ally->Fire_Rate, !struck);
        EXPECT_EQ(w.tw->log().contains("Attack"), struck);
        EXPECT_EQ(w.body->constraints(), struck ? Freeze::All : Freeze::None);
        EXPECT_EQ(w.fly(), c.does != Does::Strike);
        EXPECT_EQ(w.attack(), c.does != Does::Close);
    }
}

TEST(FloatingClanTest, StrikesOncePerSecond) {
    AllyWorld w;
    w.engage("ground_enemy", 4.0f);
    w.tw.step();
    EXPECT_EQ(w.target_health("ground_enemy"), 95.0f);  // the first strike lands at once
    w.tw.step(55);
    EXPECT_EQ(w.target_health("ground_enemy"), 95.0f);
    w.tw.step(15);
    EXPECT_EQ(w.target_health("ground_enemy"), 90.0f);
    w.tw.step(80);  // 2.5 s in all
    EXPECT_EQ(w.target_health("ground_enemy"), 85.0f);
}

TEST(FloatingClanTest, LetsGoOfATargetWhoseBarIsAtMostPointOneFiveSinglePrecision) {
    struct Case {
        const char* target;
        float damage_before;  // the strike of 5 then leaves (100 - damage - 5) / 100
        bool let_go;
    };
    for (const Case c : {Case{"ground_enemy", 80.0f, true}, Case{"ground_enemy", 79.0f, false},
                         Case{"flyer", 80.0f, true}, Case{"flyer", 79.0f, false}}) {
        SCOPED_TRACE(std::string(c.target) + " " + std::to_string(c.damage_before));
        AllyWorld w;
        w.place(c.target, 4.0f);
        w.tw.step();  // the target's own set-up takes its starting health
        w.power(c.target, c.damage_before);
        w.engage(c.target, 4.0f);
        w.tw.step();
        const Image* target_bar = w.tw.obj(std::string(c.target) + "/bar")->get_component<Image>();
        if (c.let_go) {
            ASSERT_EQ(target_bar->fill(), 0.15f);  // just above 0.15 in double precision
        }
        EXPECT_EQ(w.ally->attack_enemy, !c.let_go);
        EXPECT_EQ(static_cast<bool>(w.ally->enemy), !c.let_go);
    }
}

TEST(FloatingClanTest, FollowsBeyondFiveMetresHoversBelowFourPointNineAndHoldsBetween) {
    struct Case {
        float before;  // the frame before: 10 m follows, 3 m hovers
        float d;
        bool follows;
    };
    const Case cases[] = {
        {3.0f, 5.01f, true},  {3.0f, 5.0f, false}, {3.0f, 4.9f, false},    //
        {10.0f, 5.0f, true},  {10.0f, 4.9f, true}, {10.0f, 4.89f, false},  //
        {10.0f, 30.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.before) + " then " + std::to_string(c.d));
        AllyWorld w;
        // The follow button calls With_player, which also hides it.
        w.tw.obj("follow_btn")->get_component<Button>()->click();
        ASSERT_TRUE(w.ally->IsWith_Player);
        EXPECT_FALSE(w.tw.obj("follow_btn")->active_self());

        w.place("player", c.before);
        w.tw.step();
        w.place("player", c.d);
        w.tw.step();
        ASSERT_EQ(w.ally->Distance, c.d);
        EXPECT_EQ(w.body->constraints(), c.follows ? Freeze::None : Freeze::All);
        EXPECT_EQ(w.fly(), c.follows);
        EXPECT_FALSE(w.attack());
    }
}

TEST(FloatingClanTest, DriftsForwardAtFourMetresASecondWhileDistControlHolds) {
    struct Case {
        const char* name;
        float bar;        // 0.18: dying, which leaves the constraints alone
        float target_at;  // 0: no target (hovering, or dying)
        float stopping;   // Dist_Control := target distance >= Stopping_Value
        float speed;      // expected m/s along the ally's forward
    };
    const Case cases[] = {
        {"too close, beyond Stopping_Value", 1.0f, 2.5f, 2.0f, 4.0f},
        {"too close, within Stopping_Value", 1.0f, 2.5f, 2.8f, 0.0f},
        {"dying, constraints still free", 0.18f, 0.0f, 2.0f, 4.0f},
        {"hovering: frozen", 1.0f, 0.0f, 2.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AllyWorld w;
        // One physics step per frame, so each frame's move request is carried out.
        w.tw->clock().set_fixed_delta(0.02f);
        w.tw.set_frame_time(0.02);
        w.ally->Stopping_Value = c.stopping;
        w.bar->set_fill(c.bar);
        if (c.target_at > 0.0f) w.engage("ground_enemy", c.target_at);
        w.tw.step(2);
        const Vec3 from = w.self->transform().position();
        w.tw.step(10);
        const Vec3 moved = w.self->transform().position() - from;
        EXPECT_NEAR(moved.z, c.speed * 0.2f, 1e-4f);
        EXPECT_NEAR(moved.x, 0.0f, 1e-5f);
        EXPECT_NEAR(moved.y, 0.0f, 1e-5f);
        EXPECT_EQ(w.ally->Dist_Control, c.stopping < c.target_at || c.target_at == 0.0f);
    }
}

TEST(FloatingClanTest, DiesAtPointTwoAndSwapsForItsCorpseAtPointOneFiveDoublePrecision) {
    struct Case {
        float fill;
        bool dying;
        bool dead;
    };
    // 0.15f lies just above 0.15: dying, not dead.
    for (const Case c : {Case{0.21f, false, false}, Case{0.2f, true, false},
                         Case{0.15f, true, false}, Case{0.1499f, true, true}}) {
        SCOPED_TRACE(c.fill);
        AllyWorld w;
        w.ally->IsWith_Player = true;
        w.place("player", 30.0f);
        w.bar->set_fill(c.fill);
        w.tw.step();
        EXPECT_EQ(w.ally->health, c.dying ? 0.0f : 100.0f);
        EXPECT_EQ(w.self->active_self(), !c.dead);
        // Dying does no following.
        EXPECT_EQ(w.fly(), !c.dying);
        bool corpse = false;
        for (GameObject* o : w.tw->objects()) corpse = corpse || o->name() == "clan_ally_corpse";
        EXPECT_EQ(corpse, c.dead);
    }
}

TEST(FloatingClanTest, TheFirstScanRayInArrayOrderThatSeesAnEnemyOrAFlyerWins) {
    struct Case {
        const char* first;  // what the first emitter's ray meets (+x), then the second (-x)
        const char* second;
        const char* taken;
    };
    for (const Case c : {Case{"ground_enemy", "flyer", "ground_enemy"},
                         Case{"flyer", "ground_enemy", "flyer"}, Case{"decoy", "flyer", "flyer"}}) {
        SCOPED_TRACE(std::string(c.first) + ", " + c.second);
        AllyWorld w;
        w.place(c.first, 6.0f);
        w.place(c.second, -6.0f);
        w.tw->system<PhysicsWorld>()->sync_transforms();
        GameObject* a = w.tw.obj("ally/body/scan_front");
        GameObject* b = w.tw.obj("ally/body/scan_left");
        // Each frame turns the emitters 20 degrees before they cast.
        a->transform().set_local_rotation(quat_from_euler_deg({0.0f, 70.0f, 0.0f}));
        b->transform().set_local_rotation(quat_from_euler_deg({0.0f, -110.0f, 0.0f}));
        w.ally->Ray_rotater = {a, b};
        w.tw.step();
        EXPECT_EQ(w.ally->enemy.get(), w.tw.obj(c.taken));
        EXPECT_TRUE(w.ally->attack_enemy);
    }
}

TEST(FloatingClanTest, SpeedControlSwitchesOnAtPointFourAndOffOnlyAtTheOriginalSpeed) {
    AllyWorld w;
    w.ally->speed = 0.4f;
    w.tw.step();
    EXPECT_TRUE(w.ally->speed_cntrl);
    EXPECT_EQ(w.ally->speed, 0.4f);  // it was off when the easing ran
    w.tw.step();
    EXPECT_GT(w.ally->speed, 0.4f);

    w.ally->speed = 7.0f;  // orignalspeed
    w.tw.step();
    EXPECT_FALSE(w.ally->speed_cntrl);
    EXPECT_EQ(w.ally->speed, 7.0f);
}

TEST(FloatingClanTest, WanderPicksAnotherWaypointOnArrivalAndHoldsTheLatchFiveSeconds) {
    AllyWorld w;
    w.tw.step();
    w.ally->Idle();  // wp0 is 0.5 m ahead: arrived
    EXPECT_LT(w.ally->Dis, 1.0f);
    EXPECT_LT(w.ally->speed, 7.0f);  // eased toward 5 within 2 m
    EXPECT_TRUE(w.ally->can_way_p);
    EXPECT_TRUE(w.ally->way == 0 || w.ally->way == 1);
    w.tw.step_seconds(4.9);
    EXPECT_TRUE(w.ally->can_way_p);
    w.tw.step_seconds(0.2);
    EXPECT_FALSE(w.ally->can_way_p);
}

}  // namespace
}  // namespace sk::game
