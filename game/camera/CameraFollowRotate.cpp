/*
 * Recomputes the rig's whole placement from the target's current transform on each call, carrying
 * nothing over between frames.
 */
#include "game/camera/CameraFollowRotate.h"

#include <string>

#include "platform/core/GameObject.h"

namespace sk::game {

void CameraFollowRotate::Refresh() {
    GameObject* t = target.get();
    // The rig stays where it was, and the message is logged on each frame without a target.
    if (!t) {
        log("Missing target ref ! (CameraFollowRotate on " + game_object().name() + ")");
        return;
    }
    const Transform& tt = t->transform();
    // For an unturned target at (10, 0, 0) with scale 2, offset (0, 2, -5) gives (10, 4, -10) with
    // kSelf and (10, 2, -5) otherwise.
    const Vec3 position = offsetPositionSpace == kSelf ? tt.transform_point(offsetPosition)
                                                       : tt.position() + offsetPosition;
    transform().set_position(position);
    if (lookAt)
        transform().look_along(tt.position() - position);
    else
        transform().set_rotation(tt.rotation());
}

void CameraFollowRotate::describe(TypeBuilder<CameraFollowRotate>& t) {
    t.field("target", &CameraFollowRotate::target);
    t.field("offsetPosition", &CameraFollowRotate::offsetPosition);
    t.field("offsetPositionSpace", &CameraFollowRotate::offsetPositionSpace);
    t.field("lookAt", &CameraFollowRotate::lookAt);
    t.op("Refresh", &CameraFollowRotate::Refresh);
}

}  // namespace sk::game
