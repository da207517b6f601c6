// The shake routine: x and y replaced by magnitude-scaled draws from the world's random source,
// z kept, for `duration` seconds of game time, then the remembered local position again; a
// duration of 0 or less restores at once without waiting a frame.
#include <gtest/gtest.h>

#include <cmath>

#include "Near.h"
#include "game/camera/CameraShake.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// Frames of 1/16 s: the elapsed time adds up exactly, so the frame count is exact.
constexpr double kFrame = 1.0 / 16.0;

struct Shaken {
    test::TestWorld tw{kFrame};
    CameraShake* shake = nullptr;
    Transform* t = nullptr;
    const Vec3 rest{0.5f, -0.25f, 7.0f};

    Shaken() {
        tw.load(test::fixture("game/camera/rigs.json"));
        tw.step();  // a frame time to count with
        shake = tw.find<CameraShake>();
        t = &shake->transform();
    }
};

TEST(CameraShake, MagnitudeZeroPinsAtZeroXYForTheDurationThenRestores) {
    Shaken s;
    s.shake->start_routine(s.shake->Shake(0.25f, 0.0f));
    // Four frames' worth: the start and three resumptions pin, the fourth restores.
    EXPECT_TRUE(test::near(s.t->local_position(), {0.0f, 0.0f, 7.0f}, 0.0f));
    for (int i = 1; i <= 3; ++i) {
        s.tw.step();
        EXPECT_TRUE(test::near(s.t->local_position(), {0.0f, 0.0f, 7.0f}, 0.0f)) << "frame " << i;
    }
    s.tw.step();
    EXPECT_TRUE(test::near(s.t->local_position(), s.rest, 0.0f));
    // Done: nothing moves it back later.
    s.t->set_local_position({9.0f, 9.0f, 9.0f});
    s.tw.step(3);
    EXPECT_TRUE(test::near(s.t->local_position(), {9.0f, 9.0f, 9.0f}, 0.0f));
}

TEST(CameraShake, NoDurationRestoresAtOnceWithoutWaiting) {
    const float durations[] = {0.0f, -1.0f};
    for (float d : durations) {
        SCOPED_TRACE(d);
        Shaken s;
        s.shake->start_routine(s.shake->Shake(d, 5.0f));
        EXPECT_TRUE(test::near(s.t->local_position(), s.rest, 0.0f));
        s.t->set_local_position({9.0f, 9.0f, 9.0f});
        s.tw.step();
        EXPECT_TRUE(test::near(s.t->local_position(), {9.0f, 9.0f, 9.0f}, 0.0f));
    }
}

TEST(CameraShake, EachFrameDrawsXThenYFromTheWorldsRandomSource) {
    Shaken s;
    s.tw->random().reseed(42);
    Random same(42);
    const float m = 0.5f;
    s.shake->start_routine(s.shake->Shake(1.0f, m));
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        const float x = m * same.range(-1.0f, 1.0f);
        const float y = m * same.range(-1.0f, 1.0f);
        const Vec3 p = s.t->local_position();
        EXPECT_EQ(p.x, x);
        EXPECT_EQ(p.y, y);
        EXPECT_EQ(p.z, 7.0f);
        EXPECT_LE(std::fabs(p.x), m);
        s.tw.step();
    }
}

TEST(CameraShake, TheShakeOperationStartsTheRoutine) {
    // As a button's binding would call it.
    Shaken s;
    const OpInfo* op = s.tw->registry().find<CameraShake>()->op("Shake", 2);
    ASSERT_NE(op, nullptr);
    op->bind(Json::array({0.125, 0.0}), RefResolver::none())(*s.shake);
    EXPECT_TRUE(test::near(s.t->local_position(), {0.0f, 0.0f, 7.0f}, 0.0f));
    s.tw.step();
    EXPECT_TRUE(test::near(s.t->local_position(), {0.0f, 0.0f, 7.0f}, 0.0f));
    s.tw.step();
    EXPECT_TRUE(test::near(s.t->local_position(), s.rest, 0.0f));
}

}  // namespace
}  // namespace sk::game
