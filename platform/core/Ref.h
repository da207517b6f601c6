#pragma once
// Handles to scene objects and components. A handle never dangles: object slots are pooled and
// carry a generation, so a handle to an object removed at the end of a frame tests as gone.
#include <cstdint>

namespace sk {

class GameObject;
class Component;

// A handle to a scene object; empty or gone reads as nullptr.
class ObjRef {
public:
    ObjRef() = default;
    ObjRef(GameObject* obj);   // NOLINT(google-explicit-constructor): handles convert freely
    ObjRef(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    GameObject& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True when the handle was set once but its object has been removed.
    bool is_gone() const { return ptr_ != nullptr && get() == nullptr; }
    bool empty() const { return ptr_ == nullptr; }
    // The object last referred to, gone or not: for memory hints only (platform/core/Prefetch.h).
    const GameObject* address() const { return ptr_; }
    void reset() {
        ptr_ = nullptr;
        gen_ = 0;
    }
    bool operator==(const ObjRef& o) const { return get() == o.get(); }
    bool operator==(const GameObject* o) const { return get() == o; }

private:
    GameObject* ptr_ = nullptr;
    std::uint32_t gen_ = 0;
};

// A handle to a component of type T; gone with its object.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* c);              // NOLINT(google-explicit-constructor)
    Ref(std::nullptr_t) {}  // NOLINT(google-explicit-constructor)

    T* get() const { return owner_.get() ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return ptr_ == nullptr; }
    void reset() {
        ptr_ = nullptr;
        owner_.reset();
    }
    GameObject* object() const { return owner_.get(); }
    // The component last referred to, and its object, gone or not: for memory hints only.
    const T* address() const { return ptr_; }
    const GameObject* object_address() const { return owner_.address(); }

private:
    T* ptr_ = nullptr;
    ObjRef owner_;
};

}  // namespace sk
