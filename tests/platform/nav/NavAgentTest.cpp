// NavAgent: planning, arrival, stop/resume, reset, following moves, facing, time scale.
#include <gtest/gtest.h>

#include <cmath>

#include "NavGeometry.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// The 40 x 40 m ground with a 4 x 4 m box in the middle, and an agent at (-8, 0, 0).
struct NavAgentTest : ::testing::Test {
    // A step of 1/60 s ties the frame counts in these tests to time: step(6) is 0.1 s and step(60)
    // is one second.
    test::TestWorld tw{1.0 / 60.0};
    NavAgent* agent = nullptr;

    // No scene is loaded here, so the surface is handed to the NavSystem directly. That has to
    // come before add_agent, because an agent is placed on the surface at the moment its component
    // is added.
    void SetUp() override {
        tw->system<NavSystem>()->set_surface(test::build_surface(test::ground_with_box()));
        agent = add_agent({-8, 0, 0});
    }
    NavAgent* add_agent(const Vec3& at) {
        GameObject* o = tw->create_object("agent");
        // The position is set before the component is added, since the snap to the surface starts
        // from wherever the transform is then.
        o->transform().set_position(at);
        return o->add_component<NavAgent>();
    }
    Vec3 pos() const { return agent->transform().position(); }
    // Steps until the path ends (at most `seconds`); false if it never did.
    bool walk(double seconds, bool* entered_box = nullptr) {
        // The limit is counted in frames, so 20.0 seconds allows 1200 steps. One step runs before
        // the path is looked at, so an agent that had no path to begin with also yields true after
        // a single frame.
        for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
            tw.step();
            const Vec3 p = pos();
            // The box spans -2 to 2 in x and z, and height is ignored, so standing on its top
            // counts as entering too. The flag is set but never cleared here, so the caller must
            // start it at false. The test comes before the return so that the final position is
            // checked as well.
            if (entered_box && std::fabs(p.x) < 2.0f && std::fabs(p.z) < 2.0f) *entered_box = true;
            if (!agent->has_path()) return true;
        }
        return false;
    }
};

