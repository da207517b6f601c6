/*
 * Turns the buttons' running click counts into the clicks made since the previous call, by
 * comparing them with the counts kept from it.
 */
#include "client/ClickWatch.h"

#include "platform/core/World.h"
#include "platform/ui/Button.h"

namespace sk::client {

std::uint64_t ClickWatch::new_clicks(World& world,
                                     const std::function<bool(const Button&)>& which) {
    std::uint64_t fresh = 0;
    std::unordered_map<const Button*, std::uint64_t> now;
    for (Button* b : world.components_of_type<Button>()) {
        if (!which(*b)) continue;
        if (const auto it = seen_.find(b); it != seen_.end() && b->clicks() > it->second)
            fresh += b->clicks() - it->second;
        now[b] = b->clicks();
    }
    // Replacing the map drops buttons that are gone or no longer picked.
    seen_ = std::move(now);
    return fresh;
}

}  // namespace sk::client
