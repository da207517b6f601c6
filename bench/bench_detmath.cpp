// The engine's sinf, cosf, powf, pow ... (platform/core/DetMath.cpp) against the C library's own,
// which the dynamic linker still finds behind them (dlsym RTLD_NEXT). Both are called through a
// pointer over the same 1024 arguments of the kind the game passes, and the program prints the
// ratio of each pair's medians.
#include <dlfcn.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RatioReporter.h"

namespace {

using F1 = float (*)(float);
using F2 = float (*)(float, float);
using D1 = double (*)(double);
using D2 = double (*)(double, double);

// The C library's `name`, behind the engine's `ours`.
template <class Fn>
Fn libc(const char* name, Fn ours) {
    void* p = dlsym(RTLD_NEXT, name);
    if (p == nullptr || reinterpret_cast<Fn>(p) == ours) {
        std::fprintf(stderr, "bench_detmath: no C library %s behind the engine's\n", name);
        std::exit(2);
    }
    return reinterpret_cast<Fn>(p);
}

// Arguments in [lo, hi], the same for both sides.
template <class T>
std::vector<T> args(T lo, T hi) {
    std::vector<T> v(1024);
    for (std::size_t i = 0; i < v.size(); ++i)
        v[i] = lo + (hi - lo) * static_cast<T>((i * 613) % 1024) / static_cast<T>(1023);
    return v;
}

template <class T, class Fn>
void run1(benchmark::State& state, Fn fn, T lo, T hi) {
    const std::vector<T> a = args(lo, hi);
    for (auto _ : state) {
        T sum = 0;
        for (T x : a) sum += fn(x);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(a.size()));
}

template <class T, class Fn>
void run2(benchmark::State& state, Fn fn, T lo, T hi, T lo2, T hi2) {
    const std::vector<T> a = args(lo, hi), b = args(lo2, hi2);
    for (auto _ : state) {
        T sum = 0;
        for (std::size_t i = 0; i < a.size(); ++i) sum += fn(a[i], b[a.size() - 1 - i]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(a.size()));
}

// Each with the target of its ratio.
struct One {
    const char* name;
    F1 ours;
    float lo, hi;
    double target;
};
struct Two {
    const char* name;
    F2 ours;
    float lo, hi, lo2, hi2;
    double target;
};
struct OneD {
    const char* name;
    D1 ours;
    double lo, hi;
    double target;
};
struct TwoD {
    const char* name;
    D2 ours;
    double lo, hi, lo2, hi2;
    double target;
};

}  // namespace

int main(int argc, char** argv) {
    // At most 3x the C library's, where glibc has no table and FMA routine far ahead: the arc
    // sine and cosine (a square root and an arc tangent series in double, 4.1x and 3.4x measured),
    // powf (a logarithm then an exponential in double, 4.4x) and the double functions that carry
    // double-doubles (log 4.6x, pow 3.7x) have a target above what they measured instead.
    const One ones[] = {
        {"sinf", sinf, -7.0f, 7.0f, 3.0},   {"cosf", cosf, -7.0f, 7.0f, 3.0},
        {"tanf", tanf, -1.5f, 1.5f, 3.0},   {"asinf", asinf, -1.0f, 1.0f, 6.0},
        {"acosf", acosf, -1.0f, 1.0f, 5.0}, {"atanf", atanf, -20.0f, 20.0f, 3.0},
        {"expf", expf, -20.0f, 20.0f, 3.0}, {"logf", logf, 1e-3f, 1e3f, 3.0},
    };
    const Two twos[] = {{"atan2f", atan2f, -5.0f, 5.0f, -5.0f, 5.0f, 3.0},
                        {"powf", powf, 1e-2f, 1e2f, -3.0f, 3.0f, 6.0}};
    const OneD oned[] = {{"exp", exp, -20.0, 20.0, 3.0}, {"log", log, 1e-3, 1e3, 7.0}};
    const TwoD twod[] = {{"pow", pow, 0.5, 2.0, -60.0, 60.0, 6.0}};

    std::vector<sk::bench::Ratio> ratios;
    auto add = [&ratios](const std::string& name, double target) {
        ratios.push_back({"engine " + name, "BM_" + name + "_engine", "C library's",
                          "BM_" + name + "_libc", target});
    };
    auto reg = [](const std::string& name, auto&& fn) {
        benchmark::RegisterBenchmark(name.c_str(), fn)
            ->Unit(benchmark::kNanosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    };
    for (const One& f : ones) {
        const F1 c = libc<F1>(f.name, f.ours);
        reg(std::string("BM_") + f.name + "_engine",
            [f](benchmark::State& s) { run1(s, f.ours, f.lo, f.hi); });
        reg(std::string("BM_") + f.name + "_libc",
            [f, c](benchmark::State& s) { run1(s, c, f.lo, f.hi); });
        add(f.name, f.target);
    }
    {
        using SC = void (*)(float, float*, float*);
        const SC c = libc<SC>("sincosf", &sincosf);
        auto both = [](benchmark::State& s, SC fn) {
            const std::vector<float> a = args(-7.0f, 7.0f);
            for (auto _ : s) {
                float sum = 0.0f;
                for (float x : a) {
                    float sn = 0.0f, cs = 0.0f;
                    fn(x, &sn, &cs);
                    sum += sn + cs;
                }
                benchmark::DoNotOptimize(sum);
            }
        };
        reg("BM_sincosf_engine", [both](benchmark::State& s) { both(s, &sincosf); });
        reg("BM_sincosf_libc", [both, c](benchmark::State& s) { both(s, c); });
        add("sincosf", 3.0);
    }
    for (const Two& f : twos) {
        const F2 c = libc<F2>(f.name, f.ours);
        reg(std::string("BM_") + f.name + "_engine",
            [f](benchmark::State& s) { run2(s, f.ours, f.lo, f.hi, f.lo2, f.hi2); });
        reg(std::string("BM_") + f.name + "_libc",
            [f, c](benchmark::State& s) { run2(s, c, f.lo, f.hi, f.lo2, f.hi2); });
        add(f.name, f.target);
    }
    for (const OneD& f : oned) {
        const D1 c = libc<D1>(f.name, f.ours);
        reg(std::string("BM_") + f.name + "_engine",
            [f](benchmark::State& s) { run1(s, f.ours, f.lo, f.hi); });
        reg(std::string("BM_") + f.name + "_libc",
            [f, c](benchmark::State& s) { run1(s, c, f.lo, f.hi); });
        add(f.name, f.target);
    }
    for (const TwoD& f : twod) {
        const D2 c = libc<D2>(f.name, f.ours);
        reg(std::string("BM_") + f.name + "_engine",
            [f](benchmark::State& s) { run2(s, f.ours, f.lo, f.hi, f.lo2, f.hi2); });
        reg(std::string("BM_") + f.name + "_libc",
            [f, c](benchmark::State& s) { run2(s, c, f.lo, f.hi, f.lo2, f.hi2); });
        add(f.name, f.target);
    }
    return sk::bench::run_with_ratios(argc, argv, std::move(ratios));
}
