#include "platform/anim/AnimationSystem.h"

#include "platform/anim/ClipPlayer.h"

namespace sk {

void AnimationSystem::advance(float dt) {
    if (!(dt > 0.0f)) return;
    // The type index holds exactly the ClipPlayers (the class is final), in scene order.
    for (Component* c : world_.components_of_type(typeid(ClipPlayer))) {
        auto* p = static_cast<ClipPlayer*>(c);
        if (p->is_playing() && p->is_active_and_enabled()) p->advance(dt);
    }
}

}  // namespace sk
