/*
 * Lets the base toggle change its state first, then colours from the result.
 */
#include "game/screens/ToggleButton.h"

namespace sk::game {

void ToggleButton::on_pointer_click() {
    Toggle::on_pointer_click();
    if (Image* image = target_graphic.get())
        image->set_color(is_on() ? colors.pressed : colors.normal);
}

}  // namespace sk::game
