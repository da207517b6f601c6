#pragma once
// A follow rig: after every other component has moved, it puts its object at a fixed offset
// from a target, measured along the world axes or along the target's own axes, and either
// points it at the target or gives it the target's orientation.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"

namespace sk::game {

class CameraFollowRotate : public Component {
public:
    // Values of offsetPositionSpace.
    static constexpr int kWorld = 0;
    static constexpr int kSelf = 1;

    ObjRef target;
    Vec3 offsetPosition{0.0f, 0.0f, 0.0f};
    // kWorld: offset along the world axes; kSelf: through the target's local-to-world transform
    // (it turns and scales with the target).
    int offsetPositionSpace = kSelf;
    // True: point at the target; false: copy its orientation.
    bool lookAt = true;

    // Late, so the rig sees where the target ended up this frame.
    void late_update() override { Refresh(); }
    // One placement step.
    void Refresh();

    static void describe(TypeBuilder<CameraFollowRotate>& t);
};

}  // namespace sk::game
