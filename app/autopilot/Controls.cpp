/*
 * Finds controls by click binding and visibility with a fresh scan of the world on each call, so
 * no pointer is kept between frames.
 */
#include "app/autopilot/Controls.h"

#include "platform/input/HoldButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"

namespace sk::autopilot {

namespace {

bool shown(const Component& c) { return c.enabled() && c.game_object().active_in_hierarchy(); }

bool bound_to(const Button& b, std::string_view call, std::optional<int> arg) {
    for (const Binding& bind : b.on_click) {
        if (bind.call != call) continue;
        if (!arg) return true;
        // The first argument must be an integer: for `arg` 3, [3, 7] matches, while [], ["3"] and
        // [4] send the loop on to the button's next binding.
        if (bind.args.is_array() && !bind.args.empty() && bind.args[0].is_number_integer() &&
            bind.args[0].get<int>() == *arg)
            return true;
    }
    return false;
}

}  // namespace

Button* find_button(const World& world, std::string_view call, std::optional<int> arg) {
    for (Button* b : world.components_of_type<Button>())
        if (b->interactable && shown(*b) && bound_to(*b, call, arg)) return b;
    return nullptr;
}

bool click(const World& world, std::string_view call, std::optional<int> arg) {
    Button* b = find_button(world, call, arg);
    // False has two sources: no button matched, or one did and its own click() returned false.
    return b != nullptr && b->click();
}

InputField* input_field(const World& world) {
    for (InputField* f : world.components_of_type<InputField>())
        if (shown(*f)) return f;
    return nullptr;
}

void hold(HoldButton* b, bool held) {
    if (b == nullptr || b->held() == held) return;
    if (held)
        b->press();
    else
        b->release();
}

}  // namespace sk::autopilot
