// The flying enemy: the behaviour picked by the player's distance, the strike and the fire-breath
// stream, the previous frame's Dist_Control, death at the bar threshold, the speed recovery, the
// cruise, and the partner fight (no damage; let go when out of range, inactive or destroyed).
#include <gtest/gtest.h>

#include <string>

#include "game/creatures/Partner.h"
#include "game/creatures/floating_enemy.h"
#include "game/player/Player.h"
#include "platform/anim/ClipPlayer.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/prefs/Prefs.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// The flyer fixture: player at the origin, the flyer on +z facing it (yaw 180).
struct FlyerWorld {
    test::TestWorld tw;
    floating_enemy* fe = nullptr;
    GameObject* flyer = nullptr;
    GameObject* canvas = nullptr;
    Image* bar = nullptr;

    explicit FlyerWorld(double frame_time = 0.02) : tw(frame_time) {
        tw.load(test::fixture("game/floating_enemy/flyer.json"));
        flyer = tw.obj("flyer");
        fe = flyer->get_component<floating_enemy>();
        canvas = tw.obj("flyer/canvas");
        bar = tw.obj("flyer/canvas/bar")->get_component<Image>();
    }
    // Teleports an object (a body too) so that rays and the next step see it there at once.
    void place(GameObject* o, Vec3 p, float yaw_deg = 180.0f) {
        o->transform().set_position(p);
        o->transform().set_rotation(quat_from_euler_deg({0.0f, yaw_deg, 0.0f}));
        tw->system<PhysicsWorld>()->sync_transforms();
    }
    Vec3 body_position() const { return flyer->get_component<Rigidbody>()->position(); }
    float stored_health() { return tw.prefs().get_float("health"); }
    int count_named(const std::string& name) {
        int n = 0;
        for (GameObject* o : tw->objects())
            if (o->name() == name && !o->parent()) ++n;
        return n;
    }
    int fires() { return count_named("dragon_fire"); }
    GameObject* first_fire() {
        for (GameObject* o : tw->objects())
            if (o->name() == "dragon_fire") return o;
        return nullptr;
    }
    bool playing(const char* clip) { return flyer->get_component<ClipPlayer>()->is_playing(clip); }
};

TEST(FloatingEnemyStates, ThePlayersDistancePicksTheBehaviour) {
    struct Case {
        float d;
        const char* log;  // "" for none
        bool canvas_from_hidden, canvas_from_shown;
        bool strikes, moves, breathes;
    };
    const Case cases[] = {
        {30.5f, "", false, false, false, true, false},     // cruise
        {30.0f, "", false, true, false, false, false},     // hold, not cruise
        {25.0f, "", false, true, false, false, false},     // hold
        {20.0f, "", false, true, false, false, false},     // hold, not pursue
        {15.0f, "chase", true, true, false, true, false},  // pursue
        {10.0f, "attack", false, true, true, true, true},  // attack, not pursue
        {5.0f, "attack", false, true, true, true, true},   // attack
        {3.0f, "", false, true, false, false, false},      // close, not attack
        {2.0f, "", false, true, false, false, false},      // close
    };
    for (const Case& c : cases) {
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.d << " m, canvas " << (shown ? "shown" : "hidden"));
            FlyerWorld w;
            w.place(w.flyer, {0.0f, 0.0f, c.d});
            w.canvas->set_active(shown);
            w.tw.step();
            EXPECT_EQ(w.fe->distance, c.d);
            EXPECT_EQ(w.tw->log().contains("chase"), std::string(c.log) == "chase");
            EXPECT_EQ(w.tw->log().contains("attack"), std::string(c.log) == "attack");
            EXPECT_EQ(w.canvas->active_self(), shown ? c.canvas_from_shown : c.canvas_from_hidden);
            EXPECT_EQ(w.stored_health(), c.strikes ? 90.0f : 100.0f);
            w.tw.step();  // the first advance lands in this frame's physics step
            EXPECT_EQ(w.body_position() != Vec3(0.0f, 0.0f, c.d), c.moves);
            // Fire breath leaves 0.2 s after a frame whose ray found the player.
            w.tw.step(14);
            EXPECT_EQ(w.fires() > 0, c.breathes);
        }
    }
}

