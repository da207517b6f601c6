/*
 * Hands a suspended routine to the scheduler of its owner's world, so the promise's owner must be
 * set before the body first runs.
 */
#include "platform/core/Routine.h"

#include "platform/core/World.h"

namespace sk {

void WaitSeconds::await_suspend(Routine::Handle h) const {
    World& w = h.promise().owner->world();
    w.scheduler().resume(h, w.clock().time(), seconds);
}

void NextFrame::await_suspend(Routine::Handle h) const {
    World& w = h.promise().owner->world();
    w.scheduler().resume_next_frame(h, w.clock().frame_count());
}

}  // namespace sk
