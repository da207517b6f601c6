#pragma once
// An orbit camera driven by dragging the primary pointer: while it is held, the camera circles
// a target at a fixed distance, turned by how far the pointer moved since the last frame. The
// press frame only records where the drag starts, so a pointer that lands far from where it
// last was never makes the camera jump.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/render/Camera.h"

namespace sk::game {

class CameraMovement : public Component {
public:
    // The camera moved (not necessarily on this object).
    Ref<Camera> cam;
    // The centre of the orbit.
    ObjRef target;
    // Orbit radius, metres.
    float distanceToTarget = 10.0f;

    void update() override;

    static void describe(TypeBuilder<CameraMovement>& t);

private:
    // Pointer at the last drag step, in cam's viewport coordinates.
    Vec3 previousPosition{0.0f, 0.0f, 0.0f};
};

}  // namespace sk::game
