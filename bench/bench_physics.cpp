// Physics costs, against baselines measured in the same run:
//  - a ray cast through PhysicsWorld::raycast (normalising, picking the collider, filling the
//    hit) vs Bullet's rayTest with the same callback (triggers, disabled colliders and colliders
//    holding the origin skipped) on the same world and the same rays;
//  - for information, one fixed step of a scene with resting and falling bodies and triggers;
//  - removing a body among N (its object destroyed, a new one spawned in its place, so N stays):
//    the cost per removal, a frame with 100 of them less a frame with none, at 1,000 and 10,000
//    bodies; the ratio of the two is 1 when a removal does not depend on how many bodies there are.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <chrono>
#include <cmath>
#include <deque>
#include <random>
#include <string>
#include <vector>

#include "app/AppRegistry.h"
#include "platform/Types.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/detail/PhysicsImpl.h"

namespace sk {
namespace {

// A 128 m terrain, 300 static boxes, 40 triggers and 60 bodies of two colliders each, about
// what a large level holds.
Json make_scene(int seed) {
    std::mt19937 rng(static_cast<std::uint32_t>(seed));
    std::uniform_real_distribution<float> u(-60.0f, 60.0f), s(0.5f, 4.0f), a(0.0f, 360.0f);
    Json objects = Json::array();
    Json heights = Json::array();
    for (int r = 0; r < 65; ++r) {
        Json row = Json::array();
        for (int c = 0; c < 65; ++c)
            row.push_back(std::sin(0.2f * static_cast<float>(r)) *
                          std::cos(0.15f * static_cast<float>(c)) * 2.0f);
        heights.push_back(row);
    }
    objects.push_back(
        {{"id", "land"},
         {"position", {-64, -1, -64}},
         {"components", {{{"type", "TerrainCollider"}, {"cell_size", 2}, {"heights", heights}}}}});
    for (int i = 0; i < 300; ++i)
        objects.push_back(
            {{"position", {u(rng), s(rng), u(rng)}},
             {"rotation", {0, a(rng), 0}},
             {"components", {{{"type", "BoxCollider"}, {"size", {s(rng), s(rng), s(rng)}}}}}});
    for (int i = 0; i < 40; ++i)
        objects.push_back(
            {{"position", {u(rng), 1, u(rng)}},
             {"components",
              {{{"type", "SphereCollider"}, {"radius", s(rng)}, {"is_trigger", true}}}}});
    for (int i = 0; i < 60; ++i)
        objects.push_back(
            {{"position", {u(rng), 8 + s(rng), u(rng)}},
             {"components",
              {{{"type", "Rigidbody"}},
               {{"type", "CapsuleCollider"}, {"radius", 0.4}, {"height", 1.6}}}},
             {"children",
              {{{"position", {0, 1.2, 0.3}},
                {"components", {{{"type", "BoxCollider"}, {"size", {0.5, 0.5, 0.8}}}}}}}}});
    return {{"objects", objects}};
}

struct Bench {
    World world{make_registry()};
    PhysicsWorld* physics = nullptr;
    struct Ray {
        Vec3 origin, dir;
        float max;
        btVector3 from, to;
    };
    std::vector<Ray> rays;

    Bench() {
        install_platform_systems(world);
        world.load_scene_now(world.loader().load_json(make_scene(7), "<bench>"), -1);
        physics = world.system<PhysicsWorld>();
        for (int i = 0; i < 60; ++i) world.frame(1.0 / 60.0);  // bodies falling, contacts running
        std::mt19937 rng(11);
        std::uniform_real_distribution<float> u(-60.0f, 60.0f), h(0.5f, 6.0f), d(-1.0f, 1.0f),
            len(5.0f, 60.0f);
        for (int i = 0; i < 1024; ++i) {
            Ray r;
            r.origin = {u(rng), h(rng), u(rng)};
            r.dir = {d(rng), d(rng) * 0.5f - 0.2f, d(rng)};  // some down, most across, unnormalised
            r.max = len(rng);
            r.from = physics_detail::to_bt(r.origin);
            r.to = physics_detail::to_bt(r.origin + glm::normalize(r.dir) * r.max);
            rays.push_back(r);
        }
        physics->sync_transforms();
    }
};

Bench& bench() {
    static Bench b;  // one world for both ray benchmarks: the same rays on the same colliders
    return b;
}

void BM_RaycastApi(benchmark::State& state) {
    Bench& b = bench();
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const auto& r : b.rays) {
            RaycastHit hit;
            if (b.physics->raycast(r.origin, r.dir, r.max, hit)) ++hits;
            benchmark::DoNotOptimize(hit.distance);
        }
    }
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * b.rays.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * b.rays.size()));
}
BENCHMARK(BM_RaycastApi)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_RaycastBullet(benchmark::State& state) {
    Bench& b = bench();
    std::size_t hits = 0;
    for (auto _ : state) {
        for (const auto& r : b.rays) {
            physics_detail::RayCallback cb(r.from, r.to);
            b.physics->impl().dynamics.rayTest(r.from, r.to, cb);
            if (cb.hit) ++hits;
            benchmark::DoNotOptimize(cb.m_closestHitFraction);
        }
    }
    state.counters["hit_share"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * b.rays.size());
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * b.rays.size()));
}
BENCHMARK(BM_RaycastBullet)->Repetitions(5)->ReportAggregatesOnly(true);

