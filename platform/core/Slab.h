#pragma once
// Storage for the engine's many small objects of a kind (game objects, components): blocks of one
// size are cut from runs of 64 KiB, so objects made one after another lie one after another.
// A scene builds its creatures in scene order and the frame visits them in that order, so each
// pass over one kind of component reads memory front to back, which the processor streams ahead
// of the reads; from the general heap the same components lie thousands of bytes apart,
// interleaved with everything else each creature owns.
//
// Freed blocks are kept for the next object of their size (the next scene reuses them); memory
// goes back to the system only at exit. Safe from any thread. Builds with AddressSanitizer use
// the general heap, so the sanitizer still sees every object's bounds.
#include <cstddef>
#include <new>

namespace sk::slab {

// A block of at least `bytes`, aligned to `align` (at most 64). Throws std::bad_alloc.
void* allocate(std::size_t bytes, std::size_t align = alignof(std::max_align_t));
// Gives back a block from allocate() with the same size and alignment.
void release(void* p, std::size_t bytes, std::size_t align = alignof(std::max_align_t)) noexcept;

}  // namespace sk::slab

// Class-scope allocation through the slabs, for a class and everything derived from it (the
// sized delete receives the size of the object's own class through its virtual destructor).
#define SK_SLAB_ALLOCATED                                                                       \
    static void* operator new(std::size_t n) { return ::sk::slab::allocate(n); }                \
    static void* operator new(std::size_t n, std::align_val_t a) {                              \
        return ::sk::slab::allocate(n, static_cast<std::size_t>(a));                            \
    }                                                                                           \
    static void operator delete(void* p, std::size_t n) noexcept { ::sk::slab::release(p, n); } \
    static void operator delete(void* p, std::size_t n, std::align_val_t a) noexcept {          \
        ::sk::slab::release(p, n, static_cast<std::size_t>(a));                                 \
    }
