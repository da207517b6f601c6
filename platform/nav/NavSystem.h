#pragma once
// The navigation service of a World: owns the scene's navigation surface and moves its agents.
//
// When a scene loads, the surface is built from the scene's static geometry (every active,
// static, non-trigger collider, as the physics system reports it) if the scene needs one: it has
// a NavAgent on an object or in a template it can spawn, or its settings carry a "nav" object
// (the build parameters, see NavSettings.h). The build goes through NavCache, so a second load
// of an unchanged scene reads the surface from disk. A scene that needs a surface and gets none
// (no static geometry, nothing walkable) is rejected with one line naming the file and the
// reason. In frame step 7 every active, enabled agent advances by the frame's scaled delta.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/World.h"
#include "platform/nav/NavCache.h"
#include "platform/nav/NavSurface.h"

namespace sk {

class NavAgent;

// How the current surface came to be.
struct NavLoadInfo {
    bool from_cache = false;
    double seconds = 0.0;
    std::filesystem::path cache_file;
    std::string cache_note;
};

class NavSystem : public WorldSystem {
public:
    explicit NavSystem(World& world);
    ~NavSystem() override;

    void advance(float dt) override;
    void scene_loaded(const SceneDesc& scene) override;
    void scene_unloading() override;
    // What a load will ask of navigation, checked from the scene's description alone (its
    // settings, and the build budget over the box its shapes fill): the loader runs it for every
    // scene, `skykin check` included. Throws SceneError with one line.
    static void check_scene(const SceneDesc& scene);

    // The scene's surface; nullptr when it has none.
    const NavSurface* surface() const { return surface_.get(); }
    // Puts a surface in place (tools, tests with their own triangles). Agents already there
    // snap onto it at their next move; their paths on the old one are dropped.
    void set_surface(std::unique_ptr<NavSurface> surface);
    const NavLoadInfo& last_load() const { return info_; }

    // False: the surface is cached only under the user's cache folder, never beside the scene
    // (a scenario run that was only asked to read a scene outside the game's assets).
    bool cache_beside_scene = true;
    // Where a scene's static triangles come from when set (tools, tests); otherwise the physics
    // world's static_geometry, which physics has ready by the time this system's scene_loaded runs.
    std::function<void(std::vector<Vec3>& vertices, std::vector<int>& indices)> geometry_source;

    // Queries, all false without a surface. Random points draw on world.random().
    bool sample_position(const Vec3& p, float radius, int area_mask, Vec3& out) const;
    bool random_point(int area_mask, Vec3& out);
    bool random_reachable_point(const Vec3& from, float radius, int area_mask, Vec3& out);
    bool path_length(const Vec3& from, const Vec3& to, int area_mask, float& out) const;

    // Live agents (for reports and benchmarks).
    std::size_t agent_count() const { return agents_.size() - holes_; }

private:
    friend class NavAgent;
    void add_agent(NavAgent* a);
    void remove_agent(NavAgent* a);
    void drop_agents();
    void compact();

    World& world_;
    std::unique_ptr<NavSurface> surface_;
    NavLoadInfo info_;
    // In the order they were added (scene order), which fixes the order they move in.
    std::vector<NavAgent*> agents_;
    std::size_t holes_ = 0;
};

// Surface queries from anywhere that has the World (components: world()), as the game asks them:
//     Vec3 p;
//     Navigation::sample_position(world(), candidate, 50.0f, kNavWalkable, p);
// All false when the world has no navigation surface.
struct Navigation {
    static bool sample_position(World& world, const Vec3& p, float radius, int area_mask,
                                Vec3& out);
    static bool random_point(World& world, int area_mask, Vec3& out);
    static bool random_reachable_point(World& world, const Vec3& from, float radius, int area_mask,
                                       Vec3& out);
    static bool path_length(World& world, const Vec3& from, const Vec3& to, int area_mask,
                            float& out);
};

}  // namespace sk