TEST(FloatingEnemyAttack, StrikesOncePerClipLengthAndBreathesASteadyStream) {
    FlyerWorld w(1.0 / 60.0);
    w.fe->Stopping_Value = 5.0f;
    w.tw.step();
    EXPECT_EQ(w.stored_health(), 90.0f);
    EXPECT_FALSE(w.fe->firerate);
    w.tw.step(10);
    EXPECT_EQ(w.fires(), 0);  // 0.18 s: the first puff is still on its way
    w.tw.step(4);
    ASSERT_GT(w.fires(), 0);
    // Each puff leaves fire_point at 1 m/s along its forward axis (the flyer faces -z).
    const Vec3 v = w.first_fire()->get_component<Rigidbody>()->velocity();
    EXPECT_NEAR(v.x, 0.0f, 1e-3f);
    EXPECT_NEAR(v.y, 0.0f, 1e-3f);
    EXPECT_NEAR(v.z, -1.0f, 1e-3f);

    // The bite clip lasts 0.5 s: strikes at about 0, 0.52, 1.04 and 1.56 s.
    w.tw.step(15);  // 0.5 s
    EXPECT_EQ(w.stored_health(), 90.0f);
    w.tw.step(90);  // 2 s
    EXPECT_EQ(w.stored_health(), 60.0f);
    // One puff per frame, each alive 1.1 s.
    EXPECT_NEAR(w.fires(), 66, 2);

    // Nearer than Stopping_Value it stays put but goes on breathing fire and striking.
    const float held = w.fe->distance;
    EXPECT_LT(held, 5.0f);
    EXPECT_GT(held, 4.85f);
    w.tw.step(60);
    EXPECT_EQ(w.fe->distance, held);
    EXPECT_EQ(w.stored_health(), 40.0f);
    EXPECT_NEAR(w.fires(), 66, 2);

    // A wall in the strike ray: still attacking, but no fire and no damage; the stream dies out.
    w.tw.obj("wall")->set_active(true);
    w.tw.step(90);
    EXPECT_TRUE(w.tw->log().contains("attack"));
    EXPECT_EQ(w.fires(), 0);
    EXPECT_EQ(w.stored_health(), 40.0f);
    EXPECT_TRUE(w.fe->firerate);
}

TEST(FloatingEnemyAttack, DistControlIsTheValueOfThePreviousFrame) {
    FlyerWorld w;
    w.fe->Stopping_Value = 5.0f;
    w.place(w.flyer, {0.0f, 0.0f, 4.5f});
    w.tw.step(20);
    // The first frame still advanced once (3 m/s for 0.02 s); every later one saw false.
    EXPECT_FALSE(w.fe->Dist_Control);
    EXPECT_NEAR(w.fe->distance, 4.44f, 1e-4f);
}

TEST(FloatingEnemyDeath, TheBarThresholds) {
    struct Case {
        float fill;
        bool dies;
        bool health_zeroed;
    };
    const Case cases[] = {
        {0.21f, false, false}, {0.2f, false, true}, {0.18f, false, true},
        {0.15f, false, true},  // the float nearest 0.15 lies above the double 0.15
        {0.1499f, true, true}, {0.12f, true, true}, {0.0f, true, true},
    };
    for (const Case& c : cases) {
        for (const bool shown : {false, true}) {
            SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", canvas " << shown);
            FlyerWorld w;
            w.place(w.flyer, {0.0f, 0.0f, 100.0f});  // cruising, which would hide the canvas
            w.canvas->set_active(shown);
            w.bar->set_fill(c.fill);
            w.tw.step();
            EXPECT_EQ(w.flyer->active_self(), !c.dies);
            EXPECT_EQ(w.count_named("dragon_corpse"), c.dies ? 1 : 0);
            EXPECT_EQ(w.fe->health, c.health_zeroed ? 0.0f : 100.0f);
            EXPECT_EQ(w.bar->fill(), c.dies ? 0.0f : c.fill);
            if (c.dies) {
                EXPECT_EQ(w.canvas->active_self(), shown);
            }
        }
    }
}

TEST(FloatingEnemyDeath, AHitIntoTheZeroingBandKillsOnlyAtTheNextHit) {
    FlyerWorld w;
    w.place(w.flyer, {0.0f, 0.0f, 100.0f});
    w.fe->health = 50.0f;  // the set-up takes this as the full bar
    w.tw.step();
    w.fe->power(10.0f);
    EXPECT_FLOAT_EQ(w.bar->fill(), 0.8f);
    w.fe->power(31.0f);  // 9 / 50 = 0.18
    w.tw.step(5);
    EXPECT_TRUE(w.flyer->active_self());
    EXPECT_EQ(w.fe->health, 0.0f);
    EXPECT_FLOAT_EQ(w.bar->fill(), 0.18f);
    w.fe->power(1.0f);
    EXPECT_EQ(w.fe->health, -1.0f);
    EXPECT_EQ(w.bar->fill(), 0.0f);
    w.tw.step();
    EXPECT_FALSE(w.flyer->active_self());
}

