#pragma once
// A scenario file (docs/scenario-format.md) parsed and checked completely before the first frame:
// its scene, preferences, steps and paths are resolved against the registry and the parsed
// scene, so a bad scenario is rejected with one line (file, JSON pointer, reason) and nothing runs.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/StatePaths.h"
#include "platform/core/Printable.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/prefs/Prefs.h"

namespace sk {

// One line: "file:/json/pointer: reason" (or the scene file's own line).
class ScenarioError : public std::runtime_error {
public:
    explicit ScenarioError(const std::string& what) : std::runtime_error(printable(what)) {}
};

struct ScenarioStep {
    enum class Kind { Frames, Call, Click, Set, Record };
    Kind kind = Kind::Frames;
    std::string pointer;  // "/steps/3"
    std::uint64_t frames = 0;
    // Call: "id:Type.Op" or "Type.Op" as written; Click: the button's id.
    std::string target_text;
    std::string id;
    const TypeInfo* type = nullptr;
    const OpInfo* op = nullptr;
    Json args = Json::array();
    // Set
    StatePath path;
    Json value;
    // Record
    std::string label;
    std::vector<StatePath> paths;
};

struct Scenario {
    std::string file;  // as named on the command line, for messages
    // The scene: a build index, or a file (relative paths resolved from the scenario's folder).
    int scene_index = 0;
    std::optional<std::filesystem::path> scene_file;
    Json scene_as_written = 0;
    std::shared_ptr<const SceneDesc> scene;
    double fps = 60.0;
    std::uint64_t seed = 1;
    std::vector<std::pair<std::string, PrefValue>> prefs;
    std::vector<ScenarioStep> steps;
    std::vector<StatePath> get;

    double frame_time() const { return 1.0 / fps; }
};

// True when a JSON document looks like a scenario rather than a scene ("steps", or "scene" with
// "get").
bool looks_like_scenario(const Json& doc);

// Reads and checks a scenario file. Throws ScenarioError.
Scenario load_scenario_file(const std::filesystem::path& file, const Registry& registry);
// The same for a document in memory; `base_dir` resolves a relative scene path.
Scenario load_scenario(const Json& doc, const std::string& file,
                       const std::filesystem::path& base_dir, const Registry& registry);

}  // namespace sk
