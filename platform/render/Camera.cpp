/*
 * Converts pointer pixels to viewport fractions and finds the main camera by its tag.
 */
#include "platform/render/Camera.h"

#include "platform/core/World.h"
#include "platform/input/Pointer.h"

namespace sk {

Vec3 Camera::screen_to_viewport(Vec3 px) const {
    Vec2 screen{1280.0f, 720.0f};
    if (const auto* p = world().system<Pointer>()) screen = p->screen_size();
    // A zero or negative side is replaced by 1 to avoid dividing by zero; normally 640 of 1280
    // gives 0.5.
    const float w = screen.x > 0.0f ? screen.x : 1.0f;
    const float h = screen.y > 0.0f ? screen.y : 1.0f;
    return {px.x / w, px.y / h, px.z};
}

Camera* Camera::main(const World& world) {
    for (GameObject* o : world.find_all_with_tag("MainCamera"))
        if (auto* c = o->get_component<Camera>(); c != nullptr && c->enabled()) return c;
    return nullptr;
}

}  // namespace sk
