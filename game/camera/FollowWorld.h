#pragma once
// A billboard for world-space displays: after every other component has moved, it turns its
// object so that the forward axis points straight away from the main camera, the side from
// which a flat display reads correctly.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk::game {

class FollowWorld : public Component {
public:
    // Late, so it faces where the camera ended up this frame.
    void late_update() override;

    static void describe(TypeBuilder<FollowWorld>& /*t*/) {}
};

}  // namespace sk::game