// For information: the physics part of a frame (sync, one step, write-back, contacts).
void BM_FixedStep(benchmark::State& state) {
    World world{make_registry()};
    install_platform_systems(world);
    world.load_scene_now(world.loader().load_json(make_scene(3), "<bench>"), -1);
    auto* physics = world.system<PhysicsWorld>();
    for (int i = 0; i < 10; ++i) world.frame(1.0 / 50.0);
    for (auto _ : state) physics->fixed_step(0.02f);
    state.counters["contacts"] = static_cast<double>(physics->contact_count());
}
BENCHMARK(BM_FixedStep)->Unit(benchmark::kMicrosecond);

// N kinematic capsules with a trigger rider each, 4 m apart on a square, nothing else: what a
// removal costs in the engine's lists (Bullet's own removal is in the figure too).
Json churn_scene(int n) {
    Json objects = Json::array();
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (int i = 0; i < n; ++i)
        objects.push_back(
            {{"template", "crate"}, {"position", {4 * (i % side), 0, 4 * (i / side)}}});
    Json crate = {
        {"id", "crate"},
        {"components",
         {{{"type", "Rigidbody"}, {"is_kinematic", true}, {"use_gravity", false}},
          {{"type", "CapsuleCollider"}, {"radius", 0.5}, {"height", 2}}}},
        {"children",
         {{{"id", "rider"},
           {"components", {{{"type", "SphereCollider"}, {"radius", 1}, {"is_trigger", true}}}}}}}};
    return {{"templates", {crate}}, {"objects", objects}};
}

void BM_RemoveBody(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    constexpr int kPerFrame = 100;
    const int n = static_cast<int>(state.range(0));
    World world{make_registry()};
    install_platform_systems(world);
    world.load_scene_now(world.loader().load_json(churn_scene(n), "<bench>"), -1);
    std::deque<GameObject*> live;
    for (GameObject* o : world.objects())
        if (!o->parent()) live.push_back(o);
    const TemplateRef crate = world.scene()->templates.at("crate");
    for (int i = 0; i < 3; ++i) world.frame(0.02);
    int next = 0;
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    for (auto _ : state) {
        auto t = Clock::now();
        world.frame(0.02);
        const double still = std::chrono::duration<double>(Clock::now() - t).count();
        t = Clock::now();
        for (int k = 0; k < kPerFrame; ++k) {
            world.destroy(live.front());
            live.pop_front();
            const int i = next++ % n;
            live.push_back(
                world.spawn(crate, Vec3(4 * (i % side), 0, 4 * (i / side) + 2), Quat(1, 0, 0, 0)));
        }
        world.frame(0.02);
        const double churn = std::chrono::duration<double>(Clock::now() - t).count();
        state.SetIterationTime(std::max(0.0, churn - still) / kPerFrame);
    }
}
BENCHMARK(BM_RemoveBody)
    ->Arg(1000)
    ->Arg(10000)
    ->UseManualTime()
    ->Iterations(10)  // each is two whole frames: the manual time alone would ask for thousands
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sk

int main(int argc, char** argv) {
    return sk::bench::run_with_ratios(argc, argv,
                                      {{"ray cast through PhysicsWorld", "BM_RaycastApi",
                                        "Bullet rayTest, same callback", "BM_RaycastBullet", 1.25},
                                       {"removing a body among 10,000", "BM_RemoveBody/10000",
                                        "among 1,000", "BM_RemoveBody/1000", 0.0}});
}
