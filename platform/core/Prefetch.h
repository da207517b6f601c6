#pragma once
// Memory hints for the loops that visit one heap object per creature each frame.
//
// A world of thousands of creatures does not fit in the processor's caches, so every such loop
// waits on memory for each creature it reaches. Asking for the memory of the creatures a few
// places ahead lets those waits overlap with the work on this one. A hint changes nothing the
// program sees: it never faults, so a null or stale address is harmless, and a wrong one only
// costs the fetch.
#include <cstddef>
#include <cstdint>

namespace sk {

inline constexpr std::size_t kCacheLine = 64;

// Asks for the cache lines holding the `bytes` bytes at `p` (at least the line holding `p`).
inline void prefetch(const void* p, std::size_t bytes = 1) {
    if (p == nullptr) return;
    const auto first = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kCacheLine} - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(p) + (bytes == 0 ? 1 : bytes);
    for (std::uintptr_t a = first; a < end; a += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(a));
}

// Calls body(items[i]) for every item in order. Before each, it asks for the memory of the items
// further on, in `stages` stages: warm(items[i + (k + 1) * ahead], k) for k from stages - 1 down
// to 0, so every item goes through the stages in that order as its turn nears. The farthest
// stage may only ask for what it reaches without reading memory (the item's own object, say);
// each later one may read what the earlier ones asked for and ask for what that points at.
// warm changes nothing. The item count is taken once, as a plain index loop would.
template <class Items, class Warm, class Body>
void for_each_prefetched(Items& items, std::size_t ahead, int stages, Warm&& warm, Body&& body) {
    const auto n = static_cast<std::size_t>(items.size());
    for (std::size_t i = 0; i < n; ++i) {
        for (int k = stages - 1; k >= 0; --k) {
            const std::size_t j = i + (static_cast<std::size_t>(k) + 1) * ahead;
            if (j < n) warm(items[j], k);
        }
        body(items[i]);
    }
}

}  // namespace sk
