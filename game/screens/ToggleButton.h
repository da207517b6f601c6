#pragma once
// A toggle whose image keeps the pressed colour while it is on and the normal colour while it
// is off: the colour follows the on state after each click, not the pointer.
#include "platform/core/Registry.h"
#include "platform/ui/Toggle.h"

namespace sk::game {

class ToggleButton : public Toggle {
public:
    // The toggle's own click (flips the state), then the image's colour for the new state.
    void on_pointer_click() override;

    static void describe(TypeBuilder<ToggleButton>& t) { describe_toggle(t); }
};

}  // namespace sk::game
