// Rigid bodies: falling and resting, move-to-position with freeze flags, kinematic bodies
// following their transform, teleports without drift, forces adding up until the next step.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// The ground has no Rigidbody, so it stays put. Its box is 1 m thick and centred at y = -0.5,
// which puts its top face at y = 0. A box resting on it upright then has its centre at y = 0.5,
// the height the drop test expects.
constexpr const char* kFloor = R"({"objects": [
  {"id": "ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "centre": [0, -0.5, 0]}]},
  {"id": "box", "position": [0, 3, 0], "rotation": [0, 30, 0],
   "components": [{"type": "Rigidbody", "mass": 2}, {"type": "BoxCollider"}]}
]})";

// A lone body without gravity, far from anything.
constexpr const char* kFloating = R"({"objects": [
  {"id": "body", "position": [1, 2, 3],
   "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider"}]}
]})";

// Each test gets its own world with one body already in the simulation, since SetUp runs a step
// after loading. The frame time and the physics step are both 0.02 s, so one tw.step() is one
// physics step until a test calls set_frame_time. The world owns the body; rb only points into it.
struct Floating : ::testing::Test {
    test::TestWorld tw{0.02};
    Rigidbody* rb = nullptr;
    void SetUp() override {
        tw.load_json(kFloating);
        rb = tw.obj("body")->get_component<Rigidbody>();
        tw.step();
    }
    Transform& tr() { return tw.obj("body")->transform(); }
};

TEST(Rigidbody, ADroppedBoxLandsOnTheGroundAndStops) {
    test::TestWorld tw{0.02};
    tw.load_json(kFloor);
    auto* rb = tw.obj("box")->get_component<Rigidbody>();
    // The box has 2.5 m to fall before it rests. With gravity near 9.8 m/s2 it covers about 1.2 m
    // in half a second, so this reading is taken in mid-air.
    tw.step_seconds(0.5);
    EXPECT_LT(rb->velocity().y, -1.0f);  // falling
    tw.step_seconds(2.5);
    const Transform& t = tw.obj("box")->transform();
    EXPECT_NEAR(t.position().y, 0.5f, 0.02f);
    EXPECT_NEAR(t.position().x, 0.0f, 1e-3f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
    // -1; the absolute value accepts both.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), quat_from_euler_deg({0, 30, 0}))), 1.0f, 1e-4f);
    EXPECT_EQ(rb->position(), t.position());
}

TEST_F(Floating, MovePositionActsAtTheNextStepAndLeavesFrozenAxesAlone) {
    struct Case {
        Freeze flags;
        Vec3 expect;
    };
    const Vec3 start{1, 2, 3}, target{4, 5, 6};
    const Case cases[] = {
        {Freeze::None, target},
        {Freeze::PositionY, {4, 2, 6}},
        {Freeze::PositionX | Freeze::PositionZ, {1, 5, 3}},
        {Freeze::Position, start},
        {Freeze::All, start},
        {Freeze::Rotation, target},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.flags));
        // The body still stands where the previous case left it. The teleport has to get through
        // even when the new flags freeze the axis: the second case begins at y = 5 with Y frozen
        // and must still start from y = 2.
        tr().set_position(start);
        rb->set_constraints(c.flags);
        tw.step();
        rb->move_position(target);
        EXPECT_EQ(tr().position(), start);    // the move acts at the next step,
        EXPECT_EQ(rb->position(), c.expect);  // but reads back at once, so moves add up
        tw.step();
        EXPECT_EQ(rb->position(), c.expect);
        EXPECT_EQ(tr().position(), c.expect);
        EXPECT_EQ(rb->velocity(), Vec3(0.0f));  // a move is not a push
    }
}

TEST_F(Floating, PerFrameMovesCoverTheSameGroundAtAnyFrameRate) {
    // position + forward * speed * dt every frame, with 0.02 s physics steps.
    for (const double fps : {30.0, 50.0, 60.0, 100.0}) {
        // Frames and physics steps don't line up here. At 30 fps a frame holds one or two steps,
        // while at 100 fps every second frame holds none, so moves made between steps must build
        // on each other instead of replacing the last one.
        SCOPED_TRACE(fps);
        tr().set_position({0, 2, 0});
        rb->set_constraints(Freeze::Rotation);
        tw.set_frame_time(1.0 / fps);
        tw.step();
        const float x0 = tr().position().x;
        for (int i = 0; i < static_cast<int>(fps); ++i) {
            // Starting from rb->position(), which already includes a pending move, is what makes
            // the moves add up. At 50 fps each frame adds 2 * 0.02 = 0.04 m, and 50 frames make 2
            // m.
            rb->move_position(rb->position() + Vec3(1, 0, 0) * (2.0f * tw->clock().delta()));
            tw.step();
        }
        EXPECT_NEAR(tr().position().x - x0, 2.0f, 0.05f);
    }
}

