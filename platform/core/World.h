#pragma once
// The World runs one scene at a time on one thread, in the frame order of DESIGN.md:
//  1 pending scene load  2 input  3 set-up hooks  4 fixed steps (hooks, physics, contacts)
//  5 per-frame hooks  6 due delayed calls and routines  7 navigation and animation
//  8 late hooks  9 removal of destroyed objects, the systems' end of frame (the store commit).
// It owns the objects and hands components the engine's services.
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/core/Scheduler.h"

namespace sk {

namespace detail {
struct MemoryHint;
}

// An engine service that takes part in the frame (physics, navigation, animation).
class WorldSystem {
public:
    virtual ~WorldSystem() = default;
    // Step 2, after the front end's input callback: take up the input requested since last frame.
    virtual void input() {}
    // Step 4, after the fixed-step hooks: one simulation step and its contacts.
    virtual void fixed_step(float /*dt*/) {}
    // Step 7: advance by the frame's scaled delta.
    virtual void advance(float /*dt*/) {}
    // A scene's objects have all been created (before their creation hooks).
    virtual void scene_loaded(const SceneDesc& /*scene*/) {}
    // Every object of the scene is about to go.
    virtual void scene_unloading() {}
    // Step 9, after the removal of destroyed objects: what is left of the frame is final.
    virtual void frame_end() {}
};

class World {
public:
    explicit World(std::shared_ptr<const Registry> registry, std::uint64_t seed = 1);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- the frame ---------------------------------------------------------------------------
    // Runs one frame whose raw frame time is `raw_dt` seconds.
    void frame(double raw_dt);
    // Called in step 2 of every frame (window input; headless scenarios act between frames).
    std::function<void()> on_input;
    // Called at the end of every frame, after removal and the systems' end of frame (the window
    // draws).
    std::function<void()> on_frame_end;

    // --- scenes ------------------------------------------------------------------------------
    // Requests a scene by build index (its place in the game's scene list, scene_list()); takes
    // effect next frame.
    void load_scene(int build_index);
    void load_scene_file(const std::filesystem::path& file);
    // Loads a parsed scene now (step 1 calls this; tests and tools may too). Throws SceneError.
    void load_scene_now(std::shared_ptr<const SceneDesc> scene, int build_index);
    int scene_index() const { return scene_index_; }
    // The build index a load_scene call asked for, until the next frame's step 1 takes it up.
    std::optional<int> pending_scene_index() const { return pending_index_; }
    const SceneDesc* scene() const { return scene_.get(); }
    SceneLoader& loader() { return loader_; }
    // A scene load that failed in step 1: the frame loop should stop with this line.
    const std::optional<std::string>& load_error() const { return load_error_; }
    // Whether a loaded scene moves the heap its objects live in to large pages (HugePages.h):
    // once after the load and once after its first frame. Off unless the app turns it on; it
    // pays only for scenes of very many objects, and costs a load a few milliseconds per MiB.
    void set_huge_pages(bool on) { huge_pages_ = on; }
    bool huge_pages() const { return huge_pages_; }

    // --- objects -----------------------------------------------------------------------------
    GameObject* create_object(std::string name, GameObject* parent = nullptr);
    // Spawns a copy of a template: creation hooks run at once; its set-up before its first frame.
    GameObject* spawn(const TemplateRef& t, const Vec3& position, const Quat& rotation,
                      GameObject* parent = nullptr);
    GameObject* spawn(const TemplateRef& t);
    // Destroys at the end of this frame, or after `seconds` of scaled time. A second destroy of
    // the same object does nothing.
    void destroy(GameObject* obj, double seconds = 0.0);

    // Look-ups. By tag: active objects only, in scene order.
    GameObject* find_with_tag(std::string_view tag) const;
    std::vector<GameObject*> find_all_with_tag(std::string_view tag) const;
    // The one instance of a type: the first on an active object, in scene order.
    template <class T>
    T* find_component() const;
    // Every component of a type, in scene order, active or not.
    template <class T>
    std::vector<T*> components_of_type() const;
    const std::vector<Component*>& components_of_type(std::type_index t) const;
    // An object from the scene file by id path ("hud/healthbar"), or a unique bare id.
    GameObject* find_by_id(std::string_view id) const;
    std::size_t object_count() const { return live_objects_; }
    // Every object, in scene order.
    std::vector<GameObject*> objects() const;

