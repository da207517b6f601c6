// `skykin check FILE...`: validates scene, scenario and model files without running them. A
// scenario has "steps" (or "scene" with "get"); a scene has "objects"; a model is a .glb or .gltf.
#include <algorithm>
#include <ostream>

#include "app/Commands.h"
#include "app/Scenario.h"
#include "platform/core/Scene.h"
#include "platform/model/GltfLoader.h"

namespace sk {

namespace {

// Takes the size of the list, then adds the count of each object's children: two objects, one of
// them with three children, give 2 + 3 = 5. An empty list gives 0 and ends the recursion.
std::size_t count_objects(const std::vector<ObjectDesc>& objects) {
    std::size_t n = objects.size();
    for (const auto& o : objects) n += count_objects(o.children);
    return n;
}

bool is_model_file(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    // Lower case on both sides of the comparison makes Ship.GLB a model too. The unsigned char
    // parameter matters, as std::tolower is undefined for negative char values.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".glb" || ext == ".gltf";
}

bool check_model(const std::filesystem::path& file, std::ostream& out, std::ostream& err) {
    try {
        // The full load is the check. A ModelError becomes a line on err and a false result, so
        // one bad model does not keep the files after it from being checked.
        const GltfModel m = GltfLoader().load_file(file);
        out << file.string() << ": ok (model, " << m.mesh_count
            << (m.mesh_count == 1 ? " mesh, " : " meshes, ") << m.vertices.size() << " vertices, "
            << m.triangle_count() << " triangles, " << m.joint_count << " joints, clips:";
        if (m.clips.empty()) out << " none";
        for (std::size_t i = 0; i < m.clips.size(); ++i) out << (i ? ", " : " ") << m.clips[i].name;
        out << ")\n";
        return true;
    } catch (const ModelError& e) {
        err << e.what() << "\n";
        return false;
    }
}

// One file: the "ok" line on `out`, or the error line on `err`.
bool check_one(const Registry& registry, const std::filesystem::path& file, std::ostream& out,
               std::ostream& err) {
    if (is_model_file(file)) return check_model(file, out, err);
    try {
        const Json doc = read_json_file(file);
        // Tested before the scene case, so a document that passes as a scenario is never judged as
        // a scene.
        if (looks_like_scenario(doc)) {
            const Scenario s = load_scenario(doc, file.string(), file.parent_path(), registry);
            out << printable(file.string()) << ": ok (scenario, " << s.steps.size()
                << " steps, scene " << printable(s.scene->file) << ")\n";
            return true;
        }
        if (doc.is_object() && doc.contains("objects")) {
            SceneLoader loader(registry);
            const auto scene = loader.load_file(file);
            // A second pass over the loaded scene; a SceneError from either step ends in the
            // handler below.
            loader.check_services(*scene);
            out << printable(file.string()) << ": ok (scene, " << count_objects(scene->objects)
                << " objects)\n";
            return true;
        }
        err << printable(file.string())
            << ":/: neither a scene (no \"objects\") nor a scenario (no \"steps\")\n";
    } catch (const SceneError& e) {
        err << e.what() << "\n";
    } catch (const ScenarioError& e) {
        err << e.what() << "\n";
    }
    // Both a document of neither kind and a caught error arrive here, with their line already on
    // err.
    return false;
}

}  // namespace

int check_command(const Registry& registry, const std::vector<std::filesystem::path>& files,
                  std::ostream& out, std::ostream& err) {
    bool all_ok = true;
    // check_one stands to the left of && so that it runs for every file. The other way round, the
    // first failure would short-circuit the calls for the rest.
    for (const auto& f : files) all_ok = check_one(registry, f, out, err) && all_ok;
    return all_ok ? 0 : 2;
}

}  // namespace sk
