#pragma once
// Finding the component that speaks for a character from any object of its hierarchy: a ray,
// trigger or collision reports the object a collider sits on, which may be a bone below the
// character's root, and a component of the character may sit on the root or on a child.
#include "platform/core/GameObject.h"

namespace sk {

// The first T on `obj` itself, else on its ancestors (nearest first), else on its descendants
// (depth first, in child order); nullptr if none. Object states do not matter.
template <class T>
T* find_related_component(const GameObject& obj) {
    if (T* own = obj.get_component<T>()) return own;
    for (const GameObject* up = obj.parent(); up != nullptr; up = up->parent())
        if (T* t = up->get_component<T>()) return t;
    for (const GameObject* child : obj.children())
        if (T* t = child->get_component_in_children<T>()) return t;
    return nullptr;
}

}  // namespace sk
