// `skykin demo`: until the autopilot plays the story (app/autopilot/), a fixed sample run of the
// game scene as it stands, through the scenario runner, with an honest summary.
#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/Commands.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"

namespace sk {

namespace {
constexpr std::uint64_t kSampleFrames = 600;
}  // namespace

int demo_command(std::shared_ptr<const Registry> registry, const DemoOptions& options, std::ostream& out,
                 std::ostream& err) {
    if (!(options.fps > 0.0) || options.fps > 10000.0) {
        err << "skykin demo: --fps: expected frames per second above 0 (at most 10000)\n";
        return 2;
    }
    if (!(options.max_minutes > 0.0)) {
        err << "skykin demo: --max-minutes: expected minutes above 0\n";
        return 2;
    }
    const double cap = std::floor(options.max_minutes * 60.0 * options.fps);
    const std::uint64_t frames = std::min<double>(static_cast<double>(kSampleFrames), std::max(cap, 1.0));

    Json get = Json::array();
    if (registry->find("Player")) {
        for (const char* p : {"Player.health", "Player.maxhealth", "Player.waterbar.fill", "Player.healthbar.fill"}) {
            try {
                (void)parse_path(p, *registry, nullptr);
                get.push_back(p);
            } catch (const LoadError&) {
                // A field the Player does not have (yet): leave it out.
            }
        }
    }
    const Json doc = {{"scene", 1},
                      {"fps", options.fps},
                      {"seed", options.seed},
                      {"steps", Json::array({Json{{"frames", frames}}})},
                      {"get", get}};
    out << "demo: the autopilot is not there yet; running the game scene for " << frames << " frames instead\n";
    Scenario s;
    try {
        s = load_scenario(doc, "<demo>", ".", *registry);
    } catch (const ScenarioError& e) {
        err << e.what() << "\n";
        return 2;
    }
    const RunResult r = run_scenario(s, registry, RunOptions{options.data_dir, std::nullopt}, err);
    if (r.status != 0) return r.status;
    out << format_result(r.output);
    const auto& c = r.output["counters"];
    out << "demo: " << r.output["frame"].dump() << " frames, " << r.output["time"].dump() << " s of game time, "
        << c["objects"].dump() << " objects, " << c["pending_calls"].dump() << " pending calls, "
        << c["log_lines"].dump() << " log lines; no levels played (no autopilot yet)\n";
    return 0;
}

}  // namespace sk
