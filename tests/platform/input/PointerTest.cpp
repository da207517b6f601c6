// The primary pointer: a request made between frames, or in the front end's input callback,
// is taken up in the next frame's input step; pressed and released each last exactly one frame.
#include <gtest/gtest.h>

#include <vector>

#include "platform/input/Pointer.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

struct State {
    bool pressed, held, released;
};

TEST(Pointer, PressedAndReleasedLastOneFramePerPress) {
    test::TestWorld tw;
    Pointer* p = tw->system<Pointer>();
    ASSERT_NE(p, nullptr);
    struct Row {
        bool request_held;  // requested before the frame
        State after;
    };
    const Row rows[] = {
        {false, {false, false, false}},                                 // idle
        {true, {true, true, false}},                                    // the press frame
        {true, {false, true, false}},                                   // held
        {true, {false, true, false}},   {false, {false, false, true}},  // the release frame
        {false, {false, false, false}}, {true, {true, true, false}},  // a second press counts again
        {false, {false, false, true}},                                // released after one frame
        {true, {true, true, false}},                                  // and pressed again at once
    };
    int frame = 0;
    for (const Row& r : rows) {
        SCOPED_TRACE(frame++);
        p->request(r.request_held, {10.0f, 20.0f});
        tw.step();
        EXPECT_EQ(p->pressed_this_frame(), r.after.pressed);
        EXPECT_EQ(p->held(), r.after.held);
        EXPECT_EQ(p->released_this_frame(), r.after.released);
    }
}

TEST(Pointer, ARequestTakesEffectInTheNextInputStep) {
    test::TestWorld tw;
    Pointer* p = tw->system<Pointer>();
    p->request(true, {100.0f, 50.0f});
    EXPECT_FALSE(p->held());
    EXPECT_EQ(p->position(), Vec2(0.0f, 0.0f));
    tw.step();
    EXPECT_TRUE(p->held());
    EXPECT_EQ(p->position(), Vec2(100.0f, 50.0f));

    // Moving only: the button state is kept.
    p->request_position({300.0f, 200.0f});
    EXPECT_EQ(p->position(), Vec2(100.0f, 50.0f));
    tw.step();
    EXPECT_EQ(p->position(), Vec2(300.0f, 200.0f));
    EXPECT_TRUE(p->held());
    EXPECT_FALSE(p->pressed_this_frame());

    // No new request: the state stays, and the press does not count twice.
    tw.step(2);
    EXPECT_TRUE(p->held());
    EXPECT_FALSE(p->pressed_this_frame());
    EXPECT_EQ(p->position(), Vec2(300.0f, 200.0f));
}

TEST(Pointer, TheInputCallbacksRequestCountsInTheSameFrame) {
    // The window reports the device in step 2, just before the systems take up their input.
    test::TestWorld tw;
    Pointer* p = tw->system<Pointer>();
    std::vector<Vec2> moves = {{1.0f, 2.0f}, {3.0f, 4.0f}};
    std::size_t next = 0;
    tw->on_input = [&] {
        if (next < moves.size()) p->request(true, moves[next++]);
    };
    tw.step();
    EXPECT_TRUE(p->pressed_this_frame());
    EXPECT_EQ(p->position(), Vec2(1.0f, 2.0f));
    tw.step();
    EXPECT_FALSE(p->pressed_this_frame());
    EXPECT_EQ(p->position(), Vec2(3.0f, 4.0f));
}

}  // namespace
}  // namespace sk

namespace sk {
namespace {

// A tap whose press and release both arrive between two frames (a slow frame, a fast finger)
// still shows as one frame's press, released in the same frame.
TEST(Pointer, ATapBetweenTwoFramesIsNotLost) {
    test::TestWorld tw;
    Pointer* p = tw->system<Pointer>();
    p->request(true, {5.0f, 5.0f});
    p->request(false, {5.0f, 5.0f});
    tw.step();
    EXPECT_TRUE(p->pressed_this_frame());
    EXPECT_TRUE(p->released_this_frame());
    EXPECT_FALSE(p->held());
    tw.step();
    EXPECT_FALSE(p->pressed_this_frame());
    EXPECT_FALSE(p->released_this_frame());
}

}  // namespace
}  // namespace sk
