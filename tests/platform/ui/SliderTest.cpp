// Slider: values are clamped (and rounded for whole numbers), the bindings run only on a change
// and receive the new value when they have no constant arguments; bad bindings fail the load.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Scene.h"
#include "platform/ui/Slider.h"
#include "support/TestWorld.h"
#include "tests/platform/ui/WidgetRecorder.h"

namespace sk {
namespace {

using Calls = std::vector<std::string>;

// Loads a world with one Slider and a Recorder beside it. Unlike a fixed scene, the bindings are
// part of `slider_fields`, so a test that wants calls recorded must list them there, with "rec" as
// the target.
struct SliderScene {
    test::TestWorld tw{1.0 / 60.0, 1, test::add_recorder};
    Slider* slider = nullptr;
    test::Recorder* rec = nullptr;

    explicit SliderScene(const std::string& slider_fields) {
        tw.load_json(R"({"objects": [{"id": "rec", "components": [{"type": "Recorder"}]},
            {"id": "s", "components": [{"type": "Slider", )" +
                     slider_fields + R"(}]}]})");
        slider = tw.obj("s")->get_component<Slider>();
        rec = tw.obj("rec")->get_component<test::Recorder>();
    }
};

TEST(Slider, ValuesAreClampedAndOnlyChangesReachTheBindings) {
    // `in` is passed to set_value, `value` is what the slider must hold afterwards, and `fires` is
    // both the expected return value and whether the binding runs. With whole numbers, halves go
    // to the even neighbour: 2.5 gives 2 and 3.5 gives 4. 5.4 rounds to the 5 already held, so it
    // counts as no change, and NaN leaves the value alone.
    struct Case {
        bool whole;
        float in;
        float value;
        bool fires;
    };
    // Each row starts from value 5 on a 0..10 slider.
    for (const Case c : {Case{false, 3.25f, 3.25f, true}, Case{false, 5.0f, 5.0f, false},
                         Case{false, 12.0f, 10.0f, true}, Case{false, -1.0f, 0.0f, true},
                         Case{false, NAN, 5.0f, false}, Case{true, 2.5f, 2.0f, true},
                         Case{true, 3.5f, 4.0f, true}, Case{true, 5.4f, 5.0f, false}}) {
        SCOPED_TRACE(std::to_string(c.in) + (c.whole ? " whole" : ""));
        SliderScene w(
            std::string(R"("min_value": 0, "max_value": 10, "value": 5, "whole_numbers": )") +
            (c.whole ? "true" : "false") +
            R"(, "on_value_changed": [{"target": "rec", "call": "Recorder.got_float"}])");
        EXPECT_EQ(w.slider->set_value(c.in), c.fires);
        EXPECT_EQ(w.slider->value(), c.value);
        // Loading the start value 5 records nothing, so a single call can only come from
        // set_value.
        EXPECT_EQ(w.rec->calls.size(), c.fires ? 1u : 0u);
        // Without a call the list is empty and has no first element to read.
        if (c.fires) {
            EXPECT_EQ(w.rec->calls[0], "float " + float_json(c.value).dump());
        }
    }
}

TEST(Slider, BindingsWithoutArgumentsGetTheValueOthersTheirConstants) {
    SliderScene w(R"("value": 0.25, "on_value_changed": [
        {"target": "rec", "call": "Recorder.got_float"},
        {"target": "rec", "call": "Recorder.got_int", "args": [7]},
        {"target": "rec", "call": "Recorder.ping"}])");
    // The scene's value is set without an event.
    EXPECT_TRUE(w.rec->calls.empty());
    // The scene gives no range, and the normalised 0.5 arrives at the binding as the value 0.5, as
    // a range of 0 to 1 would give.
    w.slider->set_normalized_value(0.5f);
    EXPECT_EQ(w.rec->calls, (Calls{"float 0.5", "int 7", "ping"}));
    // One change of value counts once, though three bindings ran for it.
    EXPECT_EQ(w.slider->changes(), 1u);
}

TEST(Slider, TheSceneValueIsBroughtIntoRangeWithoutAnEvent) {
    SliderScene w(R"("value": 40, "min_value": 10, "max_value": 20, "whole_numbers": true,
                     "on_value_changed": [{"target": "rec", "call": "Recorder.got_float"}])");
    // 40 is cut to the maximum 20, which is (20 - 10) / (20 - 10) = 1 when normalised.
    EXPECT_EQ(w.slider->value(), 20.0f);
    EXPECT_EQ(w.slider->normalized_value(), 1.0f);
    EXPECT_TRUE(w.rec->calls.empty());
}

TEST(Slider, BindingsThatCannotTakeTheValueAreRejectedAtLoad) {
    // SliderScene is not used here because its constructor needs a scene that loads. One world
    // serves all the rows, since each load is expected to throw.
    test::TestWorld tw{1.0 / 60.0, 1, test::add_recorder};
    // In order: a method that takes text, one that takes an int but is given no constant, a method
    // that does not exist, a target without a Recorder, and an empty `args` list, which counts as
    // constants given and so does not let the value through.
    for (const char* binding : {R"({"target": "rec", "call": "Recorder.got_text"})",
                                R"({"target": "rec", "call": "Recorder.got_int"})",
                                R"({"target": "rec", "call": "Recorder.nothing"})",
                                R"({"target": "s", "call": "Recorder.got_float"})",
                                R"({"target": "rec", "call": "Recorder.got_float", "args": []})"}) {
        SCOPED_TRACE(binding);
        const std::string scene =
            R"({"objects": [{"id": "rec", "components": [{"type": "Recorder"}]},
            {"id": "s", "components": [{"type": "Slider", "on_value_changed": [)" +
            std::string(binding) + "]}]}]}";
        // Only the loader is called, so the error has to come from reading the scene and not from
        // putting it into the world.
        EXPECT_THROW(tw->loader().load_json(nlohmann::json::parse(scene), "<t>"), SceneError);
    }
}

}  // namespace
}  // namespace sk
