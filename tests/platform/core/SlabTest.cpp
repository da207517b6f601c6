// The slabs: blocks of one size made one after another lie one after another, keep their
// alignment, and a freed block serves the next request of its size.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Slab.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// Of consecutive blocks, how many pairs lie exactly `stride` apart, either way (a new run breaks
// one pair; blocks freed earlier come back last freed first).
double share_adjacent(const std::vector<const void*>& blocks, std::size_t stride) {
    std::size_t adjacent = 0;
    for (std::size_t i = 1; i < blocks.size(); ++i)
        adjacent += address(blocks[i]) == address(blocks[i - 1]) + stride ||
                    address(blocks[i - 1]) == address(blocks[i]) + stride;
    return static_cast<double>(adjacent) / static_cast<double>(blocks.size() - 1);
}

TEST(Slab, BlocksOfASizeLieInOrderKeepTheirAlignmentAndAreReused) {
    struct Case {
        std::size_t bytes, align, stride;
    };
    for (const Case& c :
         {Case{40, 16, 48}, Case{608, 16, 608}, Case{320, 64, 320}, Case{100, 64, 128}}) {
        SCOPED_TRACE(c.bytes);
        std::vector<void*> made;
        for (int i = 0; i < 2000; ++i) {
            void* p = slab::allocate(c.bytes, c.align);
            EXPECT_EQ(address(p) % c.align, 0u);
            std::memset(p, 0xab, c.bytes);  // the whole block is ours
            made.push_back(p);
        }
#if !defined(__SANITIZE_ADDRESS__)
        EXPECT_GT(share_adjacent({made.begin(), made.end()}, c.stride), 0.95);
        // A freed block is the next one handed out for its size.
        slab::release(made[7], c.bytes, c.align);
        void* again = slab::allocate(c.bytes, c.align);
        EXPECT_EQ(again, made[7]);
        made[7] = again;
#endif
        for (void* p : made) slab::release(p, c.bytes, c.align);
    }
    // Larger blocks come from the general heap, whole.
    void* big = slab::allocate(100000);
    std::memset(big, 1, 100000);
    slab::release(big, 100000);
}

// Components of a kind, made in turn, lie in that order. The marker's size is its own: blocks of
// the sizes other tests free come back in the order they were freed.
class Marker : public Component {
public:
    std::uint64_t payload[241] = {};
};

static_assert(sizeof(Marker) % 16 == 0, "blocks come in steps of 16 bytes");

TEST(Slab, ComponentsMadeInTurnLieTogether) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's builds take every object from the general heap";
#endif
    test::TestWorld tw;
    std::vector<const void*> markers;
    for (int i = 0; i < 500; ++i)
        markers.push_back(tw->create_object("o" + std::to_string(i))->add_component<Marker>());
    EXPECT_GT(share_adjacent(markers, sizeof(Marker)), 0.9);
}

}  // namespace
}  // namespace sk