TEST_F(Floating, FreezeFlagsReadAndWriteAsASetAndOneByOne) {
    rb->set_constraints(Freeze::All);
    // Clearing the group flag clears its three axes together, which leaves just the rotation flags
    // out of All.
    rb->set_frozen(Freeze::Position, false);
    EXPECT_EQ(rb->constraints(), Freeze::Rotation);
    EXPECT_TRUE(rb->is_frozen(Freeze::RotationY));
    EXPECT_FALSE(rb->is_frozen(Freeze::PositionY));
    rb->set_frozen(Freeze::PositionY, true);
    EXPECT_EQ(rb->constraint_names(),
              (std::vector<std::string>{"FreezePositionY", "FreezeRotationX", "FreezeRotationY",
                                        "FreezeRotationZ"}));
    // Y is frozen at this point, so its part of the velocity is dropped on writing, without
    // waiting for a step.
    rb->set_velocity({1, 1, 1});
    EXPECT_EQ(rb->velocity(), Vec3(1, 0, 1));
    // The list replaces the whole set: the rotation flags from before are gone, and all three
    // position axes are now frozen.
    rb->set_constraint_names({"FreezePosition"});
    EXPECT_EQ(rb->constraints(), Freeze::Position);
    tw.step();
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));  // newly frozen axes stop
}

TEST_F(Floating, ForcesAddUpUntilTheNextStep) {
    tw.set_frame_time(0.01);  // a fixed step every second frame
    rb->set_mass(2.0f);
    rb->add_force({1, 0, 0});
    tw.step();  // no fixed step in this frame
    EXPECT_EQ(rb->velocity(), Vec3(0.0f));
    rb->add_force({3, 0, 0});
    tw.step();  // one step: (1 + 3) / 2 kg for 0.02 s
    EXPECT_NEAR(rb->velocity().x, 0.04f, 1e-6f);
    // These two frames contain one more physics step. If the force were not used up by the first,
    // the velocity would rise to 0.08 here.
    tw.step(2);  // spent: the velocity stays
    EXPECT_NEAR(rb->velocity().x, 0.04f, 1e-6f);
}

TEST_F(Floating, TeleportsTakeExactlyAndDoNotDrift) {
    // Values with no short binary form, so a round trip through another representation or a
    // recomputed pose would show up as changed bits.
    const Vec3 p{1.2345678f, -2.5f, 1e3f + 0.1f};
    const Quat q = glm::normalize(Quat(0.9f, 0.1f, -0.3f, 0.2f));
    tr().set_position(p);
    tr().set_rotation(q);
    tw.step(50);
    // Compared as bytes, because a tolerance would hide a tiny error added at every one of the 50
    // steps.
    EXPECT_EQ(std::memcmp(&tr().local_position(), &p, sizeof p), 0);
    EXPECT_EQ(std::memcmp(&tr().local_rotation(), &q, sizeof q), 0);
    EXPECT_EQ(rb->position(), p);
}

TEST_F(Floating, ATeleportKeepsTheVelocity) {
    rb->set_velocity({0, 0, 5});
    tr().set_position({0, 0, 0});
    tw.step();
    // One step at 5 m/s for 0.02 s is 0.1 m, counted from the new place and not from the old one.
    EXPECT_NEAR(tr().position().z, 0.1f, 1e-6f);
    EXPECT_EQ(rb->velocity(), Vec3(0, 0, 5));
}

