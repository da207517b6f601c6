// Registers the menu and screen widgets.
#include "game/Types.h"
#include "game/screens/ProgressGate.h"
#include "game/screens/ScrolingTexture.h"
#include "game/screens/ToggleButton.h"
#include "game/screens/agetext.h"

namespace sk::game {

// The strings repeat the class spellings exactly, including lower-case agetext and the single l in
// ScrolingTexture; correcting one here changes the registered name.
void register_screen_types(Registry& r) {
    r.add<agetext>("agetext");
    r.add<ToggleButton>("ToggleButton");
    r.add<ScrolingTexture>("ScrolingTexture");
    r.add<ProgressGate>("ProgressGate");
}

}  // namespace sk::game
