#include "game/camera/FollowWorld.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"

namespace sk::game {

void FollowWorld::late_update() {
    const Camera* main = Camera::main(world());
    if (!main) return;
    const Vec3 to_camera = main->transform().position() - transform().position();
    // On the camera itself there is no direction: turning half round anyway would flip the
    // display every frame.
    if (!(glm::length(to_camera) > 1e-12f)) return;
    transform().look_along(to_camera);
    transform().rotate_local({0.0f, 180.0f, 0.0f});
}

}  // namespace sk::game
