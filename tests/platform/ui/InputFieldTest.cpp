// InputField: characters beyond the limit cannot be typed (counted as code points), a longer
// text is cut to the limit, control characters are dropped, a field that is not interactable
// or not in the scene takes no typing, and the bindings receive the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/InputField.h"
#include "support/TestWorld.h"
#include "tests/platform/ui/WidgetRecorder.h"

namespace sk {
namespace {

using Calls = std::vector<std::string>;

// Loads a fresh world holding one InputField wired to a Recorder, so a test can type into the
// field and then read both its text and the calls its bindings made. The `fields` string is pasted
// into the JSON as it is, so it must be one or more whole members, separated by commas and with
// none at the end.
struct FieldScene {
    test::TestWorld tw{1.0 / 60.0, 1, test::add_recorder};
    InputField* field = nullptr;
    test::Recorder* rec = nullptr;

    explicit FieldScene(const std::string& fields = R"("character_limit": 5)") {
        tw.load_json(R"({"objects": [{"id": "rec", "components": [{"type": "Recorder"}]},
            {"id": "f", "components": [{"type": "InputField", )" +
                     fields + R"(,
                "on_value_changed": [{"target": "rec", "call": "Recorder.got_text"}],
                "on_end_edit": [{"target": "rec", "call": "Recorder.got_int", "args": [1]},
                                {"target": "rec", "call": "Recorder.got_text"}]}]}]})");
        field = tw.obj("f")->get_component<InputField>();
        rec = tw.obj("rec")->get_component<test::Recorder>();
    }
};

TEST(InputField, TypingStopsAtTheLimit) {
    struct Case {
        const char* start;
        const char* typed;
        const char* text;
    };
    // The accented row types 6 code points in 8 bytes and keeps 5 of them in 7 bytes; a byte count
    // would have cut it earlier. In the last row the newline and tab are dropped before they use
    // up room, so "ab" still takes c, d and e.
    for (const Case c :
         {Case{"", "abc", "abc"}, Case{"", "abcdefgh", "abcde"}, Case{"abcd", "xyz", "abcdx"},
          Case{"abcde", "x", "abcde"}, Case{"", "\xC3\xA9t\xC3\xA9s!!", "\xC3\xA9t\xC3\xA9s!"},
          Case{"ab", "c\nd\te", "abcde"}}) {
        SCOPED_TRACE(std::string(c.start) + " + " + c.typed);
        FieldScene w;
        w.field->set_text(c.start);
        w.field->type(c.typed);
        EXPECT_EQ(w.field->text(), c.text);
    }
}

TEST(InputField, OneCharacterAtATimeAsAPlayerTypes) {
    FieldScene w(R"("character_limit": 14)");
    const std::string name = "Abcdefghijklmnopq";  // 17 characters
    // Each of the first 14 calls changes the text and runs the binding once. The last 3 are
    // refused and must not run it, hence 14 calls and not 17.
    for (const char ch : name) w.field->type(std::string(1, ch));
    EXPECT_EQ(w.field->text(), name.substr(0, 14));
    EXPECT_EQ(w.rec->calls.size(), 14u);
    EXPECT_EQ(w.rec->calls.back(), "text " + name.substr(0, 14));
}

TEST(InputField, ALowerLimitCutsTheTextAndTheSceneTextObeysTheLimit) {
    FieldScene w(R"("text": "abcdefgh", "character_limit": 6)");
    EXPECT_EQ(w.field->text(), "abcdef");
    w.field->set_character_limit(3);
    EXPECT_EQ(w.field->text(), "abc");
    // A limit of 0 means no limit: "abc" takes all five new characters.
    w.field->set_character_limit(0);
    w.field->type("defgh");
    EXPECT_EQ(w.field->text(), "abcdefgh");
    // Backspace takes a whole character.
    w.field->set_text("a\xC3\xA9");
    // The last character is two bytes long; removing one byte would leave broken UTF-8 behind.
    EXPECT_TRUE(w.field->backspace());
    EXPECT_EQ(w.field->text(), "a");
}

TEST(InputField, NoTypingWhenNotInteractableOrNotInTheScene) {
    // Each pass breaks one condition alone: first the flag is off on an active object, then the
    // flag is on but the object is inactive.
    for (const bool interactable : {false, true}) {
        FieldScene w;
        w.field->interactable = interactable;
        if (interactable) w.tw.obj("f")->set_active(false);
        EXPECT_FALSE(w.field->type("abc"));
        EXPECT_FALSE(w.field->backspace());
        EXPECT_EQ(w.field->text(), "");
    }
}

TEST(InputField, EndEditHandsTheTextToItsBindings) {
    FieldScene w;
    w.field->type("Ada");
    // Typing has already run on_value_changed, so the record is emptied to leave only what
    // end_edit causes.
    w.rec->calls.clear();
    w.field->end_edit();
    // Bindings run in scene order; the one with constant arguments gets its 1 and the other gets
    // the text.
    EXPECT_EQ(w.rec->calls, (Calls{"int 1", "text Ada"}));
}

}  // namespace
}  // namespace sk
