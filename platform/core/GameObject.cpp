/*
 * Keeps an object's tag, active state, parent links and component list in step with its World. A
 * change of own flag or parent ends in refresh_active, which carries the effective state down the
 * subtree and tells the World of each live object whose state flipped.
 */
#include "platform/core/GameObject.h"

#include <algorithm>

#include "platform/core/World.h"

namespace sk {

GameObject::~GameObject() = default;

void GameObject::set_tag(std::string_view t) {
    if (tag_ == t) return;
    std::string old = std::move(tag_);
    tag_ = std::string(t);
    // The index gets the old tag as well, since tag_ already holds the new one.
    if (alive_) world_->index_tag(this, old);
}

void GameObject::set_active(bool on) {
    if (active_self_ == on) return;
    active_self_ = on;
    refresh_active(parent_ ? parent_->active_in_hierarchy_ : true);
}

void GameObject::refresh_active(bool parent_active) {
    const bool now = parent_active && active_self_;
    if (now != active_in_hierarchy_) {
        active_in_hierarchy_ = now;
        // State and epoch change before the World is told, so code it runs sees the new values.
        if (!now) ++epoch_;
        if (alive_) world_->object_active_changed(this, now);
    }
    for (GameObject* ch : children_) ch->refresh_active(active_in_hierarchy_);
}

void GameObject::set_parent(GameObject* p, bool keep_world) {
    if (p == parent_ || p == this) return;
    for (GameObject* a = p; a; a = a->parent_)
        if (a == this) return;  // would make a cycle
    // The world pose is read while the old parent still applies; after the switch it would come
    // out relative to the new one.
    const Vec3 wp = transform_.position();
    const Quat wr = transform_.rotation();
    const Vec3 ws = transform_.lossy_scale();
    if (parent_) {
        auto& sib = parent_->children_;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    parent_ = p;
    if (p) p->children_.push_back(this);
    transform_.invalidate();
    if (keep_world) {
        transform_.set_position(wp);
        transform_.set_rotation(wr);
        // World scale 2 under a parent of scale 4 gives local 0.5; an axis where the parent's
        // scale is 0 takes the world value, avoiding a division by zero.
        const Vec3 ps = p ? p->transform().lossy_scale() : Vec3(1.0f);
        transform_.set_local_scale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                                    ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    refresh_active(p ? p->active_in_hierarchy_ : true);
}

GameObject* GameObject::find_child(std::string_view child_name) const {
    for (GameObject* ch : children_)
        if (ch->name_ == child_name) return ch;
    return nullptr;
}

Component* GameObject::attach(std::unique_ptr<Component> c, bool run_awake) {
    Component* raw = c.get();
    // Owner and world are set before registration and awake, which may use them.
    raw->object_ = this;
    raw->world_ = world_;
    if (!raw->type_) raw->type_ = world_->registry().find(std::type_index(typeid(*raw)));
    components_.push_back(std::move(c));
    world_->register_component(raw);
    if (run_awake) raw->awake();
    return raw;
}

}  // namespace sk
