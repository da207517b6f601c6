#include "game/screens/Play_Screen.h"

namespace sk {

int Play_Screen::Number = 0;
int Play_Screen::scene = 0;

void Play_Screen::describe(TypeBuilder<Play_Screen>& t) {
    t.static_field("Number", &Play_Screen::Number, 0);
    t.static_field("scene", &Play_Screen::scene, 0);
    // Set-up order is fixed: Player, then Play_Screen, then Levels_script, then scene order.
    t.start_order(1);
}

}  // namespace sk
