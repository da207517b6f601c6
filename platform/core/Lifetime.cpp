/*
 * Schedules the object's destruction once, on waking, if seconds is positive.
 */
#include "platform/core/Lifetime.h"

#include "platform/core/World.h"

namespace sk {

void Lifetime::awake() {
    if (seconds > 0.0f) world().destroy(&game_object(), seconds);
}

}  // namespace sk
