#pragma once
// Frame step 7 for clips: every clip player on an active object, with a clip playing, moves on by
// the frame's scaled delta. Idle players cost one test each, so thousands of enemies stay cheap.
#include "platform/core/World.h"

namespace sk {

class AnimationSystem final : public WorldSystem {
public:
    explicit AnimationSystem(World& world) : world_(world) {}
    void advance(float dt) override;

private:
    World& world_;
};

}  // namespace sk
