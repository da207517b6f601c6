// The creature kit: speed recovery switches on at its floor and off only on an exact arrival;
// the waypoint approach slows and arrives strictly inside its radii; a waypoint index outside the
// list or at a gone object is none, and an empty list is picked from without a draw; the re-pick
// latch picks once and holds 5 s; the strike cooldown comes back after its time, not before.
#include <gtest/gtest.h>

#include <vector>

#include "game/creatures/CreatureKit.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

TEST(CreatureKit, SpeedRecoverySwitchesOnAtTheFloorAndOffOnlyOnArrival) {
    struct Case {
        const char* what;
        float speed;
        bool recovering;
        float rate;
        float speed_after;
        bool recovering_after;
    };
    // Recovery toward 3 m/s with a floor of 0.6.
    const Case cases[] = {
        {"cruising: nothing changes", 2.0f, false, 0.5f, 2.0f, false},
        {"at the floor: switches on, no easing yet", 0.6f, false, 0.5f, 0.6f, true},
        {"below the floor: switches on", 0.2f, false, 0.5f, 0.2f, true},
        {"recovering: eases halfway and stays on", 1.0f, true, 0.5f, 2.0f, true},
        {"recovering to the exact speed: off", 1.0f, true, 1.0f, 3.0f, false},
        {"a rate beyond one is clamped: arrives, off", 1.0f, true, 7.0f, 3.0f, false},
        {"recovering from above the floor but short of it: stays on", 2.9f, true, 0.0f, 2.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        float speed = c.speed;
        bool recovering = c.recovering;
        recover_speed(speed, recovering, 3.0f, c.rate, 0.6f);
        EXPECT_FLOAT_EQ(speed, c.speed_after);
        EXPECT_EQ(recovering, c.recovering_after);
    }
}

TEST(CreatureKit, TheWaypointApproachSlowsAndArrivesStrictlyInside) {
    struct Case {
        float z;  // distance to the waypoint along +Z
        float speed_after;
        bool arrived;
    };
    // Slows toward 1 within 3 m (rate 0.5), arrives within 2 m.
    const WaypointApproach how{3.0f, 1.0f, 2.0f};
    for (const Case& c : {Case{5.0f, 3.0f, false}, Case{3.0f, 3.0f, false}, Case{2.5f, 2.0f, false},
                          Case{2.0f, 2.0f, false}, Case{1.0f, 2.0f, true}}) {
        SCOPED_TRACE(c.z);
        float dis = -1.0f;
        float speed = 3.0f;
        EXPECT_EQ(approach_waypoint(how, {0, 0, 0}, {0, 0, c.z}, dis, speed, 0.5f), c.arrived);
        EXPECT_FLOAT_EQ(dis, c.z);
        EXPECT_FLOAT_EQ(speed, c.speed_after);
    }
}

TEST(CreatureKit, AWaypointIsNoneOutsideTheListOrOnceGoneAndAnEmptyListDrawsNothing) {
    test::TestWorld tw;
    GameObject* a = tw->create_object("a");
    GameObject* b = tw->create_object("b");
    const std::vector<ObjRef> points{a, b};
    EXPECT_EQ(waypoint_at(points, 0), a);
    EXPECT_EQ(waypoint_at(points, 1), b);
    EXPECT_EQ(waypoint_at(points, -1), nullptr);
    EXPECT_EQ(waypoint_at(points, 2), nullptr);
    tw->destroy(b);
    tw.step();
    EXPECT_EQ(waypoint_at(points, 1), nullptr);

    Random r(7), twin(7);
    EXPECT_EQ(pick_waypoint(r, {}), 0);
    EXPECT_EQ(r.next_u32(), twin.next_u32());  // no number was drawn
    for (int i = 0; i < 50; ++i) {
        const int way = pick_waypoint(r, points);
        EXPECT_TRUE(way == 0 || way == 1) << way;
    }
}

// Starts the kit's routines on behalf of a creature.
struct RoutineHost : Component {
    bool ready = false;
    bool latch = false;
    int way = -1;
    std::vector<ObjRef> points;
};

TEST(CreatureKit, TheLatchPicksOnceAndHoldsFiveSecondsAndTheCooldownComesBackOnTime) {
    test::TestWorld tw(0.1);
    GameObject* o = tw->create_object("host");
    auto* host = o->add_component<RoutineHost>();
    host->points = {tw->create_object("a"), tw->create_object("b"), tw->create_object("c")};
    tw.step();

    host->start_routine(hold_waypoint_latch(host->latch, host->way, host->points, tw->random()));
    EXPECT_TRUE(host->latch);
    EXPECT_GE(host->way, 0);
    // A second routine inside the hold picks nothing.
    host->way = -1;
    tw.step_seconds(1.0);
    host->start_routine(hold_waypoint_latch(host->latch, host->way, host->points, tw->random()));
    EXPECT_EQ(host->way, -1);
    tw.step_seconds(3.8);
    EXPECT_TRUE(host->latch);
    tw.step_seconds(0.4);
    EXPECT_FALSE(host->latch);

    host->start_routine(rearm_after(host->ready, 0.9));
    tw.step_seconds(0.8);
    EXPECT_FALSE(host->ready);
    tw.step_seconds(0.2);
    EXPECT_TRUE(host->ready);

    // The panel: hidden and shown again; none at all is no fault.
    GameObject* panel = tw->create_object("canvas");
    show_canvas(panel, false);
    EXPECT_FALSE(panel->active_self());
    show_canvas(panel, true);
    EXPECT_TRUE(panel->active_self());
    show_canvas(ObjRef(), true);
}

}  // namespace
}  // namespace sk::game