TEST_F(NavAgentTest, ReachesItsDestinationAndThePathEnds) {
    struct Case {
        const char* name;
        Vec3 to;
        float stopping;
        bool braking;
    };
    const Case cases[] = {
        {"straight", {-8, 0, 10}, 0.0f, true},
        {"round the box", {8, 0, 0}, 0.0f, true},
        {"stopping short", {8, 0, 0}, 2.0f, true},
        {"no braking", {8, 0, 0}, 0.5f, false},
        {"off the surface: the ground under it", {-8, 30, 10}, 0.0f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one agent, so its position, stopping distance and braking are all set
        // afresh; otherwise the previous case's values would carry over.
        agent->warp({-8, 0, 0});
        agent->stopping_distance = c.stopping;
        agent->auto_braking = c.braking;
        ASSERT_TRUE(agent->set_destination(c.to));
        EXPECT_TRUE(agent->has_path());
        // A path cannot be shorter than the straight line: for (8, 0, 0) that is 16 m from the
        // start. The target's height is dropped because the case at y = 30 ends on the ground
        // below it. The stopping distance is not subtracted.
        EXPECT_GE(agent->remaining_distance(),
                  distance(Vec3(-8, 0, 0), Vec3(c.to.x, 0, c.to.z)) - 0.01f);
        bool entered = false;
        ASSERT_TRUE(walk(20.0, &entered));
        EXPECT_FALSE(entered);
        const Vec3 ground{c.to.x, 0.0f, c.to.z};
        EXPECT_LE(distance(pos(), ground), c.stopping + 0.05f);
        // With a stopping distance the agent must also not come too close: for 2.0 it has to rest
        // between 1.7 and 2.05 m from the target, for 0.5 between 0.2 and 0.55 m.
        if (c.stopping > 0.0f) {
            EXPECT_GT(distance(pos(), ground), c.stopping - 0.3f);
        }
        EXPECT_EQ(agent->velocity(), Vec3(0.0f));
        // Once the path has ended this is exactly 0, even when the agent stopped 2 m short. It
        // measures the path that is left, not the gap to the requested point.
        EXPECT_EQ(agent->remaining_distance(), 0.0f);
        const Vec3 rest = pos();
        tw.step(30);
        EXPECT_EQ(pos(), rest) << "an agent without a path stays put";
    }
}

TEST_F(NavAgentTest, SpeedsUpToItsSpeedAndFacesItsMotion) {
    // From rest, 2 m/s at 4 m/s² takes 0.5 s. The first check falls at 0.1 s, during the speeding
    // up, and the second at 1.1 s, well after it. By then the agent has covered under 2 m of the
    // 15 m, so the end of the path does not yet matter.
    agent->speed = 2.0f;
    agent->acceleration = 4.0f;
    agent->set_destination({-8, 0, 15});
    tw.step(6);
    EXPECT_LT(glm::length(agent->velocity()), 2.0f * 0.5f) << "0.1 s at 4 m/s² is 0.4 m/s";
    tw.step(60);
    EXPECT_NEAR(glm::length(agent->velocity()), 2.0f, 0.01f);
    // Start and target share x = -8, so the motion is along +z. A dot product of 0.999 allows a
    // heading error of about 2.5 degrees.
    EXPECT_GT(glm::dot(agent->transform().forward(), Vec3(0, 0, 1)), 0.999f);
}

TEST_F(NavAgentTest, StopKeepsThePathAndResumeWalksOn) {
    agent->set_destination({8, 0, 0});
    tw.step(30);
    agent->stop();
    // The position is taken right after stop(), with no frame in between, and compared exactly
    // later. Any sliding to a halt would therefore fail the test.
    const Vec3 held = pos();
    const float left = agent->remaining_distance();
    tw.step(60);
    EXPECT_EQ(pos(), held);
    EXPECT_TRUE(agent->has_path());
    EXPECT_TRUE(agent->is_stopped());
    EXPECT_EQ(agent->velocity(), Vec3(0.0f));
    EXPECT_FLOAT_EQ(agent->remaining_distance(), left);
    agent->resume();
    EXPECT_TRUE(walk(20.0));
    EXPECT_LE(distance(pos(), Vec3(8, 0, 0)), 0.05f);
}

TEST_F(NavAgentTest, DestinationOnAStoppedAgentPlansButDoesNotResume) {
    // The agent is stopped before it has ever had a path, so the stopped state must exist
    // independently of one and survive the planning.
    agent->stop();
    EXPECT_TRUE(agent->set_destination({8, 0, 0}));
    EXPECT_TRUE(agent->has_path());
    EXPECT_TRUE(agent->is_stopped());
    const Vec3 held = pos();
    tw.step(60);
    EXPECT_EQ(pos(), held);
}

TEST_F(NavAgentTest, ResetPathClearsItAndKeepsTheStoppedState) {
    agent->set_destination({8, 0, 0});
    tw.step(20);
    agent->stop();
    agent->reset_path();
    EXPECT_FALSE(agent->has_path());
    EXPECT_TRUE(agent->is_stopped());
    EXPECT_EQ(agent->remaining_distance(), 0.0f);
    // Resuming shows that the route is really gone: if reset_path() had merely paused it, the
    // agent would move in the next 30 frames.
    agent->resume();
    const Vec3 held = pos();
    tw.step(30);
    EXPECT_EQ(pos(), held);
}

TEST_F(NavAgentTest, TimeScaleZeroHoldsItAndInactiveAgentsWait) {
    agent->set_destination({-8, 0, 10});
    tw.step(10);
    tw->clock().set_time_scale(0.0f);
    tw.step();  // the scale takes effect from the next frame
    Vec3 held = pos();
    tw.step(30);
    EXPECT_EQ(pos(), held);
    tw->clock().set_time_scale(1.0f);
    // Two steps are needed because the new scale also waits a frame: the first may still run at
    // scale 0, the second moves the agent.
    tw.step(2);
    EXPECT_NE(pos(), held);

    agent->game_object().set_active(false);
    held = pos();
    tw.step(30);
    EXPECT_EQ(pos(), held);
    agent->game_object().set_active(true);
    // No destination is given again after the reactivation; the path set at the start of the test
    // has to end within 20 s.
    EXPECT_TRUE(walk(20.0));
}

TEST_F(NavAgentTest, SnapsToTheSurfaceWhenAdded) {
    struct Case {
        const char* name;
        Vec3 at;
        float base_offset;
        Vec3 expect;
        float within;
        bool on_surface;
    };
    // The walkable edge round the box lies an agent radius out, plus up to a cell of voxel slop.
    const Case cases[] = {
        {"above the ground", {5, 3, 5}, 0.0f, {5, 0, 5}, 0.01f, true},
        {"with a base offset", {5, 3, 5}, 1.0f, {5, 1, 5}, 0.01f, true},
        {"beside the box", {0, 0, 2.2f}, 0.0f, {0, 0, 2.65f}, 0.16f, true},
        {"far off", {200, 0, 0}, 0.0f, {200, 0, 0}, 0.0f, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GameObject* o = tw->create_object("a");
        o->transform().set_position(c.at);
        // Fields as a scene sets them: before the creation hook.
        auto* a = o->add_component<NavAgent>();
        // add_component has already snapped the agent with an offset of 0. The offset set
        // afterwards needs a warp from the original point to show: the ground at y = 0 plus 1
        // gives y = 1.
        if (c.base_offset != 0.0f) {
            a->base_offset = c.base_offset;
            a->warp(c.at);
        }
        EXPECT_EQ(a->on_surface(), c.on_surface);
        // The far-off case has a tolerance of 0, so an agent with no surface near it must stay
        // exactly where it was put. Beside the box, the edge at z = 2 plus a radius of 0.5 gives
        // 2.5, and z from 2.49 to 2.81 is accepted.
        EXPECT_LE(distance(o->transform().position(), c.expect), c.within);
        // An agent that found no surface must refuse a destination even though the target itself
        // is walkable.
        EXPECT_EQ(a->set_destination({-8, 0, 0}), c.on_surface);
    }
}

TEST_F(NavAgentTest, CarriesOnFromWhereSomethingElseMovedIt) {
    agent->set_destination({8, 0, 8});
    tw.step(20);
    agent->transform().set_position({-8, 0, -10});  // a jump: plans again from there
    tw.step();
    // The old route ran from z = 0 towards z = 8. Staying below -9 after one frame shows that the
    // agent was not pulled back onto it.
    EXPECT_LT(pos().z, -9.0f);
    EXPECT_TRUE(walk(20.0));
    EXPECT_LE(distance(pos(), Vec3(8, 0, 8)), 0.05f);
}

TEST_F(NavAgentTest, UnreachableDestinationEndsAtTheNearestReachablePoint) {
    // The top of the box is surface too, but 2 m up: nothing climbs it.
    ASSERT_TRUE(agent->set_destination({0, 2, 0}));
    bool entered = false;
    EXPECT_TRUE(walk(20.0, &entered));
    EXPECT_FALSE(entered);
    // The nearest ground is about 2.5 m from the centre, inside the 3 m limit. Distance alone
    // would also accept the box's top, 2 m above the origin, which is why `entered` is checked as
    // well.
    EXPECT_LT(distance(pos(), Vec3(0, 0, 0)), 3.0f);
}

TEST_F(NavAgentTest, FollowsADestinationThatMovesEveryFrame) {
    // A target circling the box, set every frame as a chase does; then it stops.
    agent->speed = 5.0f;
    bool entered = false;
    Vec3 target{};
    for (int f = 0; f < 600; ++f) {
        // Each frame turns the target by 0.005 rad on a 6 m circle, which is 0.03 m per frame or
        // 1.8 m/s, so an agent at 5 m/s can catch up. The 600 frames cover about 3 rad, nearly
        // half a turn.
        const float a = static_cast<float>(f) * 0.005f;
        target = {6.0f * std::cos(a), 0.0f, 6.0f * std::sin(a)};
        ASSERT_TRUE(agent->set_destination(target));
        tw.step();
        const Vec3 p = pos();
        if (std::fabs(p.x) < 2.0f && std::fabs(p.z) < 2.0f) entered = true;
    }
    EXPECT_FALSE(entered);
    EXPECT_TRUE(walk(10.0));
    EXPECT_LE(distance(pos(), target), 0.05f);
}

TEST_F(NavAgentTest, TheSameDestinationEveryFrameWalksAsOneCallDoes) {
    // Patrols and chases ask for their point every frame; the walk must not notice.
    const Vec3 goals[] = {{8, 0, 0}, {0, 2, 0} /* unreachable */, {-8, 30, 10} /* flying */};
    for (const Vec3& g : goals) {
        SCOPED_TRACE(testing::Message() << g.x << "," << g.y << "," << g.z);
        // The two agents live in separate worlds with the same step and equal surfaces, so neither
        // can influence the other. `agent` asks once per goal, `every_frame` before each step.
        test::TestWorld other{1.0 / 60.0};
        other->system<NavSystem>()->set_surface(test::build_surface(test::ground_with_box()));
        GameObject* o = other->create_object("agent");
        o->transform().set_position({-8, 0, 0});
        NavAgent* every_frame = o->add_component<NavAgent>();
        agent->warp({-8, 0, 0});
        // The other agent is new for each goal while this one is reused. Its rotation left over
        // from the previous goal has to be reset too, because rotations are compared exactly from
        // the first frame.
        agent->transform().set_rotation(o->transform().rotation());
        ASSERT_TRUE(agent->set_destination(g));
        for (int f = 0; f < 600; ++f) {
            // The call must keep returning true after arrival, and must not set the agent moving
            // again, since the positions still have to match until frame 600.
            ASSERT_TRUE(every_frame->set_destination(g));
            tw.step();
            other.step();
            ASSERT_EQ(pos(), o->transform().position()) << "frame " << f;
            ASSERT_EQ(agent->transform().rotation(), o->transform().rotation()) << "frame " << f;
        }
        EXPECT_FALSE(agent->has_path());
    }
}

TEST_F(NavAgentTest, AskingAgainAfterTheRouteChangedPlansAgain) {
    const Vec3 goal{8, 0, 8};
    struct Case {
        const char* name;
        // A plain function pointer cannot hold captures, so the fixture is passed in as an
        // argument.
        void (*change)(NavAgentTest&);  // after 20 frames on the way to `goal`
        Vec3 then;                      // asked for next; the agent must end there
    };
    const Case cases[] = {
        {"target moved", [](NavAgentTest&) {}, {8, 0, 6}},
        {"path reset", [](NavAgentTest& t) { t.agent->reset_path(); }, goal},
        {"arrived, then carried off",
         [](NavAgentTest& t) {
             // A failed ASSERT returns from this lambda only; the test body goes on with its own
             // checks.
             ASSERT_TRUE(t.walk(20.0));
             t.agent->transform().set_position({-8, 0, -8});
         },
         goal},
        {"surface replaced",
         [](NavAgentTest& t) {
             // The new surface has the same geometry, so the replacement itself is the only thing
             // that makes the old route stale.
             t.tw->system<NavSystem>()->set_surface(test::build_surface(test::ground_with_box()));
         },
         goal},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        agent->warp({-8, 0, 0});
        ASSERT_TRUE(agent->set_destination(goal));
        tw.step(20);
        c.change(*this);
        ASSERT_TRUE(agent->set_destination(c.then));
        EXPECT_TRUE(agent->has_path());
        // In three of the four cases the goal equals the previous one. At least 0.5 m left shows
        // that the repeated request was planned anew and not answered as already handled or
        // already reached.
        EXPECT_GE(agent->remaining_distance(), 0.5f);
        ASSERT_TRUE(walk(20.0));
        EXPECT_LE(distance(pos(), c.then), 0.05f);
    }
}

TEST_F(NavAgentTest, TheSameDestinationOnAStoppedAgentKeepsItStopped) {
    agent->set_destination({8, 0, 0});
    tw.step(10);
    agent->stop();
    const Vec3 held = pos();
    // Repeating the request every frame must not act as a hidden resume(): the position has to
    // stay exactly the same.
    for (int f = 0; f < 30; ++f) {
        EXPECT_TRUE(agent->set_destination({8, 0, 0}));
        tw.step();
    }
    EXPECT_EQ(pos(), held);
    EXPECT_TRUE(agent->has_path());
}

TEST_F(NavAgentTest, SameInputsSamePositions) {
    test::TestWorld other{1.0 / 60.0};
    other->system<NavSystem>()->set_surface(test::build_surface(test::ground_with_box()));
    GameObject* o = other->create_object("agent");
    o->transform().set_position({-8, 0, 0});
    NavAgent* twin = o->add_component<NavAgent>();
    const Vec3 goals[] = {{8, 0, 0}, {8, 0, 8}, {-10, 0, -10}};
    // Nothing is reset between goals, so position, rotation and speed carry over, and a small
    // difference early on would show up in the later legs.
    for (const Vec3& g : goals) {
        agent->set_destination(g);
        twin->set_destination(g);
        for (int f = 0; f < 100; ++f) {
            tw.step();
            other.step();
            ASSERT_EQ(pos(), o->transform().position());
            ASSERT_EQ(agent->transform().rotation(), o->transform().rotation());
        }
    }
}

}  // namespace
}  // namespace sk
