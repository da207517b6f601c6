/*
 * Drives the shake as a coroutine, one random x and y per frame, then puts the starting position
 * back.
 */
#include "game/camera/CameraShake.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sk::game {

Routine CameraShake::Shake(float duration, float magnitude) {
    const Vec3 original = transform().local_position();
    float elapsed = 0.0f;
    while (elapsed < duration) {
        const float x = magnitude * world().random().range(-1.0f, 1.0f);
        const float y = magnitude * world().random().range(-1.0f, 1.0f);
        transform().set_local_position({x, y, original.z});
        // Time is added before the wait: at 0.1 s a frame, a 0.25 s shake shows three jittered
        // frames.
        elapsed += delta_time();
        co_await next_frame();
    }
    transform().set_local_position(original);
}

}  // namespace sk::game
