// Delayed calls, routines and timed destroys on the game clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/TestWorld.h"

namespace sk {
namespace {

// Records the order in which its delayed calls and routine steps run.
class Recorder : public Component {
public:
    // Borrowed from the fixture, which points it at its log in SetUp; it must be set before a call
    // or routine step runs, since nothing here tests it for null.
    std::vector<std::string>* out = nullptr;
    void a() { out->push_back("a@" + std::to_string(world().clock().frame_count())); }
    void b() { out->push_back("b@" + std::to_string(world().clock().frame_count())); }
    // Asks for another call from inside a call. If a zero-delay call made here ran in the same
    // dispatch, a chain that kept renewing itself would never let the frame end.
    void chain() {
        out->push_back("chain@" + std::to_string(world().clock().frame_count()));
        invoke(&Recorder::a, 0.0);
    }
    Routine waits(double s) {
        out->push_back("r0@" + std::to_string(world().clock().frame_count()));
        co_await wait_seconds(s);
        out->push_back("r1@" + std::to_string(world().clock().frame_count()));
        co_await next_frame();
        out->push_back("r2@" + std::to_string(world().clock().frame_count()));
    }
};

struct SchedulerTest : ::testing::Test {
    test::TestWorld tw{0.1};
    std::vector<std::string> log;
    Recorder* rec = nullptr;
    void SetUp() override {
        GameObject* o = tw->create_object("rec");
        rec = o->add_component<Recorder>();
        rec->out = &log;
        tw.step();  // frame 1: set-up
    }
};

// The two 0.15 s calls share the due time 0.25, so only the order made puts a before b in frame 3;
// the first call made, due at 0.35, still runs last.
TEST_F(SchedulerTest, CallsRunByDueTimeThenByOrderMade) {
    rec->invoke(&Recorder::b, 0.25);
    rec->invoke(&Recorder::a, 0.15);
    rec->invoke(&Recorder::b, 0.15);
    tw.step(3);  // due at 0.35 and 0.25 scaled time; frames 2..4 end at 0.2, 0.3, 0.4
    EXPECT_EQ(log, (std::vector<std::string>{"a@3", "b@3", "b@4"}));
}

TEST_F(SchedulerTest, CallMadeWhileDispatchingWaitsForTheNextFrame) {
    rec->invoke(&Recorder::chain, 0.0);
    tw.step(2);
    EXPECT_EQ(log, (std::vector<std::string>{"chain@2", "a@3"}));
}

TEST_F(SchedulerTest, StoppedTimeHoldsEvenZeroDelayCalls) {
    tw->clock().set_time_scale(0.0f);
    // A new scale counts only from the next frame, so one frame passes before the call is made.
    // Frames still count while scaled time stands: 1 + 1 + 5 + 1 gives a@8.
    tw.step();
    rec->invoke(&Recorder::a, 0.0);
    tw.step(5);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(tw->scheduler().live_calls(), 1u);
    tw->clock().set_time_scale(1.0f);
    tw.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a@8"}));
}

TEST_F(SchedulerTest, CallsRunOnInactiveObjectsAndDieWithTheirComponent) {
    rec->invoke(&Recorder::a, 0.1);
    // Unlike a routine, a delayed call survives deactivation: this one, made at 0.1 and due at
    // 0.2, runs in frame 2.
    rec->game_object().set_active(false);
    tw.step();
    EXPECT_EQ(log, (std::vector<std::string>{"a@2"}));
    rec->invoke(&Recorder::a, 0.2);  // due after the frame in which the object goes
    rec->invoke(&Recorder::b, 0.5);
    EXPECT_EQ(tw->scheduler().live_calls(), 2u);
    tw->destroy(&rec->game_object());
    tw.step();
    EXPECT_EQ(tw->scheduler().live_calls(), 0u);
    tw.step(10);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(SchedulerTest, RoutineRunsAtOnceThenResumesOnScaledTime) {
    rec->start_routine(rec->waits(0.25));
    EXPECT_EQ(log, (std::vector<std::string>{"r0@1"}));
    tw.step(4);  // 0.25 s after 0.1 is due at 0.35: frame 4 ends at 0.4
    EXPECT_EQ(log, (std::vector<std::string>{"r0@1", "r1@4", "r2@5"}));
}

// Deactivation ends the routine instead of pausing it: the wait was due in frame 2, and a paused
// one would log r1 once the object is active again.
TEST_F(SchedulerTest, RoutineStopsWhenItsObjectIsDeactivated) {
    rec->start_routine(rec->waits(0.1));
    rec->game_object().set_active(false);
    tw.step();
    rec->game_object().set_active(true);
    tw.step(5);
    EXPECT_EQ(log, (std::vector<std::string>{"r0@1"}));
}

TEST_F(SchedulerTest, TimedDestroyHappensOnceAtTheEndOfItsFrame) {
    GameObject* o = tw->create_object("victim");
    ObjRef ref(o);
    // Made at 0.1, so due at 0.4: the object must outlast frames 2 and 3 and go in frame 4. The
    // later zero-delay destroy must not bring that forward.
    tw->destroy(o, 0.3);
    tw->destroy(o, 0.0);  // a second destroy does nothing
    tw.step(2);
    EXPECT_TRUE(ref);
    tw.step();
    EXPECT_FALSE(ref);
    EXPECT_TRUE(ref.is_gone());
}

// While the time scale is 0, a component asking for the same delayed call every frame asks for
// one call: the queue stays at one entry however long the pause, and the call runs once when time
// moves again. Calls that differ in operation, due time or component are all kept, and so are
// two asked for in the same frame (a call may do something each time: spawn, count).
TEST_F(SchedulerTest, AnIdenticalPendingCallIsQueuedOnce) {
    tw->clock().set_time_scale(0.0f);
    for (int frame = 0; frame < 1000; ++frame) {
        rec->invoke(&Recorder::a, 0.15);
        tw.step();
    }
    EXPECT_EQ(tw->scheduler().size(), 1u);
    EXPECT_EQ(tw->scheduler().live_calls(), 1u);
    rec->invoke(&Recorder::b, 0.15);  // another operation
    rec->invoke(&Recorder::a, 0.25);  // another due time
    Recorder* other = tw->create_object("other")->add_component<Recorder>();
    other->out = &log;
    other->invoke(&Recorder::a, 0.15);  // another component
    other->invoke(&Recorder::a, 0.15);  // the same again, in the same frame
    EXPECT_EQ(tw->scheduler().size(), 5u);
    tw->clock().set_time_scale(1.0f);
    tw.step(3);
    EXPECT_EQ(log.size(), 5u);
    EXPECT_EQ(tw->scheduler().size(), 0u);
    rec->invoke(&Recorder::a, 0.0);  // once run, the same call may be asked for again
    tw.step();
    EXPECT_EQ(log.size(), 6u);
}

}  // namespace
}  // namespace sk
