#pragma once
// Benchmarks report a target as the ratio of two medians measured in the same run: the console
// table as usual, then one line per ratio ("ratio: a / b = 1.12 (target <= 1.50)"). A target
// that is missed is marked MISSED and makes the program exit with status 1 (after every
// benchmark ran), so `make bench` and CI fail on it.
//
// The ratio is of wall-clock medians. On a shared machine a benchmark can spend half its wall
// time waiting for a core (CPU time a third below real time was seen at 100 agents), and the
// numerator and the denominator run seconds apart under different loads. So a target missed on
// wall time is judged again on the CPU-time medians of the same repetitions: single-threaded
// code that does not block spends its CPU time only on the work, so a slower engine misses on
// both, while a busy neighbour only stretches the wall clock. Manually timed benchmarks (their
// CPU time counts more than the timed part) are judged on wall time alone; targets that need
// more than this alternate their two sides in rounds (bench_scale's BM_ScaleRounds).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace sk::bench {

struct Ratio {
    std::string what;       // "frame of 10,000 empty updates"
    std::string name;       // benchmark whose median is the numerator ("BM_Frame/1000")
    std::string base;       // "plain virtual loop"
    std::string base_name;  // benchmark whose median is the denominator
    double target = 0.0;    // upper bound, 0 for none (shown for information only)
};

class RatioReporter : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(std::vector<Ratio> ratios)
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular),
          ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            // Names without the aggregate suffix, arguments kept: "BM_DelayedCall/100".
            if (median || single)
                medians_[r.run_name.function_name + args_of(r)] = {
                    r.GetAdjustedRealTime(), r.GetAdjustedCPUTime(),
                    r.run_name.time_type == "manual_time"};
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& q : ratios_) {
            auto a = medians_.find(q.name);
            auto b = medians_.find(q.base_name);
            if (a == medians_.end() || b == medians_.end() || b->second.real <= 0.0) {
                if (q.target > 0.0 && filter_all_) missing_ratio(q);
                continue;
            }
            const double r = a->second.real / b->second.real;
            const bool cpu_comparable =
                !a->second.manual && !b->second.manual && b->second.cpu > 0.0;
            if (q.target > 0.0 && !(r <= q.target) && cpu_comparable) {
                const double c = a->second.cpu / b->second.cpu;
                if (c <= q.target) {
                    std::printf(
                        "ratio: %s / %s = %.2f (target <= %.2f), on CPU time %.2f: met (the wall "
                        "clock "
                        "waited for a core)\n",
                        q.what.c_str(), q.base.c_str(), r, q.target, c);
                    continue;
                }
            }
            print_ratio(q.what, q.base, r, q.target);
        }
    }

    // One ratio line; a target of 0 shows the ratio for information only. A missed target counts.
    void print_ratio(const std::string& what, const std::string& base, double r, double target) {
        if (target > 0.0) {
            std::printf("ratio: %s / %s = %.2f (target <= %.2f%s)\n", what.c_str(), base.c_str(), r,
                        target, r <= target ? "" : ", MISSED");
            if (!(r <= target)) ++missed_;
        } else {
            std::printf("ratio: %s / %s = %.2f\n", what.c_str(), base.c_str(), r);
        }
    }
    // A target whose benchmarks did not both report is missed too: a renamed benchmark must not
    // turn its target into a silent pass.
    void missing_ratio(const Ratio& q) {
        std::printf("ratio: %s / %s: no median for %s or %s (target <= %.2f, MISSED)\n",
                    q.what.c_str(), q.base.c_str(), q.name.c_str(), q.base_name.c_str(), q.target);
        ++missed_;
    }
    int missed() const { return missed_; }
    // False when --benchmark_filter picked some benchmarks only: a target whose benchmarks did
    // not run is then not counted as missed.
    void set_runs_everything(bool all) { filter_all_ = all; }
    // The program's exit status: 1 when a target was missed, with one closing line saying so.
    int exit_status() const {
        if (missed_ == 0) return 0;
        std::printf("bench: %d target%s MISSED\n", missed_, missed_ == 1 ? "" : "s");
        std::fflush(stdout);
        return 1;
    }

private:
    static std::string args_of(const Run& r) {
        return r.run_name.args.empty() ? "" : "/" + r.run_name.args;
    }
    std::vector<Ratio> ratios_;
    struct Median {
        double real = 0.0, cpu = 0.0;
        bool manual = false;
    };
    std::map<std::string, Median> medians_;
    int missed_ = 0;
    bool filter_all_ = true;
};

// Whether the command line leaves every benchmark in (no --benchmark_filter, or one for all).
inline bool runs_everything(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--benchmark_filter=", 0) == 0) {
            const std::string f = a.substr(19);
            if (!f.empty() && f != "." && f != ".*" && f != "all") return false;
        }
    }
    return true;
}

// main() of a benchmark program that ends with its ratios.
inline int run_with_ratios(int argc, char** argv, std::vector<Ratio> ratios) {
    const bool all = runs_everything(argc, argv);  // before Initialize takes the flags out
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(ratios));
    reporter.set_runs_everything(all);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.exit_status();
}

}  // namespace sk::bench
