// The checkpoint course: only the checkpoint whose index equals the count is active, none after
// the last; every trigger contact of a counting object with a "Check_point" object counts once
// per collider pair; the count is logged and shown as text; the two buttons request scenes 0/1.
#include <gtest/gtest.h>

#include <string>

#include "game/levels/check_points.h"
#include "platform/core/Clock.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

constexpr int kGates = 14;

// One fixed step per frame, so each frame is one contact phase.
struct Course {
    test::TestWorld tw{0.02};
    check_points* course = nullptr;
    GameObject* runner = nullptr;

    Course() {
        tw.load(test::fixture("game/checkpoints/course.json"));
        course = tw.obj("course")->get_component<check_points>();
        runner = tw.obj("runner");
    }
    GameObject* gate(int i) { return tw.obj("cp" + std::to_string(i)); }
    // "-" for none, else the index of the one active gate, "many" for more than one.
    std::string active_gates() {
        std::string out = "-";
        for (int i = 0; i < kGates; ++i)
            if (gate(i)->active_self()) out = out == "-" ? std::to_string(i) : "many";
        return out;
    }
    std::string text() { return tw.obj("hud/count")->get_component<Text>()->text; }
    void move_runner_to(const Vec3& p) {
        runner->transform().set_position(p);
        tw.step();
    }
    void enter_gate(int i) { move_runner_to({20.0f * static_cast<float>(i), 3.0f, 0.0f}); }
};

TEST(CheckPoints, OnlyTheGateAtTheCountIsActive) {
    struct Case {
        int count;
        const char* active;
    };
    for (const Case c : {Case{0, "0"}, Case{5, "5"}, Case{13, "13"}, Case{14, "-"}, Case{20, "-"},
                         Case{-1, "-"}}) {
        SCOPED_TRACE(c.count);
        Course w;
        w.course->Checkpoint_Counter = c.count;
        w.tw.step();
        EXPECT_EQ(w.active_gates(), c.active);
        EXPECT_EQ(w.text(), std::to_string(c.count));
    }
}

TEST(CheckPoints, TheCourseIsTakenInOrderAndEndsWithNoGateShown) {
    Course w;
    w.tw.step();
    for (int i = 0; i < kGates; ++i) {
        SCOPED_TRACE("gate " + std::to_string(i));
        ASSERT_EQ(w.active_gates(), std::to_string(i));
        EXPECT_EQ(w.text(), std::to_string(i));
        // The following gate is not there yet: flying through it counts nothing.
        if (i + 1 < kGates) {
            w.enter_gate(i + 1);
            EXPECT_EQ(w.course->Checkpoint_Counter, i);
        }
        w.enter_gate(i);
        EXPECT_EQ(w.course->Checkpoint_Counter, i + 1);
        EXPECT_EQ(w.tw->log().recent().back(), std::to_string(i + 1));
    }
    w.tw.step();
    EXPECT_EQ(w.active_gates(), "-");
    EXPECT_EQ(w.text(), "14");
    EXPECT_EQ(w.course->Checkpoint_Counter, kGates);
}

TEST(CheckPoints, EachTriggerContactCountsOncePerColliderPair) {
    struct Case {
        const char* what;
        bool tail;
        Vec3 at;
        int count;
    };
    const Case cases[] = {
        {"one collider into the gate", false, {0, 3, 0}, 1},
        {"two colliders into the gate in one step", true, {0, 3, 0}, 2},
        {"into a trigger that is no checkpoint", true, {0, 3, 40}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Course w;
        w.tw.obj("runner/tail")->set_active(c.tail);
        w.tw.step();
        w.move_runner_to(c.at);
        EXPECT_EQ(w.course->Checkpoint_Counter, c.count);
        // Staying in the contact adds nothing.
        w.tw.step(5);
        EXPECT_EQ(w.course->Checkpoint_Counter, c.count);
    }
}

TEST(CheckPoints, TheButtonsRequestTheMenuAndTheGameScene) {
    struct Case {
        const char* button;
        int index;
    };
    for (const Case c : {Case{"exit_btn", 0}, Case{"reload_btn", 1}}) {
        SCOPED_TRACE(c.button);
        Course w;
        w.tw.step();
        ASSERT_TRUE(w.tw.obj(c.button)->get_component<Button>()->click());
        EXPECT_EQ(w.tw->pending_scene_index(), c.index);
        EXPECT_FLOAT_EQ(w.tw->clock().requested_time_scale(), 1.0f);
    }
    // The game scene exists, so the reload takes effect in the next frame's first step.
    Course w;
    w.tw.obj("reload_btn")->get_component<Button>()->click();
    w.tw.step();
    EXPECT_EQ(w.tw->load_error(), std::nullopt);
    EXPECT_EQ(w.tw->scene_index(), 1);
    EXPECT_EQ(w.tw->pending_scene_index(), std::nullopt);
}

}  // namespace
}  // namespace sk::game
