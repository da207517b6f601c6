/*
 * Loads and reads a toggle's colour set and carries a click through to the bindings. click checks
 * the toggle and counts, on_pointer_click flips the state, and set_is_on stores it and fires only
 * on a change.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/GameObject.h"

namespace sk {

void FieldTraits<ColorBlock>::load(const Json& j, ColorBlock& out, const RefResolver& r) {
    if (!j.is_object())
        throw LoadError(std::string("expected a colour set object, got ") + json_kind(j));
    // Starting from the current colours keeps those the scene leaves out, and working on a copy
    // leaves `out` unchanged when a later key throws.
    ColorBlock c = out;
    for (auto it = j.begin(); it != j.end(); ++it) {
        Vec4* slot = it.key() == "normal"        ? &c.normal
                     : it.key() == "highlighted" ? &c.highlighted
                     : it.key() == "pressed"     ? &c.pressed
                     : it.key() == "disabled"    ? &c.disabled
                                                 : nullptr;
        if (!slot)
            throw LoadError("unknown colour '" + it.key() +
                            "' (normal, highlighted, pressed, disabled)");
        try {
            FieldTraits<Vec4>::load(it.value(), *slot, r);
        } catch (const LoadError& e) {
            // The key is put in front so that the error names the colour it came from.
            throw LoadError(it.key() + ": " + e.what());
        }
    }
    out = c;
}

PathValue FieldTraits<ColorBlock>::read(const ColorBlock& c) {
    Json j = Json::object();
    j["normal"] = FieldTraits<Vec4>::read(c.normal).to_json();
    j["highlighted"] = FieldTraits<Vec4>::read(c.highlighted).to_json();
    j["pressed"] = FieldTraits<Vec4>::read(c.pressed).to_json();
    j["disabled"] = FieldTraits<Vec4>::read(c.disabled).to_json();
    return PathValue::of(j);
}

void Toggle::set_is_on(bool on) {
    if (on == is_on_) return;
    // Stored before firing, so a binding that sets the same state again returns above instead of
    // firing once more.
    is_on_ = on;
    fire_bindings(on_value_changed, is_on_);
}

bool Toggle::click() {
    if (!interactable || !game_object().active_in_hierarchy()) return false;
    ++clicks_;
    on_pointer_click();
    return true;
}

void Toggle::on_pointer_click() { set_is_on(!is_on_); }

}  // namespace sk
