#pragma once
// An on/off control (a check box, a switch). A click flips it; each change of the on state runs
// the operations bound to `on_value_changed` (a binding without "args" hands the new state to a
// one-parameter operation taking a bool). `target_graphic` is the image the control shows, and
// `colors` the colour set the window tints it with by state; the toggle itself never recolours
// the image, so a derived control may:
//     {"type": "Toggle", "is_on": false, "target_graphic": "bg",
//      "colors": {"normal": [1, 1, 1], "pressed": [0.78, 0.78, 0.78]}}
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace sk {

// The colours of a control by state; a scene sets any of them, by these names.
struct ColorBlock {
    Vec4 normal{1.0f, 1.0f, 1.0f, 1.0f};
    Vec4 highlighted{0.96f, 0.96f, 0.96f, 1.0f};
    Vec4 pressed{0.78f, 0.78f, 0.78f, 1.0f};
    Vec4 disabled{0.78f, 0.78f, 0.78f, 0.5f};
};

template <>
struct FieldTraits<ColorBlock> {
    static std::string type_name() { return "colour_set"; }
    static std::string target() { return ""; }
    static void load(const Json& j, ColorBlock& out, const RefResolver& r);
    static PathValue read(const ColorBlock& c);
};

class Toggle : public Component {
public:
    bool interactable = true;
    Ref<Image> target_graphic;
    ColorBlock colors;
    std::vector<ValueBinding<bool>> on_value_changed;

    bool is_on() const { return is_on_; }
    // Sets the state; the bindings run only when it changed.
    void set_is_on(bool on);
    void set_is_on_without_notify(bool on) { is_on_ = on; }

    // A click as a player makes it: nothing happens unless the toggle is interactable and active
    // in the scene; otherwise on_pointer_click runs. Returns whether it ran.
    bool click();
    std::uint64_t clicks() const { return clicks_; }

    // What a click does; the toggle's own flips the state. Derived controls replace it and may
    // call this one.
    virtual void on_pointer_click();

    static void describe(TypeBuilder<Toggle>& t) { describe_toggle(t); }

protected:
    // The toggle's fields and operations, for Toggle and for controls derived from it.
    template <class C>
    static void describe_toggle(TypeBuilder<C>& t) {
        t.field("interactable", static_cast<bool C::*>(&Toggle::interactable));
        t.field("target_graphic", static_cast<Ref<Image> C::*>(&Toggle::target_graphic));
        t.field("colors", static_cast<ColorBlock C::*>(&Toggle::colors));
        t.property("is_on", static_cast<bool (C::*)() const>(&Toggle::is_on),
                   static_cast<void (C::*)(bool)>(&Toggle::set_is_on_without_notify));
        t.field("on_value_changed",
                static_cast<std::vector<ValueBinding<bool>> C::*>(&Toggle::on_value_changed));
        t.op("click", static_cast<void (C::*)()>(&Toggle::click_op));
        t.op("set_is_on", static_cast<void (C::*)(bool)>(&Toggle::set_is_on));
    }

private:
    void click_op() { click(); }

    bool is_on_ = false;
    std::uint64_t clicks_ = 0;
};

}  // namespace sk
