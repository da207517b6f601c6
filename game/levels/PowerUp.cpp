#include "game/levels/PowerUp.h"

#include "game/state/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"

namespace sk::game {

void PowerUp::on_trigger_enter(Collider& other) {
    // A second collider of the player touching in the same step finds the pickup already taken.
    if (other.compare_tag(tags::player) && !game_object().is_destroying()) Pickup();
}

void PowerUp::Pickup() {
    if (particle_effect)
        world().spawn(particle_effect, transform().position(), transform().rotation());
    world().destroy(&game_object());
}

void PowerUp::describe(TypeBuilder<PowerUp>& t) {
    t.field("particle_effect", &PowerUp::particle_effect, Field::Required);
}

}  // namespace sk::game
