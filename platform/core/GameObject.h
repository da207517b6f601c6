#pragma once
// A scene object: name, tag, active state, a place in the hierarchy, a Transform and the
// components that give it behaviour. Objects live in the World's pool and are reached through
// ObjRef handles or plain pointers that are valid until the end of the current frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Slab.h"
#include "platform/core/Transform.h"

namespace sk {

class Component;
class World;

class alignas(64) GameObject {
public:
    SK_SLAB_ALLOCATED
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject();

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    bool compare_tag(std::string_view t) const { return tag_ == t; }
    void set_tag(std::string_view t);
    // The full id from the scene file ("parent/child"), empty for objects made in code.
    const std::string& id() const { return id_; }

    // Own flag; the object is active only if it and all its ancestors are.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    // Setting the state the object already has does nothing.
    void set_active(bool on);

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parent (nullptr: the scene root). With keep_world the world pose stays as it was.
    void set_parent(GameObject* p, bool keep_world = true);
    // The first direct child with this name, or nullptr.
    GameObject* find_child(std::string_view child_name) const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    template <class T>
    T* get_component() const;
    template <class T>
    std::vector<T*> get_components() const;
    template <class T>
    T* get_component_in_children() const;
    // Adds a component made in code; its creation hook runs at once.
    template <class T>
    T* add_component();

    // Destroy requested this frame (the object stays usable until the frame ends).
    bool is_destroying() const { return destroying_; }
    std::uint64_t scene_order() const { return order_; }
    // Bumped each time the object leaves the active hierarchy; routines started before stop.
    std::uint32_t activation_epoch() const { return epoch_; }
    std::uint32_t generation() const { return generation_; }

private:
    friend class World;
    friend class ObjRef;
    friend class SceneBuilder;
    GameObject() : transform_(this) {}
    Component* attach(std::unique_ptr<Component> c, bool run_awake);
    void refresh_active(bool parent_active);

    // What every frame reads (references, poses, the update loop's active test) sits in the
    // object's first two cache lines; a world of many creatures reads these for each of them.
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::uint32_t generation_ = 1;
    bool alive_ = false;
    bool active_self_ = true;
    bool active_in_hierarchy_ = true;
    bool destroying_ = false;

    World* world_ = nullptr;
    std::string name_;
    std::string tag_ = "Untagged";
    std::string id_;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t order_ = 0;
    std::uint32_t epoch_ = 0;
    bool destroy_timer_ = false;
};

inline ObjRef::ObjRef(GameObject* obj) : ptr_(obj), gen_(obj ? obj->generation_ : 0) {}
inline GameObject* ObjRef::get() const {
    return (ptr_ != nullptr && ptr_->alive_ && ptr_->generation_ == gen_) ? ptr_ : nullptr;
}

}  // namespace sk

#include "platform/core/Component.h"

namespace sk {

template <class T>
Ref<T>::Ref(T* c) : ptr_(c), owner_(c ? &c->game_object() : nullptr) {}

template <class T>
T* GameObject::get_component() const {
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (const auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::get_component_in_children() const {
    if (auto* t = get_component<T>()) return t;
    for (auto* ch : children_)
        if (auto* t = ch->get_component_in_children<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::add_component() {
    return static_cast<T*>(attach(Component::make<T>(), true));
}

}  // namespace sk

namespace sk {
template <class T>
T* Component::get_component() const {
    return object_->get_component<T>();
}
}  // namespace sk
