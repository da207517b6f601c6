/*
 * Orbits the camera around a target while the pointer is dragged. Each step turns the camera by
 * the drag since the last step, kept in previousPosition.
 */
#include "game/camera/CameraMovement.h"

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/Pointer.h"

namespace sk::game {

void CameraMovement::update() {
    Camera* c = cam.get();
    GameObject* centre = target.get();
    const Pointer* pointer = world().system<Pointer>();
    if (!c || !centre || !pointer) return;

    const Vec2 px = pointer->position();
    if (pointer->pressed_this_frame()) {
        // A press only records its starting point; otherwise the view would jump by the distance
        // from the last drag's end.
        previousPosition = c->screen_to_viewport({px.x, px.y, 0.0f});
        return;
    }
    if (!pointer->held()) return;

    const Vec3 current = c->screen_to_viewport({px.x, px.y, 0.0f});
    const Vec3 drag = previousPosition - current;
    Transform& t = c->transform();
    t.set_position(centre->transform().position());
    // A drag.y of 0.5 pitches by 90 degrees.
    t.rotate_local({drag.y * 180.0f, 0.0f, 0.0f});
    const Quat yaw = glm::angleAxis(glm::radians(drag.x * -180.0f), kWorldUp);
    // Multiplying yaw on the left turns about the world's up axis, which adds no roll.
    t.set_rotation(glm::normalize(yaw * t.rotation()));
    // Backs off from the centre along the new view direction, so it must follow both turns.
    t.set_position(t.position() + t.rotation() * Vec3(0.0f, 0.0f, -distanceToTarget));
    previousPosition = current;
}

void CameraMovement::describe(TypeBuilder<CameraMovement>& t) {
    t.field("cam", &CameraMovement::cam);
    t.field("target", &CameraMovement::target);
    t.field("distanceToTarget", &CameraMovement::distanceToTarget);
}

}  // namespace sk::game
