#pragma once
// The game's music, composed in code: the menu theme (a waltz for harp, bells and strings), the
// exploration theme (flute over harp, pads, bass and hand percussion), the fight layer (drums,
// driving bass and string stabs on the exploration theme's chords, the same length, so the
// window fades it in and out in step), the victory cue and the level-clear and level-failed
// stingers. The loops are rendered circularly and join without a seam.
#include "Dsp.h"

namespace soundgen {

Sound menu_theme(int rate);
Sound exploration_theme(int rate);
Sound fight_layer(int rate);
Sound victory_cue(int rate);
Sound level_clear_sting(int rate);
Sound level_failed_sting(int rate);

}  // namespace soundgen
