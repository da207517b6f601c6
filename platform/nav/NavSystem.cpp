/*
 * Decides from a scene's description whether it needs a navigation surface, gets one through
 * NavCache from the scene's triangles, and steps the agents over it each frame. Agents register
 * themselves as plain pointers in agents_, and each keeps its own index there in slot_. Removal
 * leaves a null hole, which the next advance closes before it steps anyone, so agents keep their
 * order. The queries and the static wrappers end at the current surface and short-circuit to false
 * without one.
 */
#include "platform/nav/NavSystem.h"

#include <cstdio>
#include <typeindex>

#include "platform/core/Prefetch.h"
#include "platform/core/Registry.h"
#include "platform/nav/NavAgent.h"
#include "platform/physics/PhysicsWorld.h"

namespace sk {

namespace {

// Depth-first through the children, stopping at the first hit. The type is compared exactly, so a
// component type derived from NavAgent would not count.
bool has_agent(const ObjectDesc& o) {
    for (const ComponentDesc& c : o.components)
        if (c.type && c.type->type == std::type_index(typeid(NavAgent))) return true;
    for (const ObjectDesc& ch : o.children)
        if (has_agent(ch)) return true;
    return false;
}

// A "nav" key is enough by itself, even with no agent anywhere.
bool needs_surface(const SceneDesc& scene) {
    if (scene.settings.contains("nav")) return true;
    for (const ObjectDesc& o : scene.objects)
        if (has_agent(o)) return true;
    for (const auto& [name, t] : scene.templates)
        if (t.desc && has_agent(*t.desc)) return true;
    return false;
}

}  // namespace

void NavSystem::check_scene(const SceneDesc& scene) {
    NavSettings settings;
    if (scene.settings.contains("nav"))
        settings = NavSettings::from_json(scene.settings["nav"], scene.file + ":/settings/nav");
    // Without shapes there is no box to measure against the budget. Such a scene passes here, and
    // scene_loaded still rejects it if it yields no triangles.
    if (!needs_surface(scene) || !scene.has_shapes) return;
    const std::string over = NavSurface::budget_error(scene.shapes_min, scene.shapes_max, settings);
    if (!over.empty())
        throw SceneError(scene.file + ":" +
                         (scene.settings.contains("nav") ? "/settings/nav" : "/") +
                         ": navigation surface: " + over);
}

NavSystem::NavSystem(World& world) : world_(world) {}

NavSystem::~NavSystem() { drop_agents(); }

void NavSystem::scene_loaded(const SceneDesc& scene) {
    // Cleared first, so an early return or a throw below leaves no surface or load info from the
    // previous scene.
    surface_.reset();
    info_ = {};
    NavSettings settings;
    if (scene.settings.contains("nav"))
        settings = NavSettings::from_json(scene.settings["nav"], scene.file + ":/settings/nav");
    if (!needs_surface(scene)) return;

    std::vector<Vec3> vertices;
    std::vector<int> indices;
    if (geometry_source)
        geometry_source(vertices, indices);
    else if (const auto* physics = world_.system<PhysicsWorld>())
        physics->static_geometry(vertices, indices);
    // Also reached when there is neither a geometry_source nor a PhysicsWorld, since both lists
    // then stay empty.
    if (indices.empty())
        throw SceneError(scene.file +
                         ": navigation surface: the scene has navigation agents or settings but no "
                         "static colliders to build a surface from");
    NavLoadResult r =
        NavCache::load_or_build(vertices, indices, settings, scene.file, cache_beside_scene);
    if (!r.surface) throw SceneError(scene.file + ": navigation surface: " + r.error);
    surface_ = std::move(r.surface);
    info_.from_cache = r.from_cache;
    info_.seconds = r.seconds;
    info_.cache_file = r.cache_file;
    info_.cache_note = r.cache_note;
    // A cache that was there and could not be used is worth one line; it has been rebuilt.
    if (!r.from_cache && !r.cache_note.empty() &&
        r.cache_note.find("; rebuilt") != std::string::npos) {
        world_.log_line("warning: navigation cache " + r.cache_note);
        std::fprintf(stderr, "warning: navigation cache %s\n", printable(r.cache_note).c_str());
    }
}

void NavSystem::scene_unloading() {
    drop_agents();
    surface_.reset();
    info_ = {};
}

// Null is accepted: advance then moves nobody and the queries return false.
void NavSystem::set_surface(std::unique_ptr<NavSurface> surface) {
    surface_ = std::move(surface);
    for (NavAgent* a : agents_) {
        if (!a) continue;
        a->on_surface_ = false;
        a->has_path_ = false;
        a->corridor_.clear();
    }
}

// The index is taken before the push, so it is the new entry's own. Add an agent once only: a
// second entry would overwrite slot_ and strand the first.
void NavSystem::add_agent(NavAgent* a) {
    a->slot_ = static_cast<std::int32_t>(agents_.size());
    agents_.push_back(a);
}

// Does nothing for an agent already removed or dropped, so holes_ is never counted twice. The
// entry is nulled, not erased, because erasing would shift later agents away from their slot_.
void NavSystem::remove_agent(NavAgent* a) {
    if (a->slot_ < 0 || static_cast<std::size_t>(a->slot_) >= agents_.size() ||
        agents_[a->slot_] != a)
        return;
    agents_[a->slot_] = nullptr;
    a->slot_ = -1;
    ++holes_;
}

// Cuts the links from both sides, so no agent still listed keeps a pointer to this system.
void NavSystem::drop_agents() {
    for (NavAgent* a : agents_) {
        if (!a) continue;
        a->slot_ = -1;
        a->system_ = nullptr;
    }
    agents_.clear();
    holes_ = 0;
}

// Closes holes in place and in order; w never passes the entry being read. With [A, null, B], B
// moves to index 1 with slot_ 1, the size becomes 2 and holes_ 0, so agent_count() is 2 before and
// after.
void NavSystem::compact() {
    std::size_t w = 0;
    for (NavAgent* a : agents_) {
        if (!a) continue;
        a->slot_ = static_cast<std::int32_t>(w);
        agents_[w++] = a;
    }
    agents_.resize(w);
    holes_ = 0;
}

void NavSystem::advance(float dt) {
    if (holes_ > 0) compact();
    // Written as a negation so that a NaN delta is turned away along with zero and negative ones.
    if (!surface_ || !(dt > 0.0f)) return;
    // One agent each; the next few agents' memory is asked for while one steps.
    for_each_prefetched(
        agents_, 1, 4,
        [](const NavAgent* a, int stage) {
            if (!a) return;
            if (stage == 3)
                prefetch(a, sizeof(NavAgent));
            else
                a->prefetch_step(stage);
        },
        [dt](NavAgent* a) {
            // Null is tested here too, because a step that removes an agent leaves a hole after
            // compact() has run.
            if (a && a->is_active_and_enabled()) a->step(dt);
        });
}

bool NavSystem::sample_position(const Vec3& p, float radius, int area_mask, Vec3& out) const {
    return surface_ && surface_->sample_position(p, radius, area_mask, out);
}

// Without a surface world_.random() is not even called, so the world's random sequence is left as
// it was.
bool NavSystem::random_point(int area_mask, Vec3& out) {
    return surface_ && surface_->random_point(world_.random(), area_mask, out);
}

bool NavSystem::random_reachable_point(const Vec3& from, float radius, int area_mask, Vec3& out) {
    return surface_ &&
           surface_->random_reachable_point(from, radius, area_mask, world_.random(), out);
}

bool NavSystem::path_length(const Vec3& from, const Vec3& to, int area_mask, float& out) const {
    return surface_ && surface_->path_length(from, to, area_mask, out);
}

// A world without a NavSystem gives false as well, and out is then left untouched.
bool Navigation::sample_position(World& world, const Vec3& p, float radius, int area_mask,
                                 Vec3& out) {
    const auto* nav = world.system<NavSystem>();
    return nav && nav->sample_position(p, radius, area_mask, out);
}

bool Navigation::random_point(World& world, int area_mask, Vec3& out) {
    auto* nav = world.system<NavSystem>();
    return nav && nav->random_point(area_mask, out);
}

bool Navigation::random_reachable_point(World& world, const Vec3& from, float radius, int area_mask,
                                        Vec3& out) {
    auto* nav = world.system<NavSystem>();
    return nav && nav->random_reachable_point(from, radius, area_mask, out);
}

bool Navigation::path_length(World& world, const Vec3& from, const Vec3& to, int area_mask,
                             float& out) {
    const auto* nav = world.system<NavSystem>();
    return nav && nav->path_length(from, to, area_mask, out);
}

}  // namespace sk
