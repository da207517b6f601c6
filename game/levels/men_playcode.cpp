/*
 * Passes checkpoint contacts on to the course counter, looked up at each contact, and offers two
 * scene loads as named operations.
 */
#include "game/levels/men_playcode.h"

#include "game/levels/check_points.h"
#include "game/state/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace sk::game {

void men_playcode::on_trigger_enter(Collider& other) {
    if (!other.compare_tag(tags::check_point)) return;
    // A course without a counter has nothing to advance.
    if (auto* course = world().find_component<check_points>()) course->CheckPoint_Inc();
}

void men_playcode::EXIT() { world().load_scene(0); }

// Writes nothing to the store first, so the fresh scene opens at the level last saved.
void men_playcode::RELOAD() { world().load_scene(1); }

void men_playcode::describe(TypeBuilder<men_playcode>& t) {
    t.op("EXIT", &men_playcode::EXIT);
    t.op("RELOAD", &men_playcode::RELOAD);
}

}  // namespace sk::game
