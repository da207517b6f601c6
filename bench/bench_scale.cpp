// The cost of a whole frame as the number of ground enemies grows, against the bare libraries
// doing the same work on the same world in the same run:
//  - the scale scene (ScaleScene.h) at 100, 1,000 and 10,000 enemies, generated as a scene file
//    and loaded through the loader like a level (its build time is reported, navigation cache
//    and all);
//  - one whole frame (game logic, physics step and contacts, navigation, animation, scheduler);
//  - the floor: the rays the enemies cast, as bare Bullet rayTest calls with the engine's own
//    callback; one bare stepSimulation of the same Bullet world, its bodies moved as far as they
//    move in a frame (each step one more frame's motion along the way they went, back and forth
//    over kWalkSteps steps: going to and fro between two poses only, the broad phase's fattened
//    boxes would hold both and it would have none of the updates a walk makes); and one bare
//    path-follow update of the same agents' paths on the same Detour surface (the Detour calls
//    NavAgent makes per step, on plain arrays).
// The other creatures of the game (partner, clan ally, roaming enemy; ScaleScene.h), 1,000 of one
// kind to a world of their own on the same ground, are timed by whole frames too
// (BM_CreatureFrame/<kind>) and shown per creature beside the hyena's for information.
// Every frame is one fixed step long (0.02 s), so each has exactly one physics step, like the
// floor. The medians of the frame are also shown per enemy (BM_ScaleFramePerEnemy/N, the frame's
// median divided by N), so that the 10,000 against 1,000 target reads as a plain ratio.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "RatioReporter.h"
#include "ScaleScene.h"
#include "app/AppRegistry.h"
#include "game/creatures/Ai_Enemy.h"
#include "platform/Types.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/PhysicsWorld.h"
// The floor drives Bullet and Detour directly, on the engine's own world and surface.
#include "platform/nav/internal/NavDetour.h"
#include "platform/physics/detail/PhysicsImpl.h"

