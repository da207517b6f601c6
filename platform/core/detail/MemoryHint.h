#pragma once
// The engine's side of the update pass's memory hints. The pass asks, a few components ahead of
// the one it updates, for what the engine itself knows that update will touch: the component
// (its whole size, from its type), its object and transform, the object's other components and
// children, and then whatever an engine component on that object keeps in a system of its own
// (a body's physics record and Bullet's body, an agent's corridor and tile, a player's clip
// states). Those components name a warm function here when they get that state; game components
// name none, and nothing here is for game code.
#include "platform/core/Component.h"
#include "platform/core/World.h"

namespace sk::detail {

struct MemoryHint {
    // Asks (platform/core/Prefetch.h) for the component's own state in a system, in stages 2,
    // 1 and then 0 as the update of its object nears: stage 2 may only read the component (at
    // hand by then), each later one what the earlier ones asked for. Changes nothing.
    using Warm = void (*)(const Component& c, int stage);
    static void set(Component& c, Warm warm) {
        if (!c.warm_ && c.world_) c.world_->note_hint_source();
        c.warm_ = warm;
    }
    static Warm warm(const Component& c) { return c.warm_; }
};

}  // namespace sk::detail
