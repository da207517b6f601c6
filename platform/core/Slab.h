#pragma once
// Storage for the engine's many small objects (game objects, components): each kind of object
// has blocks of its own, cut from runs of 64 KiB that hold that kind only, so objects of a kind
// made one after another lie one after another whatever else is made between them. A scene
// builds its creatures in scene order and the frame visits each kind of component in that order,
// so a pass over one kind reads memory front to back, which the processor streams ahead of the
// reads; from the general heap (or from runs shared by every kind of one size) the same
// components lie thousands of bytes apart, interleaved with everything else each creature owns.
//
// A kind is a type, named by the address of its type_info; the size of a block is the size of
// the type. Freed blocks are kept for the next object of their kind (the next scene reuses them);
// memory goes back to the system only at exit. Safe from any thread. Builds with
// AddressSanitizer use the general heap, so the sanitizer still sees every object's bounds.
#include <cstddef>
#include <new>
#include <typeinfo>

namespace sk::slab {

// The blocks of one kind of object.
class Pool;

// The pool for objects of `kind` that take `bytes` aligned to `align` (at most 64); made on first
// use, never freed. Null where blocks of that size come from the general heap (allocate() takes
// a null pool).
Pool* pool(const void* kind, std::size_t bytes, std::size_t align);
template <class T>
Pool* pool_of() {
    static Pool* const p = pool(&typeid(T), sizeof(T), alignof(T));
    return p;
}

// A block of `bytes` (at most the pool's size) aligned to `align` from `pool`, or from the
// general heap for a null pool. Throws std::bad_alloc.
void* allocate(Pool* pool, std::size_t bytes, std::size_t align);
// A block of at least `bytes`, aligned to `align` (at most 64), from the runs of one size that
// objects of no known kind share. Throws std::bad_alloc.
void* allocate(std::size_t bytes, std::size_t align = alignof(std::max_align_t));
// Gives back a block from either allocate() with the size and alignment it was asked with (the
// block goes back to the pool it came from).
void release(void* p, std::size_t bytes, std::size_t align = alignof(std::max_align_t)) noexcept;

}  // namespace sk::slab

// Class-scope allocation through the slabs, for a class and everything derived from it (the
// sized delete receives the size of the object's own class through its virtual destructor).
// `new (slab::pool_of<T>()) T` puts a T in the blocks of its own type; a plain `new` of a class
// shares the blocks of its size.
#define SK_SLAB_ALLOCATED                                                                       \
    static void* operator new(std::size_t n) { return ::sk::slab::allocate(n); }                \
    static void* operator new(std::size_t n, std::align_val_t a) {                              \
        return ::sk::slab::allocate(n, static_cast<std::size_t>(a));                            \
    }                                                                                           \
    static void* operator new(std::size_t n, ::sk::slab::Pool* pool) {                          \
        return ::sk::slab::allocate(pool, n, alignof(std::max_align_t));                        \
    }                                                                                           \
    static void* operator new(std::size_t n, std::align_val_t a, ::sk::slab::Pool* pool) {      \
        return ::sk::slab::allocate(pool, n, static_cast<std::size_t>(a));                      \
    }                                                                                           \
    static void operator delete(void* p, std::size_t n) noexcept { ::sk::slab::release(p, n); } \
    static void operator delete(void* p, std::size_t n, std::align_val_t a) noexcept {          \
        ::sk::slab::release(p, n, static_cast<std::size_t>(a));                                 \
    }                                                                                           \
    /* Only when a constructor throws. */                                                       \
    static void operator delete(void* p, ::sk::slab::Pool*) noexcept {                          \
        ::sk::slab::release(p, 1);                                                              \
    }                                                                                           \
    static void operator delete(void* p, std::align_val_t a, ::sk::slab::Pool*) noexcept {      \
        ::sk::slab::release(p, 1, static_cast<std::size_t>(a));                                 \
    }
