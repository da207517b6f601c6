#pragma once
// A one-line text input field. The window hands it what a player types (type, backspace) and
// calls end_edit when the player leaves the field; code sets the text with set_text. With a
// character limit above 0, characters beyond it cannot be typed (a longer text is cut to it).
// Characters are counted as UTF-8 code points; control characters (new lines, tabs) are dropped.
//     {"type": "InputField", "character_limit": 14, "placeholder": "Your name",
//      "on_end_edit": [{"target": "menu", "call": "Menu_Code.SetUserName"}]}
// A binding without "args" hands the text to a one-parameter operation taking a string.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Slider.h"

namespace sk {

class InputField : public Component {
public:
    bool interactable = true;
    // Drawn while the text is empty.
    std::string placeholder;
    std::vector<ValueBinding<std::string>> on_value_changed;
    std::vector<ValueBinding<std::string>> on_end_edit;

    const std::string& text() const { return text_; }
    // Replaces the text (cut to the limit); on_value_changed runs when it changed.
    void set_text(std::string_view t);
    // Typing as a player does: appends what fits under the limit. Nothing happens unless the
    // field is interactable and active in the scene. Returns whether the text changed.
    bool type(std::string_view typed);
    // Removes the last character, as a player's backspace (same conditions as type).
    bool backspace();
    // The player has finished editing: runs on_end_edit with the text.
    void end_edit();

    int character_limit() const { return character_limit_; }
    // 0 or less: no limit. A text already longer is cut to the new limit.
    void set_character_limit(int limit);

    // Number of characters (code points) in `s`.
    static std::size_t count_chars(std::string_view s);

    void awake() override;
    static void describe(TypeBuilder<InputField>& t);

private:
    bool can_edit() const;
    void change_text(std::string t);
    std::string text_copy() const { return text_; }
    void load_text(std::string t) { text_ = std::move(t); }
    void load_limit(int limit) { character_limit_ = limit; }
    void type_op(std::string s) { type(s); }
    void set_text_op(std::string s) { set_text(s); }
    void backspace_op() { backspace(); }

    std::string text_;
    int character_limit_ = 0;
};

}  // namespace sk
