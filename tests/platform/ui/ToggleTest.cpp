// Toggle: a click flips the state and runs the bindings with the new state, unless the toggle is
// not interactable or not active in the scene; the colour set loads by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Toggle.h"
#include "support/TestWorld.h"
#include "tests/platform/ui/WidgetRecorder.h"

namespace sk {
namespace {

using Calls = std::vector<std::string>;

struct ToggleScene {
    test::TestWorld tw{1.0 / 60.0, 1, test::add_recorder};
    Toggle* toggle = nullptr;
    test::Recorder* rec = nullptr;

    ToggleScene() {
        tw.load_json(R"({"objects": [{"id": "rec", "components": [{"type": "Recorder"}]},
            {"id": "bg", "components": [{"type": "Image", "color": [0.5, 0.5, 0.5]}]},
            {"id": "t", "components": [{"type": "Toggle", "target_graphic": "bg",
                "colors": {"normal": [1, 0, 0], "pressed": [0, 0, 1, 0.5]},
                "on_value_changed": [{"target": "rec", "call": "Recorder.got_bool"}]}]}]})");
        toggle = tw.obj("t")->get_component<Toggle>();
        rec = tw.obj("rec")->get_component<test::Recorder>();
    }
};

TEST(Toggle, ClicksFlipTheStateAndPassItToTheBindings) {
    ToggleScene w;
    EXPECT_TRUE(w.toggle->click());
    EXPECT_TRUE(w.toggle->is_on());
    EXPECT_TRUE(w.toggle->click());
    EXPECT_FALSE(w.toggle->is_on());
    EXPECT_EQ(w.rec->calls, (Calls{"bool true", "bool false"}));
    // Setting the state it has is no change.
    w.toggle->set_is_on(false);
    EXPECT_EQ(w.rec->calls.size(), 2u);
    // The toggle leaves its image's colour to the window.
    EXPECT_EQ(w.toggle->target_graphic->color(), Vec4(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(w.toggle->colors.normal, Vec4(1, 0, 0, 1));
    EXPECT_EQ(w.toggle->colors.pressed, Vec4(0, 0, 1, 0.5f));
    EXPECT_EQ(w.toggle->colors.disabled, ColorBlock{}.disabled);
}

TEST(Toggle, ClicksDoNothingOnAToggleThatIsNotInteractableOrNotInTheScene) {
    for (const bool interactable : {false, true}) {
        SCOPED_TRACE(interactable);
        ToggleScene w;
        w.toggle->interactable = interactable;
        if (interactable) w.tw.obj("t")->set_active(false);
        EXPECT_FALSE(w.toggle->click());
        EXPECT_FALSE(w.toggle->is_on());
        EXPECT_EQ(w.toggle->clicks(), 0u);
        EXPECT_TRUE(w.rec->calls.empty());
    }
}

TEST(Toggle, AnUnknownColourNameIsRejectedAtLoad) {
    test::TestWorld tw;
    EXPECT_THROW(
        tw->loader().load_json(
            nlohmann::json::parse(
                R"({"objects": [{"components": [{"type": "Toggle", "colors": {"hover": [1, 1, 1]}}]}]})"),
            "<t>"),
        SceneError);
}

}  // namespace
}  // namespace sk
