// The orbit camera: the press frame only records the pointer; held frames put the camera on the
// target, turn it by the drag since the last frame and pull it back by the orbit radius, so it
// follows a moving target even while the pointer rests; between drags it keeps its pose.
#include <gtest/gtest.h>

#include <string>

#include "Near.h"
#include "platform/input/Pointer.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// The rigs fixture: cam at (5, 5, 5) unturned, orbiting the pivot at (0, 1, 0) at 4 m, on the
// headless 1280 x 720 screen.
struct Orbit {
    test::TestWorld tw;
    Pointer* pointer = nullptr;
    Transform* cam = nullptr;

    Orbit() {
        tw.load(test::fixture("game/camera/rigs.json"));
        pointer = tw->system<Pointer>();
        cam = &tw.obj("cam")->transform();
    }
    void hold(Vec2 px) {
        pointer->request(true, px);
        tw.step();
    }
    void release() {
        pointer->request(false, pointer->position());
        tw.step();
    }
    Vec3 pivot() { return tw.obj("pivot")->transform().position(); }
    void move_pivot(Vec3 p) { tw.obj("pivot")->transform().set_position(p); }
    // Where the orbit puts the camera for its present orientation.
    Vec3 on_orbit() { return pivot() - 4.0f * cam->forward(); }
};

TEST(CameraMovement, ThePressFrameNeverMovesTheCameraTheNextHeldFrameDoes) {
    Orbit o;
    const Vec3 start = o.cam->position();
    // Far from (0, 0), where the recorded drag position starts: a press frame that dragged
    // would swing the camera right round.
    o.hold({1200.0f, 700.0f});
    ASSERT_TRUE(o.pointer->pressed_this_frame());
    EXPECT_TRUE(test::near(o.cam->position(), start));
    EXPECT_TRUE(test::near(o.cam->forward(), kForward));

    o.hold({1200.0f, 700.0f});
    EXPECT_TRUE(test::near(o.cam->position(), {0.0f, 1.0f, -4.0f}));
    EXPECT_TRUE(test::near(o.cam->forward(), kForward));

    // Between drags the camera keeps its pose and does not follow.
    o.release();
    o.move_pivot({2.0f, 1.0f, 0.0f});
    o.tw.step(2);
    EXPECT_TRUE(test::near(o.cam->position(), {0.0f, 1.0f, -4.0f}));

    // The next press lands far from where the last drag ended: still no move, and the first
    // held frame starts its drag from the press, not from the old position.
    o.hold({100.0f, 50.0f});
    EXPECT_TRUE(test::near(o.cam->position(), {0.0f, 1.0f, -4.0f}));
    o.hold({100.0f, 50.0f});
    EXPECT_TRUE(test::near(o.cam->position(), {2.0f, 1.0f, -4.0f}));
    EXPECT_TRUE(test::near(o.cam->forward(), kForward));
}

TEST(CameraMovement, APointerHeldStillKeepsTheCameraOnAMovingTarget) {
    Orbit o;
    const Quat turned = quat_from_euler_deg({20.0f, 30.0f, 0.0f});
    o.cam->set_rotation(turned);
    o.hold({640.0f, 360.0f});
    for (int i = 1; i <= 5; ++i) {
        SCOPED_TRACE(i);
        o.move_pivot({1.0f * i, 1.0f, 0.5f * i});
        o.hold({640.0f, 360.0f});
        EXPECT_TRUE(test::near(o.cam->forward(), turned * kForward));
        EXPECT_TRUE(test::near(o.cam->position(), o.on_orbit()));
        EXPECT_NEAR(distance(o.cam->position(), o.pivot()), 4.0f, 1e-4f);
    }
}

TEST(CameraMovement, DragsTurnHalfRoundPerScreenWidthOrHeight) {
    struct Case {
        const char* what;
        Vec2 from, to;
        Vec3 forward;
        Vec3 start{0.0f, 0.0f, 0.0f};  // Euler degrees before the drag
    };
    const float h = 0.70710678f;
    const Case cases[] = {
        {"full width rightwards: 180 degrees about the vertical",
         {0, 360},
         {1280, 360},
         {0, 0, -1}},
        {"full width leftwards", {1280, 360}, {0, 360}, {0, 0, -1}},
        {"half width rightwards: a quarter turn toward +x", {0, 360}, {640, 360}, {1, 0, 0}},
        {"half width leftwards: a quarter turn toward -x", {960, 360}, {320, 360}, {-1, 0, 0}},
        {"half height upwards: pitched up to the vertical", {640, 0}, {640, 360}, {0, 1, 0}},
        {"quarter height downwards: pitched 45 degrees down", {640, 360}, {640, 180}, {0, -h, h}},
        {"pitch about the camera's own x axis, not the world's",
         {640, 360},
         {640, 180},
         {h, -h, 0},
         {0, 90, 0}},
        {"yaw about the world's vertical, not the camera's own",
         {0, 360},
         {640, 360},
         {h, -h, 0},
         {45, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Orbit o;
        o.cam->set_rotation(quat_from_euler_deg(c.start));
        o.hold(c.from);
        // Over several frames: each held frame turns by its own part of the drag.
        for (int i = 1; i <= 8; ++i)
            o.hold(c.from + (c.to - c.from) * (static_cast<float>(i) / 8.0f));
        EXPECT_TRUE(test::near(o.cam->forward(), c.forward));
        EXPECT_TRUE(test::near(o.cam->position(), o.pivot() - 4.0f * c.forward));
    }
}

TEST(CameraMovement, WithoutACameraOrATargetNothingMoves) {
    const char* const orbits[] = {
        R"({"type": "CameraMovement", "target": "pivot"})",
        R"({"type": "CameraMovement", "cam": "cam"})",
    };
    for (const char* orbit : orbits) {
        SCOPED_TRACE(orbit);
        test::TestWorld tw;
        tw.load_json(std::string(R"({"objects": [{"id": "pivot", "position": [0, 1, 0]},
            {"id": "cam", "position": [5, 5, 5], "components": [{"type": "Camera"}]},
            {"id": "orbit", "components": [)") +
                     orbit + "]}]}");
        auto* pointer = tw->system<Pointer>();
        pointer->request(true, {0.0f, 0.0f});
        tw.step();
        pointer->request(true, {640.0f, 360.0f});
        tw.step(2);
        EXPECT_TRUE(test::near(tw.obj("cam")->transform().position(), {5.0f, 5.0f, 5.0f}));
        EXPECT_TRUE(test::near(tw.obj("cam")->transform().forward(), kForward));
    }
}

}  // namespace
}  // namespace sk::game