namespace sk {

using game::Ai_Enemy;
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr double kFrame = 0.02;
constexpr float kStep = 0.02f;
// Frames run after the load (untimed) so that every enemy has had its set-up and its agent a path.
constexpr int kWarmupFrames = 10;

double seconds_since(Clock::time_point t0) {
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// The scene lives in the build tree beside this program: one file, rewritten for each N. The
// ground is the same for every N, so its navigation cache is built once and then read back.
// Two runs of this program at once would rewrite each other's scene between writing and reading
// it, so a run holds a lock on the folder until it ends; a second one waits for it.
fs::path scene_dir() {
    static const fs::path dir = [] {
        std::error_code ec;
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        fs::path d = ec ? fs::temp_directory_path() / "skykin-bench-scale"
                        : exe.parent_path() / "scale_scene";
        fs::create_directories(d, ec);
        const int fd = ::open((d / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            std::fprintf(stderr, "bench_scale: %s is in use by another run; waiting for it\n",
                         d.c_str());
            ::flock(fd, LOCK_EX);
        }
        return d;  // the descriptor stays open, and the lock held, until the program ends
    }();
    return dir;
}

// What the floor replays, captured from the world: the rays of a frame, the bodies' poses at
// the ends of that frame, and the agents' paths.
struct Floor {
    struct Ray {
        btVector3 from, to;
    };
    struct Pose {
        btRigidBody* body;
        btTransform before, after;
    };
    struct Walker {
        Vec3 start, pos, target;
        float speed = 0.0f, stop = 0.0f;
        std::vector<dtPolyRef> start_path, path;
    };
    std::vector<Ray> rays;
    std::vector<Pose> poses;
    int walk_step = 0;
    std::vector<Walker> walkers;
};

struct ScaleWorld {
    int n = 0;
    World world{make_registry()};
    PhysicsWorld* physics = nullptr;
    NavSystem* nav = nullptr;
    std::unique_ptr<Floor> floor;

    // The build: writing the scene file, parsing and checking it, making the objects (physics
    // intake and navigation surface included), and the first frame (every set-up hook).
    double generate_s = 0.0, parse_s = 0.0, load_s = 0.0, first_frame_s = 0.0;
    double build_s() const { return generate_s + parse_s + load_s + first_frame_s; }
    NavLoadInfo nav_info;

    explicit ScaleWorld(int enemies, bench::ScaleKind kind = bench::ScaleKind::Hyena,
                        bool huge_pages = true)
        : n(enemies) {
        install_platform_systems(world);
        world.set_huge_pages(huge_pages);
        bench::ScaleSceneSpec layout;
        layout.kind = kind;
        layout.shipped_templates = fs::path(SKYKIN_SOURCE_ASSETS) / "scenes" / "templates";
        layout.enemies = enemies;
        layout.seed = 7;
        const fs::path dir = scene_dir();
        auto t = Clock::now();
        if (!bench::write_scale_scene(layout, dir))
            std::fprintf(stderr, "bench_scale: cannot write %s\n", dir.c_str());
        generate_s = seconds_since(t);
        t = Clock::now();
        world.loader().set_templates_dir(dir / "templates");
        auto desc = world.loader().load_file(dir / "scale.json");
        parse_s = seconds_since(t);
        t = Clock::now();
        world.load_scene_now(desc, -1);
        load_s = seconds_since(t);
        physics = world.system<PhysicsWorld>();
        nav = world.system<NavSystem>();
        nav_info = nav->last_load();
        t = Clock::now();
        world.frame(kFrame);
        first_frame_s = seconds_since(t);
        for (int f = 1; f < kWarmupFrames; ++f) world.frame(kFrame);
    }

    Floor& get_floor() {
        if (!floor) floor = capture();
        return *floor;
    }

private:
    // Runs one more frame. The rays are those of that frame, from the emitters' poses at its end:
    // each scanning emitter along its forward axis, and the strike ray of every enemy within 5 m
    // of the player.
    std::unique_ptr<Floor> capture() {
        auto f = std::make_unique<Floor>();
        auto& bodies = physics->impl().bodies;
        for (const auto& b : bodies)
            if (b->in_world)
                f->poses.push_back(
                    {b->body.get(), b->body->getWorldTransform(), btTransform::getIdentity()});
        world.frame(kFrame);
        for (Floor::Pose& p : f->poses) p.after = p.body->getWorldTransform();
        auto add_ray = [&](const Vec3& origin, const Vec3& dir, float length) {
            const Vec3 d = glm::normalize(dir);
            f->rays.push_back(
                {physics_detail::to_bt(origin), physics_detail::to_bt(origin + d * length)});
        };
        for (Ai_Enemy* e : world.components_of_type<Ai_Enemy>()) {
            if (!e->is_active_and_enabled()) continue;
            if (!e->Enemy_insight)
                for (const ObjRef& r : e->Ray_rotater)
                    if (r)
                        add_ray(r->transform().position(), r->transform().forward(),
                                e->attack_Enemy_dist);
            if (e->distance < 5.0f && e->point)
                add_ray(e->point->transform().position(), e->point->transform().forward(), 40.0f);
        }
        // The same corridors the agents walk: planned from where each agent stands to its
        // destination.
        NavSurface::Impl& im = nav->surface()->impl();
        dtNavMeshQuery& q = *im.query;
        std::vector<dtPolyRef> buf(NavSurface::Impl::kMaxPath);
        for (NavAgent* a : world.components_of_type<NavAgent>()) {
            if (!a->is_active_and_enabled() || !a->has_path() || a->is_stopped()) continue;
            Floor::Walker w;
            const Vec3 from = a->transform().position() - Vec3(0.0f, a->base_offset, 0.0f);
            dtPolyRef s = 0, t = 0;
            q.findNearestPoly(fp(from), NavSurface::Impl::kNearExtents, &im.agent_filter, &s,
                              fp(w.start));
            q.findNearestPoly(fp(a->destination()), NavSurface::Impl::kDestinationExtents,
                              &im.agent_filter, &t, fp(w.target));
            int np = 0;
            if (!s || !t ||
                dtStatusFailed(q.findPath(s, t, fp(w.start), fp(w.target), &im.agent_filter,
                                          buf.data(), &np, static_cast<int>(buf.size()))) ||
                np == 0)
                continue;
            w.start_path.assign(buf.begin(), buf.begin() + np);
            w.path = w.start_path;
            w.pos = w.start;
            w.speed = a->speed;
            w.stop = a->stopping_distance;
            f->walkers.push_back(std::move(w));
        }
        return f;
    }
};

// One world per N for the whole run: the build benchmark makes it, the others reuse it.
std::map<int, std::unique_ptr<ScaleWorld>>& worlds() {
    static std::map<int, std::unique_ptr<ScaleWorld>> w;
    return w;
}

ScaleWorld& scale_world(int n) {
    auto& w = worlds()[n];
    if (!w) w = std::make_unique<ScaleWorld>(n);
    return *w;
}

constexpr int kCreatures = 1000;

// One world per other kind, kCreatures of it, made on first use.
ScaleWorld& creature_world(bench::ScaleKind kind) {
    static std::map<bench::ScaleKind, std::unique_ptr<ScaleWorld>> w;
    auto& p = w[kind];
    if (!p) p = std::make_unique<ScaleWorld>(kCreatures, kind);
    return *p;
}

double median_of(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// What large pages for the heap (World::set_huge_pages) buy: the frame per enemy and the load,
// at 1,000 and 10,000 enemies, with and without. Once a heap is in large pages it stays so, so
// each measure is a fresh process (a fork of this one before it has made any world) that builds
// its two worlds, times a few frames of each, and reports through a pipe; the pairs alternate
// the two settings so that both meet the same load of the machine. Medians of the pairs' ratios.
constexpr int kPagePairs = 3, kPageFrames = 8;

struct PageMeasure {
    double frame_1000 = 0.0, frame_10000 = 0.0, load_10000 = 0.0;  // s (frames: per enemy)
};

bool measure_in_child(bool huge_pages, PageMeasure& out) {
    int fds[2];
    if (::pipe(fds) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) return false;
    if (pid == 0) {
        ::close(fds[0]);
        PageMeasure m;
        auto per_enemy = [](ScaleWorld& w) {
            w.world.frame(kFrame);
            std::vector<double> t;
            for (int f = 0; f < kPageFrames; ++f) {
                const auto t0 = Clock::now();
                w.world.frame(kFrame);
                t.push_back(seconds_since(t0) / w.n);
            }
            std::sort(t.begin(), t.end());
            return t[t.size() / 2];
        };
        {
            ScaleWorld small(1000, bench::ScaleKind::Hyena, huge_pages);
            ScaleWorld large(10000, bench::ScaleKind::Hyena, huge_pages);
            m.load_10000 = large.load_s;
            m.frame_1000 = per_enemy(small);
            m.frame_10000 = per_enemy(large);
        }
        const bool ok = ::write(fds[1], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
        ::_exit(ok ? 0 : 1);
    }
    ::close(fds[1]);
    const bool ok = ::read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ScaleHugePages(benchmark::State& state) {
    std::vector<double> small, large, load, large_on_ns, large_off_ns;
    for (auto _ : state) {
        const auto t = Clock::now();
        for (int r = 0; r < kPagePairs; ++r) {
            PageMeasure on, off;
            // Which goes first alternates too.
            const bool on_first = r % 2 == 0;
            if (!measure_in_child(on_first, on_first ? on : off) ||
                !measure_in_child(!on_first, on_first ? off : on)) {
                state.SkipWithError("a measuring process failed");
                return;
            }
            small.push_back(on.frame_1000 / off.frame_1000);
            large.push_back(on.frame_10000 / off.frame_10000);
            load.push_back(on.load_10000 / off.load_10000);
            large_on_ns.push_back(on.frame_10000 * 1e9);
            large_off_ns.push_back(off.frame_10000 * 1e9);
        }
        state.SetIterationTime(seconds_since(t));
    }
    state.counters["frame_1000_on_off"] = median_of(small);
    state.counters["frame_10000_on_off"] = median_of(large);
    state.counters["load_10000_on_off"] = median_of(load);
    state.counters["per_enemy_10000_on_ns"] = median_of(large_on_ns);
    state.counters["per_enemy_10000_off_ns"] = median_of(large_off_ns);
}
// First, while this process has made no world (a fork copies the process as it is).
BENCHMARK(BM_ScaleHugePages)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ScaleSceneBuild(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScaleWorld* w = nullptr;
    for (auto _ : state) {
        worlds()[n].reset();
        w = &scale_world(n);
        state.SetIterationTime(w->build_s());
    }
    state.counters["generate_s"] = w->generate_s;
    state.counters["parse_s"] = w->parse_s;
    state.counters["load_s"] = w->load_s;
    state.counters["nav_s"] = w->nav_info.seconds;
    state.counters["nav_cached"] = w->nav_info.from_cache ? 1 : 0;
    state.counters["first_frame_s"] = w->first_frame_s;
    state.counters["objects"] = static_cast<double>(w->world.object_count());
}
BENCHMARK(BM_ScaleSceneBuild)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// Runs `body` once per iteration: the benchmark's time is the time of one body.
template <class F>
void timed(benchmark::State& state, F&& body) {
    for (auto _ : state) body();
}

void BM_ScaleFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScaleWorld& w = scale_world(n);
    timed(state, [&] { w.world.frame(kFrame); });
    // What the enemies were doing at the end: patrolling (walking a path), near the player.
    int walking = 0, near = 0;
    for (NavAgent* a : w.world.components_of_type<NavAgent>())
        walking += a->has_path() && !a->is_stopped();
    for (Ai_Enemy* e : w.world.components_of_type<Ai_Enemy>()) near += e->distance <= 10.0f;
    state.counters["walking"] = walking;
    state.counters["near_player"] = near;
}

void BM_CreatureFrame(benchmark::State& state, bench::ScaleKind kind) {
    ScaleWorld& w = creature_world(kind);
    timed(state, [&] { w.world.frame(kFrame); });
    int walking = 0;
    for (NavAgent* a : w.world.components_of_type<NavAgent>())
        walking += a->has_path() && !a->is_stopped();
    state.counters["walking"] = walking;
    state.counters["objects"] = static_cast<double>(w.world.object_count());
}

#define CREATURE_BENCH(name, kind)                                    \
    BENCHMARK_CAPTURE(BM_CreatureFrame, name, bench::ScaleKind::kind) \
        ->UseRealTime()                                               \
        ->Unit(benchmark::kMicrosecond)                               \
        ->Repetitions(5)                                              \
        ->ReportAggregatesOnly(true)

// The floor is stock Bullet: the engine's ray grid beside the tree is not kept up meanwhile (it
// reads every box again when the frames resume).
struct BareBullet {
    explicit BareBullet(ScaleWorld& w) : bp(w.physics->impl().broadphase) {
        bp.set_tracking(false);
    }
    ~BareBullet() { bp.set_tracking(true); }
    physics_detail::GridBroadphase& bp;
};

void cast_rays(ScaleWorld& w, const Floor& f, std::size_t& hits) {
    auto& dynamics = w.physics->impl().dynamics;
    for (const Floor::Ray& r : f.rays) {
        physics_detail::RayCallback cb(r.from, r.to);
        dynamics.rayTest(r.from, r.to, cb);
        if (cb.hit) ++hits;
        benchmark::DoNotOptimize(cb.m_closestHitFraction);
    }
}

// Steps of the floor's walk before it turns back.
constexpr int kWalkSteps = 50;

// Every body walks on by its captured frame's motion, turning back every kWalkSteps steps.
void bare_step(ScaleWorld& w, Floor& f) {
    const int k = ++f.walk_step % (2 * kWalkSteps);
    const float along = static_cast<float>(k <= kWalkSteps ? k : 2 * kWalkSteps - k);
    for (Floor::Pose& p : f.poses) {
        btTransform t = p.after;
        t.setOrigin(p.before.getOrigin() + (p.after.getOrigin() - p.before.getOrigin()) * along);
        p.body->setWorldTransform(t);
    }
    w.physics->impl().dynamics.stepSimulation(kStep, 0, kStep);
}

// NavAgent's per-step Detour calls (corners, move along the surface, corridor merge, height)
// without the engine around them; an arrived walker starts its walk again so the load stays.
void follow_paths(ScaleWorld& w, Floor& f) {
    NavSurface::Impl& im = w.nav->surface()->impl();
    dtNavMeshQuery& q = *im.query;
    const dtQueryFilter* filter = &im.agent_filter;
    for (Floor::Walker& k : f.walkers) {
        float cv[12];
        unsigned char cf[4];
        dtPolyRef cr[4];
        int nc = 0;
        q.findStraightPath(fp(k.pos), fp(k.target), k.path.data(), static_cast<int>(k.path.size()),
                           cv, cf, cr, &nc, 4, 0);
        const Vec3 d(k.target.x - k.pos.x, 0.0f, k.target.z - k.pos.z);
        if (nc < 2 || std::sqrt(d.x * d.x + d.z * d.z) <= k.stop) {
            k.pos = k.start;
            k.path = k.start_path;
            continue;
        }
        Vec3 dir(cv[3] - k.pos.x, 0.0f, cv[5] - k.pos.z);
        const float len = std::sqrt(dir.x * dir.x + dir.z * dir.z);
        if (len <= 0.0f) continue;
        const Vec3 goal = k.pos + dir * (std::min(len, k.speed * kStep) / len);
        dtPolyRef visited[16];
        int nv = 0;
        Vec3 res{};
        if (dtStatusFailed(q.moveAlongSurface(k.path[0], fp(k.pos), fp(goal), filter, fp(res),
                                              visited, &nv, 16)))
            continue;
        const int np = static_cast<int>(k.path.size());
        k.path.resize(static_cast<std::size_t>(np) + static_cast<std::size_t>(nv));
        k.path.resize(static_cast<std::size_t>(
            dtMergeCorridorStartMoved(k.path.data(), np, np + nv, visited, nv)));
        q.getPolyHeight(k.path[0], fp(res), &res.y);
        k.pos = res;
    }
    benchmark::ClobberMemory();
}

void BM_ScaleFloor(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScaleWorld& w = scale_world(n);
    Floor& f = w.get_floor();
    BareBullet bare(w);
    std::size_t hits = 0;
    timed(state, [&] {
        cast_rays(w, f, hits);
        bare_step(w, f);
        follow_paths(w, f);
    });
    state.counters["rays"] = static_cast<double>(f.rays.size());
    state.counters["walkers"] = static_cast<double>(f.walkers.size());
    state.counters["hit_share"] =
        f.rays.empty()
            ? 0.0
            : static_cast<double>(hits) / static_cast<double>(state.iterations() * f.rays.size());
}

// The floor's three parts, for information.
void BM_ScaleFloorRays(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScaleWorld& w = scale_world(n);
    Floor& f = w.get_floor();
    BareBullet bare(w);
    std::size_t hits = 0;
    timed(state, [&] { cast_rays(w, f, hits); });
}

void BM_ScaleFloorStep(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScaleWorld& w = scale_world(n);
    Floor& f = w.get_floor();
    BareBullet bare(w);
    timed(state, [&] { bare_step(w, f); });
}

void BM_ScaleFloorNav(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    ScaleWorld& w = scale_world(n);
    Floor& f = w.get_floor();
    BareBullet bare(w);
    timed(state, [&] { follow_paths(w, f); });
}

// The cost per enemy at 10,000 against 1,000 once more, from rounds that alternate the sizes:
// each round times a few frames of the 1,000-enemy world, then of the 10,000-enemy world, each
// after untimed frames that bring its world back into the caches (as in a run of its own
// frames). The load of a shared machine drifts over seconds, so two benchmarks run one after the
// other may meet different loads (the same binary gave 1.00 and 1.95 for the ratio of their
// medians in two short runs a minute apart); both halves of a round meet the same one. The
// target's row is the median of the rounds' ratios.
constexpr int kRounds = 15;
constexpr double kPerEnemyTarget = 1.5;
constexpr int kRoundFramesSmall = 10, kRoundFramesLarge = 2;

void BM_ScaleRounds(benchmark::State& state) {
    ScaleWorld& small = scale_world(1000);
    ScaleWorld& large = scale_world(10000);
    // Seconds per enemy per frame over `frames` frames, after two untimed ones (the first after
    // the other world's frames costs up to a fifth more at 1,000; the second is as any other).
    auto per_enemy = [](ScaleWorld& w, int frames) {
        w.world.frame(kFrame);
        w.world.frame(kFrame);
        const auto t = Clock::now();
        for (int f = 0; f < frames; ++f) w.world.frame(kFrame);
        return seconds_since(t) / frames / w.n;
    };
    std::vector<double> small_ns, large_ns, ratios;
    for (auto _ : state) {
        const auto t = Clock::now();
        for (int r = 0; r < kRounds; ++r) {
            const double a = per_enemy(small, kRoundFramesSmall);
            const double b = per_enemy(large, kRoundFramesLarge);
            small_ns.push_back(a * 1e9);
            large_ns.push_back(b * 1e9);
            ratios.push_back(b / a);
        }
        state.SetIterationTime(seconds_since(t));
    }
    state.counters["per_enemy_1000_ns"] = median_of(small_ns);
    state.counters["per_enemy_10000_ns"] = median_of(large_ns);
    state.counters["ratio"] = median_of(ratios);
}
BENCHMARK(BM_ScaleRounds)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

#define SCALE_BENCH(fn)                 \
    BENCHMARK(fn)                       \
        ->Arg(100)                      \
        ->Arg(1000)                     \
        ->Arg(10000)                    \
        ->UseRealTime()                 \
        ->Unit(benchmark::kMicrosecond) \
        ->Repetitions(5)                \
        ->ReportAggregatesOnly(true)

SCALE_BENCH(BM_ScaleFrame);
SCALE_BENCH(BM_ScaleFloor);
SCALE_BENCH(BM_ScaleFloorRays);
SCALE_BENCH(BM_ScaleFloorStep);
SCALE_BENCH(BM_ScaleFloorNav);
CREATURE_BENCH(partner, Partner);
CREATURE_BENCH(clan_ally, ClanAlly);
CREATURE_BENCH(roaming_enemy, RoamingEnemy);

// The ratio reporter, with a per-enemy row derived from each frame median, and at the end what
// the engine and the game add per enemy above the floor (frame median - floor median, over N), or
// save below it.
class ScaleReporter final : public bench::RatioReporter {
public:
    using RatioReporter::RatioReporter;

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> all = runs;
        for (const Run& r : runs) {
            const std::string& fn = r.run_name.function_name;
            if (fn == "BM_ScaleRounds" && r.counters.count("ratio"))
                rounds_ratio_ = r.counters.at("ratio").value;
            if (fn == "BM_ScaleHugePages")
                for (const auto& [name, c] : r.counters) pages_[name] = c.value;
            if (fn.rfind("BM_CreatureFrame/", 0) == 0 &&
                ((r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") ||
                 (r.run_type == Run::RT_Iteration && r.repetitions <= 1)))
                creature_us_[fn.substr(17)] =
                    1e6 * r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            const bool frame = r.run_name.function_name == "BM_ScaleFrame";
            if ((!frame && r.run_name.function_name != "BM_ScaleFloor") || r.run_name.args.empty())
                continue;
            if (!(r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") &&
                !(r.run_type == Run::RT_Iteration && r.repetitions <= 1))
                continue;
            const int n = std::stoi(r.run_name.args);
            const double us =
                1e6 * r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
            (frame ? frame_us_ : floor_us_)[n] = us;
            if (!frame) continue;
            Run p = r;
            p.run_name.function_name = "BM_ScaleFramePerEnemy";
            p.real_accumulated_time /= n;
            p.cpu_accumulated_time /= n;
            p.time_unit = benchmark::kNanosecond;
            p.counters.clear();
            all.push_back(p);
        }
        RatioReporter::ReportRuns(all);
    }

    void Finalize() override {
        RatioReporter::Finalize();
        if (rounds_ratio_ > 0.0)
            print_ratio("frame per enemy at 10,000", "at 1,000, in rounds alternating the two",
                        rounds_ratio_, kPerEnemyTarget);
        // For information: what large pages change (below 1 pays); the app turns them on where
        // this shows they pay.
        if (pages_.count("frame_10000_on_off")) {
            print_ratio("frame per enemy at 1,000 with large pages", "without",
                        pages_["frame_1000_on_off"], 0.0);
            print_ratio("frame per enemy at 10,000 with large pages", "without",
                        pages_["frame_10000_on_off"], 0.0);
            print_ratio("load of 10,000 enemies with large pages", "without",
                        pages_["load_10000_on_off"], 0.0);
        }
        for (const auto& [n, frame] : frame_us_) {
            auto f = floor_us_.find(n);
            if (f == floor_us_.end() || frame <= 0.0) continue;
            // The engine's rays cost less than bare Bullet's, so the frame may sit below it.
            const double extra = frame - f->second;
            std::printf("%s the floor at %d enemies: %.2f us per enemy (%.0f %% of the frame)\n",
                        extra >= 0.0 ? "above" : "below", n, std::abs(extra) / n,
                        100.0 * std::abs(extra) / frame);
        }
        // Per creature of each kind at 1,000 of them, the hyena's from its own scale frame.
        if (auto h = frame_us_.find(kCreatures); h != frame_us_.end())
            std::printf("per creature per frame at 1,000: hyena %.2f us\n", h->second / kCreatures);
        for (const auto& [kind, us] : creature_us_)
            std::printf("per creature per frame at 1,000: %s %.2f us\n", kind.c_str(),
                        us / kCreatures);
    }

private:
    double rounds_ratio_ = 0.0;
    std::map<std::string, double> pages_;
    std::map<int, double> frame_us_, floor_us_;
    std::map<std::string, double> creature_us_;
};

}  // namespace
}  // namespace sk

int main(int argc, char** argv) {
    const bool all =
        sk::bench::runs_everything(argc, argv);  // before Initialize takes the flags out
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    sk::ScaleReporter reporter(
        {{"frame of 1,000 enemies", "BM_ScaleFrame/1000", "floor (bare rays, step, path follow)",
          "BM_ScaleFloor/1000", 1.2},
         // The target's row is the rounds' (BM_ScaleRounds); this one is for information.
         {"frame per enemy at 10,000", "BM_ScaleFramePerEnemy/10000",
          "at 1,000, benchmarks run one after the other", "BM_ScaleFramePerEnemy/1000", 0.0},
         {"frame of 100 enemies", "BM_ScaleFrame/100", "floor", "BM_ScaleFloor/100", 0.0},
         {"frame of 10,000 enemies", "BM_ScaleFrame/10000", "floor", "BM_ScaleFloor/10000", 0.0},
         {"floor at 10,000 enemies", "BM_ScaleFloor/10000", "at 1,000 (x10 is linear)",
          "BM_ScaleFloor/1000", 0.0}});
    reporter.set_runs_everything(all);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The worlds go before the program's statics do.
    sk::worlds().clear();
    return reporter.exit_status();
}
