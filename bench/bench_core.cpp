// Engine core costs, each against a baseline measured in the same run:
//  - a delayed call (schedule + dispatch) with 100 vs 100,000 calls pending;
//  - a frame of 10,000 components with an empty per-frame hook vs a plain loop of virtual calls.
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <memory>
#include <vector>

#include "app/AppRegistry.h"
#include "platform/core/World.h"

namespace sk {
namespace {

class Ticker : public Component {
public:
    int ticks = 0;
    void tick() { ++ticks; }
};

// One call scheduled and one dispatched per iteration, with `pending` calls always waiting.
void BM_DelayedCall(benchmark::State& state) {
    const auto pending = static_cast<int>(state.range(0));
    World world(make_registry());
    auto* t = world.create_object("t")->add_component<Ticker>();
    // The backlog waits far in the future, made with a handful of distinct delays as the game
    // makes them (2 s, 3 s, 5 s, 15 s ...), and made over time so due times spread out.
    for (int i = 0; i < pending; ++i)
        world.scheduler().call(t, static_cast<void (Component::*)()>(&Ticker::tick), i * 1e-6,
                               1000.0 + (i % 8));
    double clock = 0.0;
    for (auto _ : state) {
        world.scheduler().call(t, static_cast<void (Component::*)()>(&Ticker::tick), clock, 0.0);
        world.scheduler().run_due(clock, 0, true, world);
        clock += 1e-9;
    }
    state.counters["pending"] = static_cast<double>(world.scheduler().live_calls());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DelayedCall)->Arg(100)->Arg(100000)->Repetitions(5)->ReportAggregatesOnly(true);

// The player's pattern: one call per frame, 2 s delay, about 120 pending at 60 frames per second.
void BM_PlayerCallsPerFrame(benchmark::State& state) {
    World world(make_registry());
    auto* t = world.create_object("t")->add_component<Ticker>();
    for (auto _ : state) {
        t->invoke(&Ticker::tick, 2.0);
        world.frame(1.0 / 60.0);
    }
    state.counters["pending"] = static_cast<double>(world.scheduler().live_calls());
}
BENCHMARK(BM_PlayerCallsPerFrame);

// An empty hook the optimiser cannot remove, in the engine's loop and in the baseline alike.
class Empty : public Component {
public:
    __attribute__((noinline)) void update() override { asm volatile(""); }
};

constexpr int kComponents = 10000;

void BM_FrameOfEmptyUpdates(benchmark::State& state) {
    World world(make_registry());
    for (int i = 0; i < kComponents; ++i) world.create_object("o")->add_component<Empty>();
    world.frame(1.0 / 60.0);
    for (auto _ : state) world.frame(1.0 / 60.0);
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_FrameOfEmptyUpdates)->Repetitions(5)->ReportAggregatesOnly(true);

// Baseline: one virtual call on each of the same components, in a plain loop.
void BM_PlainVirtualLoop(benchmark::State& state) {
    World world(make_registry());
    std::vector<Component*> raw;
    for (int i = 0; i < kComponents; ++i)
        raw.push_back(world.create_object("o")->add_component<Empty>());
    benchmark::DoNotOptimize(raw.data());
    for (auto _ : state) {
        for (Component* c : raw) {
            benchmark::DoNotOptimize(c);
            c->update();
        }
        benchmark::ClobberMemory();
    }
    state.counters["components"] = static_cast<double>(raw.size());
    state.SetItemsProcessed(state.iterations() * kComponents);
}
BENCHMARK(BM_PlainVirtualLoop)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
}  // namespace sk

int main(int argc, char** argv) {
    return sk::bench::run_with_ratios(argc, argv,
                                      {{"delayed call, 100,000 pending", "BM_DelayedCall/100000",
                                        "100 pending", "BM_DelayedCall/100", 2.0},
                                       {"frame of 10,000 empty updates", "BM_FrameOfEmptyUpdates",
                                        "plain virtual loop", "BM_PlainVirtualLoop", 1.5}});
}
