#pragma once
// Base of every behaviour attached to a scene object. The World calls the hooks in the frame
// order of DESIGN.md; a component reaches the engine's services through world().
#include <cstdint>
#include <memory>
#include <string_view>
#include <type_traits>

#include "platform/core/Routine.h"
#include "platform/core/Slab.h"

namespace sk {

class Collider;
struct Collision;
class GameObject;
class Transform;
class World;
struct TypeInfo;

// Which per-frame hooks a component's class overrides. The frame loops keep a component only in
// the lists of the hooks it has. A component whose class is not known where it was made keeps
// all of them (the base hooks do nothing, so that costs only time).
struct HookMask {
    bool update = true, late = true, fixed = true;
};

namespace detail {
struct MemoryHint;
}

class Component {
public:
    // Components of a type lie together, in the order they were made (Slab.h, make()).
    SK_SLAB_ALLOCATED

private:
    // Cached: not removed, set up, enabled and on an active object. The frame loops test this
    // one byte, kept next to the vtable pointer, instead of walking to the object.
    bool runnable_ = false;
    // Cache lines its class takes (make()), for the update pass's memory hints; 0: unknown.
    std::uint8_t lines_ = 0;

public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    virtual ~Component() = default;

    // Hooks. awake: at creation, after the scene has set the fields. start: before the first
    // frame (only once the object is active). The rest as their names say.
    virtual void awake() {}
    virtual void start() {}
    virtual void update() {}
    virtual void late_update() {}
    virtual void fixed_update() {}
    virtual void on_trigger_enter(Collider& /*other*/) {}
    virtual void on_trigger_stay(Collider& /*other*/) {}
    virtual void on_trigger_exit(Collider& /*other*/) {}
    virtual void on_collision_enter(const Collision& /*collision*/) {}
    // Engine components that mirror state into a system (a collider, a body) hear about
    // activation changes of their object here.
    virtual void on_active_changed(bool /*active*/) {}
    // The object is being removed (end of frame, or a scene change).
    virtual void on_destroy() {}
    // set_enabled changed this component's own flag.
    virtual void on_enabled_changed(bool /*enabled*/) {}

    GameObject& game_object() const { return *object_; }
    // False while the loader sets fields on a component not yet on its object (and on the probe
    // components the scenario checks use).
    bool attached() const { return object_ != nullptr; }
    Transform& transform() const;
    World& world() const { return *world_; }

    bool enabled() const { return enabled_; }
    void set_enabled(bool on);
    bool is_active_and_enabled() const;
    bool started() const { return started_; }
    const TypeInfo* type_info() const { return type_; }
    std::uint64_t scene_order() const { return order_; }

    template <class T>
    T* get_component() const;

    // Delayed call of one of this component's own operations, after `seconds` of scaled time.
    // Never cancelled; it runs even while the object is inactive; dropped if the component goes.
    template <class C>
    void invoke(void (C::*op)(), double seconds);
    // Starts a routine owned by this component; runs at once up to its first co_await.
    void start_routine(Routine r);

    float delta_time() const;
    void log(std::string_view line) const;

    // Made with the hooks of its class known (every creation path in the engine uses this).
    template <class T>
    static std::unique_ptr<T> make();

    // Live delayed calls of this component (scheduler bookkeeping).
    std::uint32_t pending_calls = 0;

private:
    friend class GameObject;
    friend class World;
    friend class SceneBuilder;
    friend struct detail::MemoryHint;
    void invoke_raw(void (Component::*op)(), double seconds);

    GameObject* object_ = nullptr;
    World* world_ = nullptr;
    const TypeInfo* type_ = nullptr;
    std::uint64_t order_ = 0;
    void refresh_runnable();
    bool enabled_ = true;
    bool started_ = false;
    bool removed_ = false;
    HookMask hooks_;
    // Set by the engine's own components whose state lives in a system too (a body's physics
    // record): asks for that memory ahead of an update on their object (detail/MemoryHint.h).
    void (*warm_)(const Component&, int stage) = nullptr;
};

template <class T>
std::unique_ptr<T> Component::make() {
    static_assert(std::is_base_of_v<Component, T>, "make takes a component type");
    // A class that does not override a hook names the base's member, whose type says so.
    constexpr HookMask mask{!std::is_same_v<decltype(&T::update), void (Component::*)()>,
                            !std::is_same_v<decltype(&T::late_update), void (Component::*)()>,
                            !std::is_same_v<decltype(&T::fixed_update), void (Component::*)()>};
    // In the blocks of its own type, so a pass over one kind reads them front to back.
    std::unique_ptr<T> c(new (slab::pool_of<T>()) T());
    c->hooks_ = mask;
    constexpr std::size_t lines = (sizeof(T) + 63) / 64;
    c->lines_ = static_cast<std::uint8_t>(lines < 255 ? lines : 255);
    return c;
}

template <class C>
void Component::invoke(void (C::*op)(), double seconds) {
    static_assert(std::is_base_of_v<Component, C>, "invoke takes an operation of a component");
    invoke_raw(static_cast<void (Component::*)()>(op), seconds);
}

}  // namespace sk
