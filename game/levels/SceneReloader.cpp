/*
 * Adds up frame time until the delay is reached, then requests the scene once; the flag set
 * beforehand stops later frames from asking again.
 */
#include "game/levels/SceneReloader.h"

#include "platform/core/World.h"

namespace sk::game {

void SceneReloader::update() {
    if (requested_) return;
    waited_ += static_cast<double>(world().clock().unscaled_delta());
    if (waited_ >= static_cast<double>(delay)) {
        requested_ = true;
        world().load_scene(scene);
    }
}

void SceneReloader::describe(TypeBuilder<SceneReloader>& t) {
    t.field("scene", &SceneReloader::scene);
    t.field("delay", &SceneReloader::delay);
}

}  // namespace sk::game
