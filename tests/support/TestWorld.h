#pragma once
// A fresh headless app for one test: class statics at their initial values, an in-memory store,
// a World with every component type of the test program registered (the engine's in the engine's
// tests, the game's too in the game's; see TestRegistry.h). Build objects in code or load a JSON
// fixture, then step frames with a chosen frame time.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/Types.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/StoreCommit.h"
#include "support/TestRegistry.h"

namespace sk::test {

inline std::filesystem::path fixture(const std::string& name) {
    return std::filesystem::path(SKYKIN_TEST_FIXTURES) / name;
}

class TestWorld {
public:
    // `extend` may register test-only types (a fake under a real type's name, say).
    explicit TestWorld(double frame_time = 1.0 / 60.0, std::uint64_t seed = 1,
                       const std::function<void(Registry&)>& extend = {})
        : registry_(test_registry(extend)), prefs_(Prefs::in_memory()), frame_time_(frame_time) {
        registry_->reset_statics();
        world_ = std::make_unique<World>(registry_, seed);
        world_->lend(*prefs_);
        install_platform_systems(*world_);
        world_->add_system<StoreCommit>(*world_);
    }

    World& world() { return *world_; }
    World* operator->() { return world_.get(); }
    Prefs& prefs() { return *prefs_; }

    // Loads a scene file now (as step 1 of the next frame would).
    void load(const std::filesystem::path& file) {
        world_->load_scene_now(world_->loader().load_file(file), -1);
    }
    void load_json(const std::string& json) {
        world_->load_scene_now(world_->loader().load_json(nlohmann::json::parse(json), "<test>"),
                               -1);
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) world_->frame(frame_time_);
    }
    void step_seconds(double s) { step(static_cast<int>(s / frame_time_ + 0.5)); }
    void set_frame_time(double t) { frame_time_ = t; }

    template <class T>
    T* find() {
        auto all = world_->components_of_type<T>();
        return all.empty() ? nullptr : all.front();
    }
    GameObject* obj(const std::string& id) { return world_->find_by_id(id); }

private:
    std::shared_ptr<const Registry> registry_;
    std::unique_ptr<Prefs> prefs_;
    std::unique_ptr<World> world_;
    double frame_time_;
};

}  // namespace sk::test
