// The slabs: blocks of one size made one after another lie one after another, keep their
// alignment, and a freed block serves the next request of its size; components of one type lie
// together whatever else is made between them.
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

// Components of a kind, made in turn, lie in that order.
class Marker : public Component {
public:
    std::uint64_t payload[240] = {};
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

// Two types of one size (as a box collider, a capsule collider and a bar are), made in turns
// with their objects: each type's components still lie one after another, and so do the
// objects. A freed component's block goes to the next component of its own type, not of the
// other one.
template <int K>
class Twin : public Component {
public:
    std::uint64_t payload[36] = {};
};

TEST(Slab, ComponentsOfOneTypeLieTogetherWhenTypesOfTheirSizeAreMadeInTurns) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's builds take every object from the general heap";
#endif
    static_assert(sizeof(Twin<0>) == sizeof(Twin<1>) && sizeof(Twin<0>) % 16 == 0);
    test::TestWorld tw;
    std::vector<const void*> a, b, objects;
    for (int i = 0; i < 500; ++i) {
        GameObject* o = tw->create_object("o" + std::to_string(i));
        a.push_back(o->add_component<Twin<0>>());
        b.push_back(o->add_component<Twin<1>>());
        objects.push_back(o);
    }
    EXPECT_GT(share_adjacent(a, sizeof(Twin<0>)), 0.9);
    EXPECT_GT(share_adjacent(b, sizeof(Twin<1>)), 0.9);
    EXPECT_GT(share_adjacent(objects, sizeof(GameObject)), 0.9);

    // One of each goes, the second type's last; the next of the first type still takes the
    // first's block.
    auto* gone = static_cast<GameObject*>(const_cast<void*>(objects[10]));
    tw->destroy(gone);
    tw.step();
    GameObject* o = tw->create_object("again");
    const void* same = o->add_component<Twin<0>>();
    const void* other = o->add_component<Twin<1>>();
    EXPECT_EQ(same, a[10]);
    EXPECT_EQ(other, b[10]);
}

}  // namespace
}  // namespace sk
