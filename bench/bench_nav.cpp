// Navigation costs, each against a baseline measured in the same run:
//  - the surface of a 2000 x 2000 m ground with 1,500 obstacles read from its cache vs built;
//  - a step of 100 / 1,000 / 10,000 walking NavAgents (NavSystem::advance) vs a bare loop of the
//    same Detour calls on plain arrays (the path-follow core without the engine around it),
//    and 10,000 agents vs 100 (the cost stays linear: 100 times the agents, about 100 to 200
//    times the time). dtCrowd on the same surface, with
//    avoidance off, is shown for information;
//  - the game scene's own surface: built on its first load, read from its cache on the next.
#include <benchmark/benchmark.h>

#include <DetourCrowd.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "RatioReporter.h"
#include "app/AppRegistry.h"
#include "platform/Types.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavCache.h"
#include "platform/nav/NavSystem.h"
// The baseline drives Detour directly on the very same surface.
#include "platform/nav/internal/NavDetour.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

struct Geometry {
    std::vector<Vec3> v;
    std::vector<int> i;
    void box(const Vec3& c, const Vec3& h) {
        const int b = static_cast<int>(v.size());
        for (int k = 0; k < 8; ++k)
            v.push_back({c.x + ((k & 1) ? h.x : -h.x), c.y + ((k & 2) ? h.y : -h.y),
                         c.z + ((k & 4) ? h.z : -h.z)});
        const int faces[6][4] = {{0, 1, 3, 2}, {4, 6, 7, 5}, {0, 4, 5, 1},
                                 {2, 3, 7, 6}, {0, 2, 6, 4}, {1, 5, 7, 3}};
        for (const auto& f : faces)
            for (int k : {f[0], f[1], f[2], f[0], f[2], f[3]}) i.push_back(b + k);
    }
};

