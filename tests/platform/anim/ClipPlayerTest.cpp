// Clip player: stop-all cross-fades, no restarts, per-clip settings, lengths, clip ends, and
// time that follows the scaled clock. Frames of 1/16 s keep every sum exact.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/anim/ClipPlayer.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// In frames of 1/16 s, idle lasts 32, run 12 and attack 16. Attack gives neither "loop" nor
// "layer", so the tests also see the defaults: it plays once and sits on layer 0.
constexpr const char* kScene =
    R"({"objects": [{"id": "hyena", "components": [{"type": "ClipPlayer", "clips": [
    {"name": "idle", "length": 2.0, "loop": true, "layer": 14},
    {"name": "run", "length": 0.75, "loop": true},
    {"name": "attack", "length": 1.0}]}]}]})";

// Each test gets its own world and player. The player belongs to the scene's object, so cp is a
// borrowed pointer that must not be used beyond tw.
struct ClipPlayerTest : ::testing::Test {
    test::TestWorld tw{1.0 / 16};
    ClipPlayer* cp = nullptr;
    void SetUp() override {
        tw.load_json(kScene);
        cp = tw.find<ClipPlayer>();
        ASSERT_NE(cp, nullptr);
        tw.step();  // set-up frame
    }
    // Names come in the order of states(), not in the order the clips were started, so the
    // expected lists below must follow that order.
    std::vector<std::string> playing() const {
        std::vector<std::string> out;
        for (const auto& s : cp->states())
            if (s.playing) out.push_back(s.name);
        return out;
    }
};

TEST_F(ClipPlayerTest, CrossFadeFadesEveryOtherClipOutAndStopsIt) {
    cp->play("idle");
    cp->play("attack");  // play is stop-all too
    EXPECT_EQ(playing(), (std::vector<std::string>{"attack"}));
    cp->play("idle");
    cp->cross_fade("run", 0.5f);
    struct Row {
        int frames;
        float idle_weight, run_weight;
        std::vector<std::string> playing;
    };
    // The frame counts add up from row to row: 0, 4, 8, then 24. With a fade of 0.5 s, 4 frames
    // are 0.25 s and so half of it, and 8 frames complete it. The last row is 1.5 s in, past the
    // end of run's 0.75 s loop, and shows that the weights then stay put.
    const Row rows[] = {
        {0, 1.0f, 0.0f, {"idle", "run"}},
        {4, 0.5f, 0.5f, {"idle", "run"}},
        {4, 0.0f, 1.0f, {"run"}},  // faded out: stopped, not merely silent
        {16, 0.0f, 1.0f, {"run"}},
    };
    for (const auto& r : rows) {
        tw.step(r.frames);
        EXPECT_FLOAT_EQ(cp->weight("idle"), r.idle_weight) << "after +" << r.frames;
        EXPECT_FLOAT_EQ(cp->weight("run"), r.run_weight) << "after +" << r.frames;
        EXPECT_EQ(playing(), r.playing) << "after +" << r.frames;
    }
    EXPECT_FALSE(cp->is_playing("idle"));
    // A clip that faded out is also rewound, so its time reads 0 rather than the 0.5 s it had
    // reached.
    EXPECT_FLOAT_EQ(cp->time("idle"), 0.0f);
}

TEST_F(ClipPlayerTest, CrossFadeToAClipAlreadyUnderwayDoesNotRestartIt) {
    struct Case {
        const char* name;
        void (*prepare)(ClipPlayer&);
    };
    // Three ways for run to be underway. In each of them it starts at time 0 and advances by one
    // frame before the cross-fade under test, even while it is the clip being faded out.
    const Case cases[] = {
        {"playing", [](ClipPlayer& c) { c.play("run"); }},
        {"fading in",
         [](ClipPlayer& c) {
             c.play("idle");
             c.cross_fade("run", 2.0f);
         }},
        {"fading out",
         [](ClipPlayer& c) {
             c.play("run");
             c.cross_fade("idle", 2.0f);
         }},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left playing. Without it run could carry its old time into
        // the next case, and the 0.0625 s expected below would not hold.
        cp->stop();
        c.prepare(*cp);
        tw.step(1);
        const float t = cp->time("run");
        ASSERT_FLOAT_EQ(t, 0.0625f) << c.name;
        cp->cross_fade("run", 0.5f);  // the enemies do this every frame while they chase
        EXPECT_FLOAT_EQ(cp->time("run"), t) << c.name;
        tw.step(1);
        EXPECT_FLOAT_EQ(cp->time("run"), 0.125f) << c.name;
        // Together with the frame before, 9 frames or 0.5625 s have passed since the call, so the
        // 0.5 s fade is complete whatever weight run had when it began.
        tw.step(8);
        EXPECT_FLOAT_EQ(cp->weight("run"), 1.0f) << c.name;
        EXPECT_EQ(playing(), (std::vector<std::string>{"run"})) << c.name;
    }
}

