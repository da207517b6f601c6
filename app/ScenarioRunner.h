#pragma once
// Runs a checked scenario headless (docs/scenario-format.md): a fresh app on its own temporary
// store (or a data folder), the scenario's preferences written before the scene's objects are
// created, the steps between frames, and the final state as one JSON document.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Scenario.h"
#include "platform/core/Registry.h"

namespace sk {

struct RunOptions {
    // The data folder; none: a temporary store of the run's own.
    std::optional<std::filesystem::path> data_dir;
    // Every log line, prefixed with its frame number.
    std::optional<std::filesystem::path> trace_file;
    bool huge_pages = false;  // World::set_huge_pages
};

struct RunResult {
    // 0 done, 1 the run failed (a target gone, interrupted), 2 bad input (store, trace file,
    // a scene that failed to load).
    int status = 0;
    // The result document; empty unless status is 0.
    nlohmann::ordered_json output;
};

// Runs `scenario`; one-line failures and warnings go to `err`.
RunResult run_scenario(const Scenario& scenario, std::shared_ptr<const Registry> registry,
                       const RunOptions& options, std::ostream& err);

// The result as printed: top-level keys and their entries one per line, values compact.
std::string format_result(const nlohmann::ordered_json& result);

// Reads, checks and runs a scenario file, printing the result on `out`; returns the exit status.
int run_scenario_file(const std::filesystem::path& file, std::shared_ptr<const Registry> registry,
                      const RunOptions& options, std::ostream& out, std::ostream& err);

}  // namespace sk
