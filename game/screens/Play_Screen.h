#pragma once
// The game scene's screen controller. For now it only carries the class statics other
// components share: the panel number (2 is the level-failed panel, set by the player on death)
// and `scene`. Its panels, time control and buttons come with the in-game screen work.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

class Play_Screen : public Component {
public:
    // Index of the one in-game panel shown; survives scene loads.
    static int Number;
    // Declared for the screen; no operation reads it.
    static int scene;

    static void describe(TypeBuilder<Play_Screen>& t);
};

}  // namespace sk
