#include "platform/core/Slab.h"

#include <mutex>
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

constexpr std::size_t kGrain = 16;      // block sizes are multiples of this
constexpr std::size_t kLargest = 4096;  // larger objects go to the general heap
// Bytes cut at a time: small enough that the general heap takes them from its main region (not
// a mapping of their own), which a loaded scene moves to large pages (HugePages.h).
constexpr std::size_t kRun = std::size_t{64} << 10;
constexpr std::size_t kMaxAlign = 64;

struct FreeBlock {
    FreeBlock* next;
};

// One size class: a free list, and the run being cut.
struct SizeClass {
    FreeBlock* free = nullptr;
    char* next = nullptr;
    char* end = nullptr;
};

struct Slabs {
    std::mutex lock;
    SizeClass classes[kLargest / kGrain + 1];
    std::vector<void*> runs;  // never freed (blocks live in them); kept for leak checkers
};

Slabs& slabs() {
    // Never destroyed: objects may be freed by static destructors after this one would run.
    static Slabs* s = new Slabs;
    return *s;
}

// Blocks of a class share one alignment: the class's size rounded to the alignment asked.
std::size_t block_size(std::size_t bytes, std::size_t align) {
    const std::size_t a = align > kGrain ? align : kGrain;
    return (bytes + a - 1) / a * a;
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

}  // namespace

void* allocate(std::size_t bytes, std::size_t align) {
    const std::size_t size = block_size(bytes == 0 ? 1 : bytes, align);
    if (general(size, align))
        return ::operator new (bytes, std::align_val_t{align < kGrain ? kGrain : align});
    Slabs& s = slabs();
    std::lock_guard<std::mutex> hold(s.lock);
    SizeClass& c = s.classes[size / kGrain];
    if (FreeBlock* b = c.free) {
        c.free = b->next;
        return b;
    }
    // A size that is a multiple of its alignment keeps every block of a run aligned, as long
    // as the run itself starts on the largest alignment.
    if (c.next == nullptr || static_cast<std::size_t>(c.end - c.next) < size) {
        void* run = ::operator new (kRun, std::align_val_t{kMaxAlign});
        s.runs.push_back(run);
        c.next = static_cast<char*>(run);
        c.end = c.next + kRun - kRun % size;
    }
    void* p = c.next;
    c.next += size;
    return p;
}

void release(void* p, std::size_t bytes, std::size_t align) noexcept {
    if (!p) return;
    const std::size_t size = block_size(bytes == 0 ? 1 : bytes, align);
    if (general(size, align)) {
        ::operator delete (p, std::align_val_t{align < kGrain ? kGrain : align});
        return;
    }
    Slabs& s = slabs();
    std::lock_guard<std::mutex> hold(s.lock);
    SizeClass& c = s.classes[size / kGrain];
    auto* b = static_cast<FreeBlock*>(p);
    b->next = c.free;
    c.free = b;
}

}  // namespace sk::slab