// The large ground, its surface (built once per run) and a scene file to cache it beside.
class LargeGround {
public:
    static LargeGround& get() {
        static LargeGround g;
        return g;
    }
    Geometry geo;
    std::unique_ptr<NavSurface> surface;
    fs::path dir, scene;

private:
    LargeGround() {
        geo.box({0, -0.5f, 0}, {1000, 0.5f, 1000});
        Random rng(11);
        for (int k = 0; k < 1500; ++k) {
            const Vec3 c{rng.range(-990.0f, 990.0f), 0.0f, rng.range(-990.0f, 990.0f)};
            const Vec3 h{rng.range(1.0f, 5.0f), rng.range(1.0f, 2.5f), rng.range(1.0f, 5.0f)};
            geo.box({c.x, h.y, c.z}, h);
        }
        std::string error;
        surface = NavSurface::build(geo.v, geo.i, NavSettings{}, error);
        if (!surface) std::fprintf(stderr, "bench_nav: %s\n", error.c_str());
        dir = fs::temp_directory_path() / ("skykin-bench-nav-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        scene = dir / "ground.json";
        std::ofstream(scene) << "{}";
    }
    ~LargeGround() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

void BM_NavBuildLargeGround(benchmark::State& state) {
    LargeGround& g = LargeGround::get();
    const int threads = static_cast<int>(state.range(0));
    std::unique_ptr<NavSurface> s;
    for (auto _ : state) {
        std::string error;
        s = NavSurface::build(g.geo.v, g.geo.i, NavSettings{}, error, threads);
        benchmark::DoNotOptimize(s.get());
    }
    state.counters["tiles"] = s ? s->tile_count() : 0;
    state.counters["polygons"] = s ? s->polygon_count() : 0;
    state.counters["MB"] = s ? static_cast<double>(s->data_bytes()) / 1e6 : 0.0;
}
// Arg: build threads, 0 = one per core (at most 8). One thread takes about 8 times as long.
BENCHMARK(BM_NavBuildLargeGround)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(1);

// A second scene load: hash the geometry, find the cache file, check it, hand it to Detour.
void BM_NavCachedLoadLargeGround(benchmark::State& state) {
    LargeGround& g = LargeGround::get();
    NavCache::load_or_build(g.geo.v, g.geo.i, NavSettings{}, g.scene);  // writes the cache
    bool cached = true;
    for (auto _ : state) {
        NavLoadResult r = NavCache::load_or_build(g.geo.v, g.geo.i, NavSettings{}, g.scene);
        cached = cached && r.from_cache;
        benchmark::DoNotOptimize(r.surface.get());
    }
    if (!cached) state.SkipWithError("the cache was not used");
    state.counters["file_MB"] =
        static_cast<double>(fs::file_size(NavCache::files_for(g.scene).front())) / 1e6;
}
BENCHMARK(BM_NavCachedLoadLargeGround)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The game scene itself (one world for all ten levels), loaded as a level is: its surface built
// from its static colliders on the first load, read from the cache beside the scene file on the
// next. The scene is copied to a folder of its own so that the shipped one keeps its cache.
void BM_NavGameScene(benchmark::State& state) {
    const fs::path assets = fs::path(SKYKIN_SOURCE_ASSETS) / "scenes";
    const fs::path dir =
        fs::temp_directory_path() / ("skykin-bench-nav-game-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(assets / "game.json", dir / "game.json", fs::copy_options::overwrite_existing);
    // With the files it includes (screens, scenery, levels, heightmap).
    fs::copy(assets / "game", dir / "game",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    double build_s = 0.0, cached_s = 0.0;
    bool built = false, cached = false;
    for (auto _ : state) {
        for (int load = 0; load < 2; ++load) {
            World world{make_registry()};
            install_platform_systems(world);
            world.loader().set_templates_dir(assets / "templates");
            world.load_scene_now(world.loader().load_file(dir / "game.json"), -1);
            const NavLoadInfo& info = world.system<NavSystem>()->last_load();
            (load == 0 ? build_s : cached_s) = info.seconds;
            (load == 0 ? built : cached) = load == 0 ? !info.from_cache : info.from_cache;
        }
        state.SetIterationTime(build_s);
    }
    std::error_code ec;
    fs::remove_all(dir, ec);
    if (!built || !cached)
        state.SkipWithError("the first load did not build or the second did not read the cache");
    state.counters["build_s"] = build_s;
    state.counters["cached_load_ms"] = cached_s * 1e3;
}
BENCHMARK(BM_NavGameScene)->Unit(benchmark::kMillisecond)->Iterations(1)->UseManualTime();

// Start and destination of agent k: spread over the ground at ground level (not on a box), each
// about 100 m from its start, so nobody arrives during the measurement (a fixed 100 steps, 1.7 s).
constexpr int kSteps = 100;

void agent_trip(const NavSurface& s, int k, Vec3& from, Vec3& to) {
    Random rng(1000 + static_cast<std::uint64_t>(k));
    for (;;) {
        Vec3 a{rng.range(-900.0f, 900.0f), 0.0f, rng.range(-900.0f, 900.0f)};
        const float angle = rng.range(0.0f, 6.2831853f);
        Vec3 b = a + Vec3(100.0f * std::cos(angle), 0.0f, 100.0f * std::sin(angle));
        if (s.sample_position(a, 2.0f, kNavWalkable, from) &&
            s.sample_position(b, 2.0f, kNavWalkable, to) && from.y < 0.5f && to.y < 0.5f)
            return;
    }
}

void BM_NavAgents(benchmark::State& state) {
    LargeGround& g = LargeGround::get();
    const int n = static_cast<int>(state.range(0));
    World world(make_registry());
    install_platform_systems(world);
    auto* nav = world.system<NavSystem>();
    // The bench owns the large surface; the world borrows a copy read from the cache.
    NavLoadResult r = NavCache::load_or_build(g.geo.v, g.geo.i, NavSettings{}, g.scene);
    const NavSurface& s = *r.surface;
    nav->set_surface(std::move(r.surface));
    std::vector<NavAgent*> agents;
    for (int k = 0; k < n; ++k) {
        Vec3 from, to;
        agent_trip(s, k, from, to);
        GameObject* o = world.create_object("agent");
        o->transform().set_position(from);
        auto* a = o->add_component<NavAgent>();
        a->set_destination(to);
        agents.push_back(a);
    }
    for (int f = 0; f < 30; ++f) nav->advance(1.0f / 60.0f);  // up to speed
    for (auto _ : state) nav->advance(1.0f / 60.0f);
    int walking = 0;
    for (NavAgent* a : agents) walking += a->has_path() ? 1 : 0;
    state.counters["walking"] = walking;
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NavAgents)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kSteps)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The baseline: the same Detour calls per agent per step (corners, move along the surface,
// height), positions in plain arrays, no transforms, no facing, no acceleration.
void BM_RawPathFollow(benchmark::State& state) {
    LargeGround& g = LargeGround::get();
    const int n = static_cast<int>(state.range(0));
    NavSurface::Impl& im = g.surface->impl();
    dtNavMeshQuery& q = *im.query;
    const dtQueryFilter f = im.agent_filter;
    struct Walker {
        Vec3 pos, target;
        std::vector<dtPolyRef> path;
    };
    std::vector<Walker> ws(static_cast<std::size_t>(n));
    for (int k = 0; k < n; ++k) {
        Walker& w = ws[static_cast<std::size_t>(k)];
        Vec3 from, to;
        agent_trip(*g.surface, k, from, to);
        dtPolyRef a = 0, b = 0;
        q.findNearestPoly(fp(from), NavSurface::Impl::kNearExtents, &f, &a, fp(w.pos));
        q.findNearestPoly(fp(to), NavSurface::Impl::kNearExtents, &f, &b, fp(w.target));
        int np = 0;
        q.findPath(a, b, fp(w.pos), fp(w.target), &f, im.path_buf.data(), &np,
                   NavSurface::Impl::kMaxPath);
        w.path.assign(im.path_buf.begin(), im.path_buf.begin() + np);
    }
    const float dt = 1.0f / 60.0f, speed = 3.5f;
    for (auto _ : state) {
        for (Walker& w : ws) {
            float cv[12];
            unsigned char cf[4];
            dtPolyRef cr[4];
            int nc = 0;
            q.findStraightPath(fp(w.pos), fp(w.target), w.path.data(),
                               static_cast<int>(w.path.size()), cv, cf, cr, &nc, 4, 0);
            if (nc < 2) continue;
            Vec3 d(cv[3] - w.pos.x, 0.0f, cv[5] - w.pos.z);
            const float len = std::sqrt(d.x * d.x + d.z * d.z);
            if (len <= 0.0f) continue;
            const Vec3 goal = w.pos + d * (std::min(len, speed * dt) / len);
            dtPolyRef visited[16];
            int nv = 0;
            Vec3 res;
            q.moveAlongSurface(w.path[0], fp(w.pos), fp(goal), &f, fp(res), visited, &nv, 16);
            const int np = static_cast<int>(w.path.size());
            w.path.resize(static_cast<std::size_t>(np) + static_cast<std::size_t>(nv));
            w.path.resize(static_cast<std::size_t>(
                dtMergeCorridorStartMoved(w.path.data(), np, np + nv, visited, nv)));
            q.getPolyHeight(w.path[0], fp(res), &res.y);
            w.pos = res;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_RawPathFollow)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kSteps)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// For information: dtCrowd moving the same agents, obstacle avoidance and separation off.
void BM_DtCrowd(benchmark::State& state) {
    LargeGround& g = LargeGround::get();
    const int n = static_cast<int>(state.range(0));
    NavSurface::Impl& im = g.surface->impl();
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(n, 0.5f, im.mesh.get());
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2.0f;
    p.maxAcceleration = 8.0f;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = 1.0f;
    p.pathOptimizationRange = 15.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS;
    const dtQueryFilter* f = crowd->getFilter(0);
    for (int k = 0; k < n; ++k) {
        Vec3 from, to;
        agent_trip(*g.surface, k, from, to);
        const int id = crowd->addAgent(fp(from), &p);
        dtPolyRef ref = 0;
        Vec3 on;
        crowd->getNavMeshQuery()->findNearestPoly(fp(to), NavSurface::Impl::kNearExtents, f, &ref,
                                                  fp(on));
        crowd->requestMoveTarget(id, ref, fp(on));
    }
    // dtCrowd plans in slices (a short search at once, the rest a few agents per update), so
    // most agents walk partial paths here; the update cost includes that queue.
    for (int f2 = 0; f2 < 30; ++f2) crowd->update(1.0f / 60.0f, nullptr);
    for (auto _ : state) crowd->update(1.0f / 60.0f, nullptr);
    state.SetItemsProcessed(state.iterations() * n);
    dtFreeCrowd(crowd);
}
BENCHMARK(BM_DtCrowd)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(kSteps)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sk

int main(int argc, char** argv) {
    return sk::bench::run_with_ratios(
        argc, argv,
        {{"2 km ground read from its cache", "BM_NavCachedLoadLargeGround", "built",
          "BM_NavBuildLargeGround/0", 0.1},
         {"100 agents", "BM_NavAgents/100", "raw path follow", "BM_RawPathFollow/100", 2.0},
         {"1,000 agents", "BM_NavAgents/1000", "raw path follow", "BM_RawPathFollow/1000", 2.0},
         {"10,000 agents", "BM_NavAgents/10000", "raw path follow", "BM_RawPathFollow/10000", 2.0},
         // Per agent, 10,000 cost more than 100 only through the cache (spread over 2 km, they miss
         // it more); the same Detour calls alone grow about as much. 200: twice per agent.
         {"10,000 agents", "BM_NavAgents/10000", "100 agents", "BM_NavAgents/100", 200.0},
         {"10,000 agents", "BM_NavAgents/10000", "dtCrowd, avoidance off", "BM_DtCrowd/10000",
          0.0}});
}