// Past the first 31 clips the player tracks its playing clips as one group: cross-fades and
// ends there work as they do for the first ones, and in step with them.
TEST_F(ClipPlayerTest, APlayerOfManyClipsFadesAndEndsEachOfThem) {
    // The scene's three clips come first, so c0 has index 3 and c33 has index 36: every "c" clip
    // played below lies past the first 31. Only c38 is short and does not loop, so that it can end
    // by itself.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(cp->add_clip({"c" + std::to_string(i), i == 38 ? 0.25f : 4.0f, i != 38, 0}));
    cp->play("c33");
    cp->cross_fade("c35", 0.5f);
    tw.step(4);
    EXPECT_FLOAT_EQ(cp->weight("c33"), 0.5f);
    EXPECT_FLOAT_EQ(cp->weight("c35"), 0.5f);
    // Weights move at a fixed rate of 1 / fade time, not in proportion to where they start. c33
    // and c35 both stand at 0.5, and 0.25 s of a 0.5 s fade takes off 0.5, so both are out after 4
    // frames while run has only reached 0.5.
    cp->cross_fade("run", 0.5f);  // one of the first clips takes over from both
    tw.step(4);
    EXPECT_FLOAT_EQ(cp->weight("c35"), 0.0f);
    EXPECT_EQ(playing(), (std::vector<std::string>{"run"}));
    EXPECT_FLOAT_EQ(cp->weight("run"), 0.5f);
    cp->cross_fade("c38", 0.25f);  // ends on its own after 0.25 s
    // After 0.125 s of the 0.25 s fade, run has dropped from 0.5 to 0 and stopped, while c38 is at
    // 0.5. Two frames later c38 reaches full weight and its own end together, which leaves nothing
    // playing.
    tw.step(2);
    EXPECT_EQ(playing(), (std::vector<std::string>{"c38"}));
    EXPECT_FLOAT_EQ(cp->weight("c38"), 0.5f);
    tw.step(2);
    EXPECT_EQ(playing(), std::vector<std::string>{});
    cp->cross_fade("c34", 1.0f);
    tw.step(16);
    EXPECT_EQ(playing(), (std::vector<std::string>{"c34"}));
    EXPECT_FLOAT_EQ(cp->weight("c34"), 1.0f);
    EXPECT_FLOAT_EQ(cp->time("c34"), 1.0f);
}

TEST_F(ClipPlayerTest, AClipThatEndedStartsAgainFromItsBeginning) {
    cp->play("attack");
    tw.step(16);  // 1.0 s: its end
    ASSERT_FALSE(cp->is_playing("attack"));
    // An ended clip no longer counts as underway, so here cross_fade does start from 0, unlike in
    // the test above where it keeps the time.
    cp->cross_fade("attack", 0.25f);
    EXPECT_TRUE(cp->is_playing("attack"));
    EXPECT_FLOAT_EQ(cp->time("attack"), 0.0f);
}

TEST_F(ClipPlayerTest, NonLoopingClipStopsAtItsEndLoopingClipWraps) {
    cp->play("attack");
    cp->cross_fade("run", 0.0f);  // 0 s switches at once
    EXPECT_EQ(playing(), (std::vector<std::string>{"run"}));
    cp->play("attack");
    tw.step(12);
    EXPECT_TRUE(cp->is_playing("attack"));
    EXPECT_FLOAT_EQ(cp->normalized_time("attack"), 0.75f);
    // 12 + 4 frames make exactly 1.0 s. Reaching the length is enough to stop the clip; it need
    // not go past it.
    tw.step(4);
    EXPECT_FALSE(cp->is_playing("attack"));
    EXPECT_FALSE(cp->is_playing());

    cp->play("run");
    tw.step(20);  // 1.25 s into a 0.75 s loop
    EXPECT_TRUE(cp->is_playing("run"));
    EXPECT_FLOAT_EQ(cp->time("run"), 0.5f);
}

