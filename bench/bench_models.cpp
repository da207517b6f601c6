// Loading the game's glTF models (assets/models/*.glb, or $SKYKIN_ASSETS/models): every file
// checked and converted, against reading the same files' bytes. Target: all of them in under
// 0.5 s, printed from the median; the ratio to the bare reads is for information.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "RatioReporter.h"
#include "platform/core/Scene.h"
#include "platform/model/GltfLoader.h"
#include "platform/model/ModelPose.h"

namespace {

namespace fs = std::filesystem;

std::vector<fs::path> model_files() {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(sk::assets_root() / "models", ec))
        if (e.path().extension() == ".glb") files.push_back(e.path());
    return files;
}

void BM_ReadModelBytes(benchmark::State& state) {
    const auto files = model_files();
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const fs::path& f : files) {
            std::ifstream in(f, std::ios::binary);
            std::vector<char> b((std::istreambuf_iterator<char>(in)),
                                std::istreambuf_iterator<char>());
            bytes += b.size();
        }
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["files"] = static_cast<double>(files.size());
}

void BM_LoadAllModels(benchmark::State& state) {
    const auto files = model_files();
    const sk::GltfLoader loader;
    std::size_t vertices = 0;
    for (auto _ : state) {
        vertices = 0;
        for (const fs::path& f : files) vertices += loader.load_file(f).vertices.size();
        benchmark::DoNotOptimize(vertices);
    }
    state.counters["vertices"] = static_cast<double>(vertices);
}

// One frame's poses of every animated model: a clip sampled, blended with another, the palette.
void BM_PoseAllModels(benchmark::State& state) {
    std::vector<sk::GltfModel> models;
    for (const fs::path& f : model_files()) {
        sk::GltfModel m = sk::GltfLoader().load_file(f);
        if (m.animated()) models.push_back(std::move(m));
    }
    sk::ModelPose a, b;
    std::vector<glm::mat4> palette;
    float t = 0.0f;
    for (auto _ : state) {
        for (const sk::GltfModel& m : models) {
            sk::sample_clip(m, 0, t, true, a);
            sk::sample_clip(m, static_cast<int>(m.clips.size()) - 1, t, true, b);
            sk::blend_poses(a, b, 0.5f, a);
            sk::joint_palette(m, a, palette);
        }
        t += 1.0f / 60.0f;
        benchmark::DoNotOptimize(palette.data());
    }
    state.counters["models"] = static_cast<double>(models.size());
}

// The absolute target: whole passes over the files, each with a new loader (it keeps nothing
// between files, as the game meets them). The first pass is shown; the target is judged on the
// median of the passes, since one pass on a shared machine can meet a burst of someone else's
// load. True when it was met.
bool report_load_target(const std::vector<fs::path>& files) {
    constexpr int kPasses = 5;
    std::vector<double> passes;
    for (int p = 0; p < kPasses; ++p) {
        const auto start = std::chrono::steady_clock::now();
        for (const fs::path& f : files) sk::GltfLoader().load_file(f);
        passes.push_back(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double first = passes.front();
    std::sort(passes.begin(), passes.end());
    const double median = passes[kPasses / 2];
    const bool met = median < 0.5;
    std::printf(
        "models: %zu files loaded in %.3f s, first pass; median of %d passes %.3f s (target < 0.5 "
        "s%s)\n",
        files.size(), first, kPasses, median, met ? "" : ", MISSED");
    return met;
}

}  // namespace

int main(int argc, char** argv) {
    const auto files = model_files();
    bool load_met = true;
    if (files.empty()) {
        std::printf("models: none under %s yet, nothing to time\n",
                    (sk::assets_root() / "models").string().c_str());
    } else {
        load_met = report_load_target(files);
        // Registered only with something to load: an empty run would time nothing.
        benchmark::RegisterBenchmark("BM_ReadModelBytes", BM_ReadModelBytes)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_LoadAllModels", BM_LoadAllModels)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark("BM_PoseAllModels", BM_PoseAllModels)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    }
    const int status = sk::bench::run_with_ratios(
        argc, argv,
        {{"loading every model", "BM_LoadAllModels", "reading their bytes", "BM_ReadModelBytes"}});
    if (!load_met && status == 0) std::printf("bench: 1 target MISSED\n");
    return load_met ? status : 1;
}