    // --- services ----------------------------------------------------------------------------
    const Registry& registry() const { return *registry_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    const Scheduler& scheduler() const { return scheduler_; }
    Random& random() { return random_; }
    Log& log() { return log_; }
    const Log& log() const { return log_; }
    void log_line(std::string_view line) { log_.write(line, clock_.frame_count()); }

    // Services of the layers beside the core (the store, the device), held by type for the
    // components and never looked into here: platform/prefs/Prefs.h's prefs_of(world) and
    // platform/device/Device.h's device_of(world) are how code asks for them. lend() takes one the
    // caller owns and keeps alive past the World; keep() hands one over. Either replaces an
    // earlier one of the type.
    template <class T>
    T& lend(T& service) {
        services_[typeid(T)] = std::shared_ptr<void>(&service, [](void*) {});
        return service;
    }
    template <class T>
    T& keep(std::unique_ptr<T> service) {
        T& s = *service;
        services_[typeid(T)] = std::shared_ptr<void>(std::move(service));
        return s;
    }
    template <class T>
    T* service() const {
        const auto it = services_.find(typeid(T));
        return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    template <class S>
    S* system() const {
        for (const auto& s : systems_)
            if (auto* p = dynamic_cast<S*>(s.get())) return p;
        return nullptr;
    }
    template <class S, class... A>
    S& add_system(A&&... args) {
        systems_.push_back(std::make_unique<S>(std::forward<A>(args)...));
        return static_cast<S&>(*systems_.back());
    }

    // True while the fixed-step part of the frame runs (delta is then the fixed step).
    bool in_fixed_step() const { return in_fixed_step_; }
    // Frame time as components see it: the fixed step inside fixed-step and contact hooks.
    float delta_time() const { return in_fixed_step_ ? clock_.fixed_delta() : clock_.delta(); }

private:
    friend class GameObject;
    friend class Component;
    friend class SceneBuilder;
    friend class Scheduler;

    GameObject* new_object();
    void register_component(Component* c);
    void index_tag(GameObject* obj, std::string_view old_tag);
    void object_active_changed(GameObject* obj, bool active);
    void mark_destroy(GameObject* obj);
    void remove_destroyed();
    void remove_object(GameObject* obj, bool bulk = false);
    void compact();
    void unload_all();
    void run_starts();
    void fixed_steps();
    // The update pass asks for a component's memory in these stages as its turn nears.
    static constexpr int kUpdateHintStages = 10;
    static void update_hint(const Component* c, int stage);
    static void warm_near(const GameObject& o, int level);
    void register_ids(GameObject* root);

    std::shared_ptr<const Registry> registry_;
    // Before the objects, so that they go first.
    std::unordered_map<std::type_index, std::shared_ptr<void>> services_;
    SceneLoader loader_;
    Clock clock_;
    Scheduler scheduler_;
    Random random_;
    Log log_;
    std::vector<std::unique_ptr<WorldSystem>> systems_;

    std::vector<std::unique_ptr<GameObject>> pool_;  // slots are reused with a new generation
    std::vector<GameObject*> free_;
    std::size_t live_objects_ = 0;
    std::uint64_t next_order_ = 1;

    std::vector<Component*> components_;  // scene order
    // Only the components whose class overrides the hook, in scene order: a frame costs nothing
    // for hooks nobody wrote.
    std::vector<Component*> updates_;
    // Components the update pass has something to warm for (World.cpp's wants_hints); with
    // none, it runs without hints. Counted as they come, exact again after each compaction.
    std::size_t hint_sources_ = 0;
    // Something to warm beyond the component itself and its object: state of its own in a
    // system (a body, an agent), or what its type's scene fields refer to.
    static bool wants_hints(const Component* c);
    friend struct detail::MemoryHint;
    void note_hint_source() { ++hint_sources_; }
    std::vector<Component*> late_updates_;
    std::vector<Component*> fixed_updates_;
    std::vector<Component*> pending_start_;
    std::unordered_map<std::type_index, std::vector<Component*>> by_type_;
    std::unordered_map<std::string, std::vector<GameObject*>> by_tag_;
    std::unordered_map<std::string, GameObject*> by_id_;
    std::unordered_map<std::string, std::vector<GameObject*>> by_bare_id_;
    std::vector<GameObject*> destroy_list_;
    std::vector<std::unique_ptr<Component>> graveyard_;
    bool components_dirty_ = false;

    std::shared_ptr<const SceneDesc> scene_;
    int scene_index_ = -1;
    std::optional<int> pending_index_;
    std::optional<std::filesystem::path> pending_file_;
    std::optional<std::string> load_error_;
    bool huge_pages_ = false;
    bool huge_pages_pending_ = false;  // a scene loaded: large pages again after its first frame
    double fixed_accumulator_ = 0.0;
    bool in_fixed_step_ = false;
};

template <class T>
T* World::find_component() const {
    for (Component* c : components_of_type(typeid(T)))
        if (c->game_object().active_in_hierarchy()) return static_cast<T*>(c);
    return nullptr;
}

template <class T>
std::vector<T*> World::components_of_type() const {
    std::vector<T*> out;
    for (Component* c : components_of_type(typeid(T))) out.push_back(static_cast<T*>(c));
    return out;
}

}  // namespace sk
