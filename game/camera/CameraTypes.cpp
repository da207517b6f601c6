// Registers the camera rigs.
#include "game/Types.h"

#include "game/camera/CameraFollowRotate.h"
#include "game/camera/CameraMovement.h"
#include "game/camera/CameraShake.h"
#include "game/camera/FollowWorld.h"

namespace sk::game {

// The names are plain strings, so renaming a class leaves its registered name alone; a new rig
// needs its own line here.
void register_camera_types(Registry& r) {
    r.add<CameraFollowRotate>("CameraFollowRotate");
    r.add<CameraMovement>("CameraMovement");
    r.add<FollowWorld>("FollowWorld");
    r.add<CameraShake>("CameraShake");
}

}  // namespace sk::game