TEST(FloatingEnemySpeed, RecoveryStartsAtPointFourAndStopsAtTheOriginalSpeedExactly) {
    struct Case {
        float speed;
        bool cntrl;
        float stoping;
        float speed_after;
        bool cntrl_after;
    };
    const Case cases[] = {
        {0.4f, false, 1.0f, 0.4f, true},    // starts: the lerp comes from the next frame on
        {0.5f, false, 1.0f, 0.5f, false},   // above 0.4 nothing starts
        {1.0f, true, 1.0f, 1.06f, true},    // 1 + (4 - 1) * 0.02
        {3.9f, true, 100.0f, 4.0f, false},  // factor clamped to 1: exactly 4, so it ends
        {3.9f, true, 1.0f, 3.902f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.speed << (c.cntrl ? " recovering" : ""));
        FlyerWorld w;
        w.place(w.flyer, {0.0f, 0.0f, 25.0f});  // hold: only the recovery runs
        w.fe->speed = c.speed;
        w.fe->speed_cntrl = c.cntrl;
        w.fe->stoping_speed = c.stoping;
        w.tw.step();
        EXPECT_FLOAT_EQ(w.fe->speed, c.speed_after);
        EXPECT_EQ(w.fe->speed_cntrl, c.cntrl_after);
    }
}

TEST(FloatingEnemyCruise, SlowsTowardTwoWithinTenMetresAndRepicksWithinTwo) {
    struct Case {
        float from_waypoint;
        float speed_after;
        bool repicks;
    };
    const Case cases[] = {
        {15.0f, 4.0f, false},
        {5.0f, 3.96f, false},  // 4 + (2 - 4) * 0.02
        {1.0f, 3.96f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from_waypoint);
        FlyerWorld w;
        w.place(w.flyer, {100.0f, 0.0f, c.from_waypoint});  // wp1 is at (100, 0, 0)
        w.canvas->set_active(true);
        w.tw.step();
        EXPECT_FALSE(w.canvas->active_self());
        EXPECT_EQ(w.fe->Dis, c.from_waypoint);
        EXPECT_FLOAT_EQ(w.fe->speed, c.speed_after);
        EXPECT_EQ(w.fe->can_way_p, c.repicks);
        EXPECT_GE(w.fe->way, 0);
        EXPECT_LT(w.fe->way, 2);
        if (!c.repicks) continue;
        // Away from the waypoints, the latch lets go 5 s after it was taken.
        w.place(w.flyer, {0.0f, 200.0f, 0.0f});
        w.tw.step_seconds(4.9);
        EXPECT_TRUE(w.fe->can_way_p);
        w.tw.step_seconds(0.2);
        EXPECT_FALSE(w.fe->can_way_p);
    }
}

// The partner sits 3 m along the direction the scan emitter points after its first 20-degree
// turn, so it is seen in the first frame.
Vec3 seen_at_once(const FlyerWorld& w, float metres) {
    const Vec3 dir = quat_from_euler_deg({0.0f, 200.0f, 0.0f}) * kForward;
    return w.flyer->transform().position() + dir * metres;
}

