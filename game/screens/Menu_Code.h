#pragma once
// The main menu's screen controller. For now it only carries its class statics: the menu screen
// number and the level chosen on the level-select screen. The screens, loading bars and buttons
// come with the main-menu work.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

class Menu_Code : public Component {
public:
    // Index of the one menu screen shown; survives scene loads.
    static int Number;
    // The level chosen on the level-select screen.
    static int lvl_number;

    static void describe(TypeBuilder<Menu_Code>& t);
};

}  // namespace sk
