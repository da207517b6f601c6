#pragma once
// A camera: a perspective view from its object along the object's forward axis (+Z). The main
// camera is the first enabled camera, in scene order, on an active object tagged "MainCamera"; the
// window draws the scene from it. Viewport coordinates run 0..1 across the pointer's screen in x
// and y (origin bottom-left, as the pointer's pixels count).
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {

class Camera : public Component {
public:
    // Vertical field of view, degrees.
    float field_of_view = 60.0f;
    float near_clip = 0.3f;
    float far_clip = 2000.0f;

    // Screen pixels (of the pointer's screen) to viewport coordinates; z is kept as given.
    Vec3 screen_to_viewport(Vec3 px) const;

    static Camera* main(const World& world);

    static void describe(TypeBuilder<Camera>& t) {
        t.field("field_of_view", &Camera::field_of_view);
        t.field("near_clip", &Camera::near_clip);
        t.field("far_clip", &Camera::far_clip);
    }
};

}  // namespace sk
