/*
 * Re-reads the stored level on every call and pushes the answer to the button and both object
 * lists, keeping no copy of it.
 */
#include "game/screens/ProgressGate.h"

#include "game/state/Keys.h"
#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"

namespace sk::game {

// Inclusive: with `level` 3, a stored 3 opens the gate and a stored 2 keeps it closed.
bool ProgressGate::is_open() const { return prefs_of(world()).get_int(keys::levelload) >= level; }

void ProgressGate::apply() {
    const bool on = is_open();
    if (Button* b = button.get()) b->interactable = on;
    for (const ObjRef& o : open)
        if (GameObject* g = o.get()) g->set_active(on);
    for (const ObjRef& o : closed)
        if (GameObject* g = o.get()) g->set_active(!on);
}

void ProgressGate::describe(TypeBuilder<ProgressGate>& t) {
    t.field("level", &ProgressGate::level);
    t.field("button", &ProgressGate::button);
    t.field("open", &ProgressGate::open);
    t.field("closed", &ProgressGate::closed);
}

}  // namespace sk::game
