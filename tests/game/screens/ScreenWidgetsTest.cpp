// The screens' small widgets: the age label's rounding (half to even, on the single-precision
// product), ToggleButton's colour after each click, ScrolingTexture's offset from game time.
#include <gtest/gtest.h>

#include <string>

#include "game/screens/ScrolingTexture.h"
#include "game/screens/ToggleButton.h"
#include "game/screens/agetext.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

TEST(agetext, ShowsTheHundredfoldRoundedHalfToEven) {
    test::TestWorld tw;
    tw.load_json(
        R"({"objects": [{"id": "age", "components": [{"type": "Text", "text": "?"}, {"type": "agetext"}]},
        {"id": "slider", "components": [{"type": "Slider", "value": 0.2,
            "on_value_changed": [{"target": "age", "call": "agetext.ageupdate"}]}]}]})");
    tw.step();
    auto* slider = tw.obj("slider")->get_component<Slider>();
    const std::string& label = tw.obj("age")->get_component<Text>()->text;
    struct Case {
        float value;
        const char* text;
    };
    // 0.125 and 0.375 are exact in binary, so their hundredfolds lie exactly halfway. 0.025f,
    // 0.245f and 0.255f miss their decimals a little, yet their single-precision products are
    // exact halves (in double precision they would round the other way).
    for (const Case c :
         {Case{0.125f, "12"}, Case{0.375f, "38"}, Case{0.025f, "2"}, Case{0.245f, "24"},
          Case{0.255f, "26"}, Case{0.0f, "0"}, Case{1.0f, "100"}, Case{0.004f, "0"}}) {
        SCOPED_TRACE(c.value);
        slider->set_value(c.value);
        EXPECT_EQ(label, c.text);
    }
    // Straight calls too, outside the slider's range.
    auto* age = tw.obj("age")->get_component<agetext>();
    age->ageupdate(-0.125f);
    EXPECT_EQ(label, "-12");
    age->ageupdate(-0.004f);
    EXPECT_EQ(label, "0");
}

TEST(agetext, IsRejectedWithoutATextOnItsObject) {
    test::TestWorld tw;
    EXPECT_THROW(
        tw->loader().load_json(
            nlohmann::json::parse(R"({"objects": [{"components": [{"type": "agetext"}]}]})"),
            "<t>"),
        SceneError);
}

TEST(ToggleButton, TheImageTakesThePressedColourWhileOnAndTheNormalOneWhileOff) {
    test::TestWorld tw;
    tw.load_json(
        R"({"objects": [{"id": "img", "components": [{"type": "Image", "color": [0.5, 0.5, 0.5]}]},
        {"id": "tb", "components": [{"type": "ToggleButton", "target_graphic": "img",
            "colors": {"normal": [1, 1, 1], "pressed": [0.2, 0.4, 0.6]}}]}]})");
    tw.step();
    auto* tb = tw.obj("tb")->get_component<ToggleButton>();
    auto* img = tw.obj("img")->get_component<Image>();
    ASSERT_TRUE(tb->click());
    EXPECT_TRUE(tb->is_on());
    EXPECT_EQ(img->color(), Vec4(0.2f, 0.4f, 0.6f, 1.0f));
    ASSERT_TRUE(tb->click());
    EXPECT_FALSE(tb->is_on());
    EXPECT_EQ(img->color(), Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // The colour follows the state, whatever it was before the click.
    tb->set_is_on(true);
    ASSERT_TRUE(tb->click());
    EXPECT_EQ(img->color(), Vec4(1.0f, 1.0f, 1.0f, 1.0f));
    // A click the toggle refuses changes nothing.
    tb->interactable = false;
    EXPECT_FALSE(tb->click());
    EXPECT_FALSE(tb->is_on());
}

TEST(ScrolingTexture, TheOffsetIsGameTimeTimesTheSpeed) {
    struct Case {
        float speed;
        float after_two_seconds;
    };
    for (const Case c : {Case{0.5f, 1.0f}, Case{0.0f, 0.0f}, Case{-0.25f, -0.5f}}) {
        SCOPED_TRACE(c.speed);
        test::TestWorld tw{0.1};
        tw.load_json(
            R"({"objects": [{"id": "bg", "components": [{"type": "Renderer", "mesh": "plane"},
            {"type": "ScrolingTexture", "scrollSpeed": )" +
            std::to_string(c.speed) + "}]}]}");
        tw.step(20);
        const Material* m = tw.obj("bg")->get_component<Renderer>()->material();
        ASSERT_NE(m, nullptr);
        EXPECT_NEAR(m->texture_offset.x, c.after_two_seconds, 1e-5f);
        EXPECT_EQ(m->texture_offset.y, 0.0f);
    }
}

TEST(ScrolingTexture, StandsStillWhileTimeIsStoppedAndMovesOnFromThereAfter) {
    test::TestWorld tw{0.1};
    tw.load_json(
        R"({"objects": [{"id": "bg", "components": [{"type": "Renderer"}, {"type": "ScrolingTexture"}]}]})");
    tw.step(10);
    auto* r = tw.obj("bg")->get_component<Renderer>();
    const float at_pause = r->material()->texture_offset.x;
    EXPECT_NEAR(at_pause, 0.5f, 1e-5f);
    tw->clock().set_time_scale(0.0f);
    tw.step(30);
    EXPECT_EQ(r->material()->texture_offset.x, at_pause);
    tw->clock().set_time_scale(1.0f);
    tw.step(10);
    EXPECT_NEAR(r->material()->texture_offset.x, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace sk::game
