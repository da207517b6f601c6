// `skykin check FILE...`: validates scene and scenario files without running them. A scenario has
// "steps" (or "scene" with "get"); a scene has "objects".
#include <ostream>

#include "app/Commands.h"
#include "app/Scenario.h"
#include "platform/core/Scene.h"

namespace sk {

namespace {

std::size_t count_objects(const std::vector<ObjectDesc>& objects) {
    std::size_t n = objects.size();
    for (const auto& o : objects) n += count_objects(o.children);
    return n;
}

// One file: the "ok" line on `out`, or the error line on `err`.
bool check_one(const Registry& registry, const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    try {
        const Json doc = read_json_file(file);
        if (looks_like_scenario(doc)) {
            const Scenario s = load_scenario(doc, file.string(), file.parent_path(), registry);
            out << printable(file.string()) << ": ok (scenario, " << s.steps.size() << " steps, scene "
                << printable(s.scene->file) << ")\n";
            return true;
        }
        if (doc.is_object() && doc.contains("objects")) {
            SceneLoader loader(registry);
            const auto scene = loader.load_file(file);
            loader.check_services(*scene);
            out << printable(file.string()) << ": ok (scene, " << count_objects(scene->objects) << " objects)\n";
            return true;
        }
        err << printable(file.string()) << ":/: neither a scene (no \"objects\") nor a scenario (no \"steps\")\n";
    } catch (const SceneError& e) {
        err << e.what() << "\n";
    } catch (const ScenarioError& e) {
        err << e.what() << "\n";
    }
    return false;
}

}  // namespace

int check_command(const Registry& registry, const std::vector<std::filesystem::path>& files, std::ostream& out,
                  std::ostream& err) {
    bool all_ok = true;
    for (const auto& f : files) all_ok = check_one(registry, f, out, err) && all_ok;
    return all_ok ? 0 : 2;
}

}  // namespace sk
