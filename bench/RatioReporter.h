#pragma once
// Benchmarks report a target as the ratio of two medians measured in the same run: the console
// table as usual, then one line per ratio ("ratio: a / b = 1.12 (target <= 1.50)").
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
        : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular), ratios_(std::move(ratios)) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs) {
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            const bool single = r.run_type == Run::RT_Iteration && r.repetitions <= 1;
            // Names without the aggregate suffix, arguments kept: "BM_DelayedCall/100".
            if (median || single) medians_[r.run_name.function_name + args_of(r)] = r.GetAdjustedRealTime();
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const Ratio& q : ratios_) {
            auto a = medians_.find(q.name);
            auto b = medians_.find(q.base_name);
            if (a == medians_.end() || b == medians_.end() || b->second <= 0.0) continue;
            print_ratio(q.what, q.base, a->second / b->second, q.target);
        }
    }

    // One ratio line; a target of 0 shows the ratio for information only.
    static void print_ratio(const std::string& what, const std::string& base, double r, double target) {
        if (target > 0.0)
            std::printf("ratio: %s / %s = %.2f (target <= %.2f%s)\n", what.c_str(), base.c_str(), r, target,
                        r <= target ? "" : ", MISSED");
        else
            std::printf("ratio: %s / %s = %.2f\n", what.c_str(), base.c_str(), r);
    }

private:
    static std::string args_of(const Run& r) { return r.run_name.args.empty() ? "" : "/" + r.run_name.args; }
    std::vector<Ratio> ratios_;
    std::map<std::string, double> medians_;
};

// main() of a benchmark program that ends with its ratios.
inline int run_with_ratios(int argc, char** argv, std::vector<Ratio> ratios) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter(std::move(ratios));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace sk::bench
