#pragma once
// Jitters its object's local position for a while, as a routine the caller starts:
//     start_routine(shake->Shake(0.3f, 0.2f));
// x and y are replaced, not offset, so the shaken object is meant to rest at local x = y = 0
// under its rig; z is kept. Stopping the routine early leaves the last jittered position.
#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/core/Routine.h"
#include "platform/present/ShakeFacts.h"

namespace sk::game {

class CameraShake : public Component, public ShakeFacts {
public:
    // `duration` in seconds of game time, `magnitude` in metres; a duration of 0 or less
    // restores at once without waiting a frame.
    Routine Shake(float duration, float magnitude);

    static void describe(TypeBuilder<CameraShake>& t) { t.op("Shake", &CameraShake::Shake); }
};

}  // namespace sk::game
