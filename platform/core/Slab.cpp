#include "platform/core/Slab.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define SK_SLAB_GENERAL_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SK_SLAB_GENERAL_HEAP 1
#endif
#endif

namespace sk::slab {

namespace {

constexpr std::size_t kGrain = 16;                       // block sizes are multiples of this
[[maybe_unused]] constexpr std::size_t kLargest = 4096;  // larger objects go to the general heap
// Bytes cut at a time: small enough that the general heap takes them from its main region (not
// a mapping of their own), which a loaded scene may move to large pages (HugePages.h).
constexpr std::size_t kRun = std::size_t{64} << 10;
constexpr std::size_t kMaxAlign = 64;

struct FreeBlock {
    FreeBlock* next;
};

}  // namespace

// One kind: a free list, and the run being cut.
class Pool {
public:
    explicit Pool(std::size_t block) : size(block) {}
    const std::size_t size;
    FreeBlock* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

namespace {

struct Run {
    std::uintptr_t begin;
    Pool* pool;
};

struct Slabs {
    std::mutex lock;
    // Keyed by kind and block size; objects of no known kind share one pool per size.
    std::map<std::pair<const void*, std::size_t>, Pool*> pools;
    std::vector<Run> runs;  // by address; never freed (blocks live in them)
};

Slabs& slabs() {
    // Never destroyed: objects may be freed by static destructors after this one would run.
    static Slabs* s = new Slabs;
    return *s;
}

// Blocks of a pool share one alignment: the size rounded to the alignment asked.
std::size_t block_size(std::size_t bytes, std::size_t align) {
    const std::size_t a = align > kGrain ? align : kGrain;
    return (bytes == 0 ? a : (bytes + a - 1) / a * a);
}

bool general(std::size_t size, std::size_t align) {
#if defined(SK_SLAB_GENERAL_HEAP)
    (void)size;
    (void)align;
    return true;
#else
    return size > kLargest || align > kMaxAlign;
#endif
}

std::align_val_t general_align(std::size_t align) {
    return std::align_val_t{align < kGrain ? kGrain : align};
}

Pool* pool_locked(Slabs& s, const void* kind, std::size_t size) {
    Pool*& p = s.pools[{kind, size}];
    if (!p) p = new Pool(size);
    return p;
}

void* take(Slabs& s, Pool& c) {
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    // A size that is a multiple of its alignment keeps every block of a run aligned, as long
    // as the run itself starts on the largest alignment.
    if (c.next == nullptr || static_cast<std::size_t>(c.end - c.next) < c.size) {
        void* run = ::operator new (kRun, std::align_val_t{kMaxAlign});
        const Run r{reinterpret_cast<std::uintptr_t>(run), &c};
        s.runs.insert(std::upper_bound(s.runs.begin(), s.runs.end(), r.begin,
                                       [](std::uintptr_t a, const Run& b) { return a < b.begin; }),
                      r);
        c.next = static_cast<char*>(run);
        c.end = c.next + kRun - kRun % c.size;
    }
    void* p = c.next;
    c.next += c.size;
    return p;
}

}  // namespace

Pool* pool(const void* kind, std::size_t bytes, std::size_t align) {
    const std::size_t size = block_size(bytes, align);
    if (general(size, align)) return nullptr;
    Slabs& s = slabs();
    std::lock_guard<std::mutex> hold(s.lock);
    return pool_locked(s, kind, size);
}

void* allocate(Pool* pool, std::size_t bytes, std::size_t align) {
    if (!pool) return ::operator new(bytes == 0 ? 1 : bytes, general_align(align));
    Slabs& s = slabs();
    std::lock_guard<std::mutex> hold(s.lock);
    return take(s, *pool);
}

void* allocate(std::size_t bytes, std::size_t align) {
    const std::size_t size = block_size(bytes, align);
    if (general(size, align)) return ::operator new(bytes == 0 ? 1 : bytes, general_align(align));
    Slabs& s = slabs();
    std::lock_guard<std::mutex> hold(s.lock);
    return take(s, *pool_locked(s, nullptr, size));
}

void release(void* p, std::size_t /*bytes*/, std::size_t align) noexcept {
    if (!p) return;
    // The run a block lies in names its pool; a block in none is the general heap's.
    const auto a = reinterpret_cast<std::uintptr_t>(p);
    Slabs& s = slabs();
    {
        std::lock_guard<std::mutex> hold(s.lock);
        auto it = std::upper_bound(s.runs.begin(), s.runs.end(), a,
                                   [](std::uintptr_t x, const Run& r) { return x < r.begin; });
        if (it != s.runs.begin() && a - std::prev(it)->begin < kRun) {
            Pool& c = *std::prev(it)->pool;
            auto* b = static_cast<FreeBlock*>(p);
            b->next = c.free;
            c.free = b;
            return;
        }
    }
    ::operator delete(p, general_align(align));
}

}  // namespace sk::slab