TEST(FloatingEnemyPartner, ThePartnersDistancePicksFlyStrikeOrHoldAndNothingIsDamaged) {
    struct Case {
        float d;
        bool moves, strikes, canvas;
        const char* clip;
    };
    const Case cases[] = {
        {6.0f, true, false, false, "fly"},
        {3.75f, false, false, true, ""},  // neither: the canvas stays as it was (shown here)
        {3.0f, false, true, true, "bite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        FlyerWorld w;
        w.place(w.flyer, {0.0f, 0.0f, 8.0f});  // the player in attack range
        GameObject* partner = w.tw.obj("partner");
        w.place(partner, seen_at_once(w, c.d), 0.0f);
        partner->set_active(true);
        w.canvas->set_active(true);
        const Vec3 start = w.body_position();
        w.tw.step();
        ASSERT_TRUE(w.fe->Enemy_insight);
        EXPECT_EQ(w.fe->Enemy, partner);
        EXPECT_NEAR(w.fe->Dist_1, c.d, 1e-4f);
        w.tw.step();
        EXPECT_EQ(w.body_position() != start, c.moves);
        EXPECT_EQ(w.fe->firerate, !c.strikes);
        EXPECT_EQ(w.canvas->active_self(), c.canvas);
        if (*c.clip) {
            EXPECT_TRUE(w.playing(c.clip));
        }
        // The player states are left alone: no attack on the player, no fire breath.
        w.tw.step_seconds(1.2);
        EXPECT_FALSE(w.tw->log().contains("attack"));
        EXPECT_EQ(w.stored_health(), 100.0f);
        EXPECT_EQ(w.fires(), 0);
        EXPECT_EQ(partner->get_component<::sk::game::Partner>()->Health, 50.0f);
    }
}

TEST(FloatingEnemyPartner, StrikesOnTheCooldownWithoutDamage) {
    FlyerWorld w;
    w.place(w.flyer, {0.0f, 0.0f, 30.0f});
    GameObject* partner = w.tw.obj("partner");
    w.place(partner, seen_at_once(w, 3.0f), 0.0f);
    partner->set_active(true);
    w.tw.step();
    EXPECT_FALSE(w.fe->firerate);  // struck in the first frame
    // Then in frames 28 and 55 of 0.02 s: re-armed one 0.5 s clip after each.
    int strikes = 0;
    for (int frame = 1; frame < 60; ++frame) {
        const bool ready = w.fe->firerate;
        w.tw.step();
        strikes += ready && !w.fe->firerate ? 1 : 0;
    }
    EXPECT_EQ(strikes, 2);
    EXPECT_TRUE(w.fe->Enemy_insight);
    EXPECT_EQ(w.stored_health(), 100.0f);
    EXPECT_EQ(partner->get_component<::sk::game::Partner>()->Health, 50.0f);
}

TEST(FloatingEnemyPartner, LetsGoOfATargetOutOfRangeInactiveOrDestroyed) {
    enum class How { OutOfRange, Deactivated, Destroyed };
    for (const How how : {How::OutOfRange, How::Deactivated, How::Destroyed}) {
        SCOPED_TRACE(static_cast<int>(how));
        FlyerWorld w;
        w.place(w.flyer, {0.0f, 0.0f, 15.0f});  // pursue range once the target is let go
        GameObject* partner = w.tw.obj("partner");
        w.place(partner, seen_at_once(w, 3.0f), 0.0f);
        partner->set_active(true);
        w.tw.step(2);
        ASSERT_TRUE(w.fe->Enemy_insight);
        EXPECT_TRUE(w.canvas->active_self());
        switch (how) {
            case How::OutOfRange:
                w.place(partner, {0.0f, 0.0f, 40.0f}, 0.0f);
                break;
            case How::Deactivated:  // as a corpse swap does
                partner->set_active(false);
                break;
            case How::Destroyed:
                w.tw->destroy(partner);
                break;
        }
        w.tw.step();
        EXPECT_FALSE(w.fe->Enemy_insight);
        EXPECT_FALSE(w.fe->Enemy);
        EXPECT_FALSE(w.canvas->active_self());
        EXPECT_FALSE(w.tw->log().contains("chase"));
        // Back to the player in the next frame.
        w.tw.step();
        EXPECT_TRUE(w.tw->log().contains("chase"));
        EXPECT_TRUE(w.canvas->active_self());
    }
}

TEST(FloatingEnemyTemplate, AnInstanceWithoutWaypointsIsRejectedInOneLine) {
    for (const char* set : {R"({})", R"({"floating_enemy.Way_Points": []})"}) {
        SCOPED_TRACE(set);
        const std::string scene =
            std::string(R"({"objects": [{"template": "dragon", "id": "d", "set": )") + set + "}]}";
        test::TestWorld tw;
        try {
            tw.load_json(scene);
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            const std::string line = e.what();
            EXPECT_NE(line.find("Way_Points"), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
        EXPECT_EQ(tw->object_count(), 0u);
    }
}

TEST(FloatingEnemyTemplate, TheGamesDragonLoadsAndFightsThePlayer) {
    test::TestWorld tw(1.0 / 60.0);
    tw.load(test::fixture("game/floating_enemy/dragon_instance.json"));
    auto* fe = tw.obj("dragon1")->get_component<floating_enemy>();
    ASSERT_NE(fe, nullptr);
    ASSERT_EQ(fe->Way_Points.size(), 1u);
    EXPECT_EQ(fe->Way_Points[0], tw.obj("wp1"));
    tw.step_seconds(1.0);
    EXPECT_LT(tw.prefs().get_float("health"), 100.0f);
    int fires = 0;
    for (GameObject* o : tw->objects()) fires += o->name() == "dragon_fire" ? 1 : 0;
    EXPECT_GT(fires, 30);
}

}  // namespace
}  // namespace sk::game