TEST(Rigidbody, KinematicBodiesFollowTheirTransformAndPush) {
    test::TestWorld tw{0.02};
    // The paddle's face is at x = 0.5 and the ball's near side at 0.7, so they start 0.2 m apart.
    // At 5 cm a step the face reaches the ball on the fourth move and pushes it for the rest.
    tw.load_json(R"({"objects": [
      {"id": "paddle", "components": [{"type": "Rigidbody", "is_kinematic": true}, {"type": "BoxCollider", "size": [1, 4, 4]}]},
      {"id": "ball", "position": [1.2, 0, 0], "components": [{"type": "Rigidbody", "use_gravity": false}, {"type": "SphereCollider", "radius": 0.5}]}
    ]})");
    auto* paddle = tw.obj("paddle")->get_component<Rigidbody>();
    auto* ball = tw.obj("ball")->get_component<Rigidbody>();
    tw.step(10);
    EXPECT_EQ(tw.obj("paddle")->transform().position(),
              Vec3(0.0f));  // no gravity on kinematic bodies
    for (int i = 1; i <= 10; ++i) {
        tw.obj("paddle")->transform().set_position({0.05f * static_cast<float>(i), 0, 0});
        tw.step();
    }
    EXPECT_EQ(paddle->position(), Vec3(0.5f, 0, 0));
    EXPECT_NEAR(paddle->velocity().x, 2.5f, 1e-3f);  // 5 cm per 0.02 s step
    EXPECT_GT(ball->velocity().x, 1.0f);             // pushed away
    EXPECT_GT(tw.obj("ball")->transform().position().x, 1.2f);
    tw.step();
    // A kinematic body's velocity comes from how far its transform moved over the step, so a step
    // without a move brings it back to zero.
    EXPECT_NEAR(paddle->velocity().x, 0.0f, 1e-6f);  // stopped with its transform
}

TEST(Rigidbody, SwitchingToDynamicStartsAtRest) {
    test::TestWorld tw{0.02};
    tw.load_json(kFloating);
    auto* rb = tw.obj("body")->get_component<Rigidbody>();
    rb->set_is_kinematic(true);
    tw.step();
    for (int i = 1; i <= 3; ++i) {
        tw.obj("body")->transform().set_position({1.0f + static_cast<float>(i), 2, 3});
        tw.step();
    }
    // Moving 1 m per 0.02 s step reads as about 50 m/s. That speed must be gone after the switch
    // below, or the body would fly off along x.
    EXPECT_GT(rb->velocity().x, 10.0f);
    rb->set_is_kinematic(false);
    rb->set_use_gravity(true);
    tw.step();
    EXPECT_EQ(rb->velocity().x, 0.0f);
    EXPECT_LT(rb->velocity().y, 0.0f);
}

// Same inputs, same outputs: a tumbling pile run twice gives bit-equal poses.
TEST(Rigidbody, APileSettlesTheSameWayEveryRun) {
    // Every call builds its own world, so nothing carries over from the first run to the second.
    auto run = [] {
        test::TestWorld tw{1.0 / 60.0};
        tw.load_json(R"({"objects": [
          {"id": "ground", "components": [{"type": "BoxCollider", "size": [20, 1, 20], "centre": [0, -0.5, 0]}]},
          {"id": "a", "position": [0, 1, 0], "rotation": [10, 20, 30], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
          {"id": "b", "position": [0.3, 2.5, 0.1], "rotation": [40, 0, 5], "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]},
          {"id": "c", "position": [-0.2, 4, 0.2], "components": [{"type": "Rigidbody", "mass": 3}, {"type": "SphereCollider"}],
           "children": [{"id": "arm", "position": [0.6, 0, 0], "components": [{"type": "CapsuleCollider", "radius": 0.2, "height": 1, "axis": "x"}]}]}
        ]})");
        tw.step(240);
        std::vector<float> out;
        for (const char* id : {"a", "b", "c"}) {
            const Transform& t = tw.obj(id)->transform();
            // Seven floats per body: three for position, then four for rotation. The heights of a,
            // b and c therefore sit at indices 1, 8 and 15.
            out.insert(out.end(), {t.position().x, t.position().y, t.position().z, t.rotation().x,
                                   t.rotation().y, t.rotation().z, t.rotation().w});
        }
        return out;
    };
    const std::vector<float> first = run();
    // Guards the comparison below: two runs in which the pile dropped through the ground would
    // also agree with each other.
    EXPECT_GT(first[1] + first[8] + first[15], 0.0f);
    EXPECT_EQ(first, run());
}

}  // namespace
}  // namespace sk