TEST_F(ClipPlayerTest, LayerAndLoopingArePerClipAndLengthIsTheDuration) {
    cp->set_layer("run", 15);
    cp->set_looping("attack", true);
    cp->set_layer("nothing", 3);  // unknown names change nothing
    cp->set_looping("nothing", true);
    struct Row {
        const char* name;
        int layer;
        bool loop;
        float length;
    };
    const Row rows[] = {
        {"idle", 14, true, 2.0f}, {"run", 15, true, 0.75f}, {"attack", 0, true, 1.0f}};
    for (const auto& r : rows) {
        const ClipState* s = cp->state(r.name);
        ASSERT_NE(s, nullptr) << r.name;
        EXPECT_EQ(s->layer, r.layer) << r.name;
        EXPECT_EQ(s->loop, r.loop) << r.name;
        EXPECT_FLOAT_EQ(cp->length(r.name), r.length) << r.name;
    }
    // The setters must not create an entry for a name they don't know, so the three clips of the
    // scene are still all there is.
    EXPECT_EQ(cp->states().size(), 3u);
    EXPECT_FLOAT_EQ(cp->length("nothing"), 0.0f);
    cp->play("nothing");
    EXPECT_FALSE(cp->is_playing());

    cp->play("attack");  // now looping: it outlives its length
    // 1.5 s into a 1.0 s clip wraps to 0.5 s.
    tw.step(24);
    EXPECT_TRUE(cp->is_playing("attack"));
    EXPECT_FLOAT_EQ(cp->time("attack"), 0.5f);
}

TEST_F(ClipPlayerTest, ClipsStandStillWhileTimeIsStoppedOrTheObjectInactive) {
    cp->play("idle");
    cp->cross_fade("run", 1.0f);
    tw.step(1);
    tw->clock().set_time_scale(0.0f);
    tw.step(1);  // the scale takes effect from this frame
    const float t = cp->time("run"), w = cp->weight("run");
    tw.step(8);
    EXPECT_FLOAT_EQ(cp->time("run"), t);
    EXPECT_FLOAT_EQ(cp->weight("run"), w);
    EXPECT_TRUE(cp->is_playing("idle"));

    tw->clock().set_time_scale(1.0f);
    // The clock runs at full scale again, so from here on only the inactive object holds the clips
    // still.
    cp->game_object().set_active(false);
    tw.step(8);
    EXPECT_FLOAT_EQ(cp->time("run"), t);
    cp->game_object().set_active(true);
    // The 8 frames spent inactive are not caught up: time moves on by this single frame.
    tw.step(1);
    EXPECT_FLOAT_EQ(cp->time("run"), t + 0.0625f);
}

TEST(ClipPlayerScene, BadClipListsAreRejectedWithTheReason) {
    struct Case {
        const char* clips;
        const char* reason;
    };
    // Each reason is only a part of the expected message. A layer of 1.5 has to be refused, not
    // rounded, and a key the clip does not know is an error instead of being ignored.
    const Case cases[] = {
        {R"([{"name": "run", "length": 1}, {"name": "run", "length": 2}])",
         "clip 'run' is listed twice"},
        {R"([{"name": "run"}])", "clip 'run' needs a \"length\""},
        {R"([{"name": "run", "length": -1}])", "length must be 0 or more"},
        {R"([{"name": "run", "length": 1, "speed": 2}])", "unknown key 'speed'"},
        {R"([{"length": 1}])", "needs a \"name\""},
        {R"([{"name": "run", "length": 1, "layer": 1.5}])", "expected an int"},
        {R"(["run"])", "expected {\"name\""},
    };
    for (const auto& c : cases) {
        test::TestWorld tw;
        const std::string scene =
            std::string(
                R"({"objects": [{"id": "a", "components": [{"type": "ClipPlayer", "clips": )") +
            c.clips + "}]}]}";
        // Caught by hand instead of with EXPECT_THROW because the text matters: it must name the
        // reason and also the path of the component, so that a scene's writer can find the bad
        // entry.
        try {
            tw.load_json(scene);
            ADD_FAILURE() << c.clips << " was accepted";
        } catch (const SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("/objects/0/components/0"), std::string::npos)
                << e.what();
        }
    }
}

TEST(AnimClipField, IsAClipNameOrNothing) {
    AnimClip c;
    FieldTraits<AnimClip>::load(Json("run"), c, RefResolver::none());
    EXPECT_EQ(c.name, "run");
    // c still holds "run" here, so this also shows that null clears an earlier name and does not
    // merely leave the field alone.
    FieldTraits<AnimClip>::load(Json(nullptr), c, RefResolver::none());
    EXPECT_TRUE(c.empty());
    EXPECT_THROW(FieldTraits<AnimClip>::load(Json(3), c, RefResolver::none()), LoadError);
}

}  // namespace
}  // namespace sk
