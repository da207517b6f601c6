/*
 * Turns a model name into a loaded model, remembering the outcome, failures included, in one map
 * that later lookups consult first. Loading the whole folder goes through the same lookup by name,
 * so both share that map. Clip lookups keep a separate set of complaints already made.
 */
#include "platform/model/ModelLibrary.h"

#include <algorithm>
#include <iostream>

#include "platform/core/Scene.h"

namespace sk {

namespace fs = std::filesystem;

ModelLibrary::ModelLibrary(fs::path folder, Warn warn)
    : folder_(std::move(folder)), warn_(std::move(warn)) {
    if (!warn_) warn_ = [](std::string_view line) { std::cerr << line << "\n"; };
}

fs::path ModelLibrary::default_folder() { return assets_root() / "models"; }

bool ModelLibrary::valid_name(std::string_view name) {
    if (name.empty() || name.size() > 64) return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    return true;
}

const GltfModel* ModelLibrary::get(std::string_view name) {
    // A null entry also counts as found, so a missing or broken file is neither searched for nor
    // warned about again.
    if (const auto it = models_.find(name); it != models_.end()) return it->second.get();
    std::unique_ptr<GltfModel> model;
    if (valid_name(name)) {
        std::error_code ec;
        for (const char* ext : {".glb", ".gltf"}) {
            const fs::path file = folder_ / (std::string(name) + ext);
            if (!fs::exists(file, ec)) continue;
            try {
                model = std::make_unique<GltfModel>(loader_.load_file(file));
            } catch (const ModelError& e) {
                warn_(e.what());
            }
            // The first extension that exists decides: a broken .glb leaves the model null even if
            // a .gltf sits beside it.
            break;
        }
    }
    const GltfModel* found = model.get();
    models_.emplace(std::string(name), std::move(model));
    return found;
}

std::vector<const GltfModel*> ModelLibrary::load_all() {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& file = it->path();
        const std::string ext = file.extension().string();
        if (ext != ".glb" && ext != ".gltf") continue;
        if (const std::string name = file.stem().string(); valid_name(name)) names.push_back(name);
    }
    // Directory order is the file system's; the load order (and any warnings) should not be.
    std::sort(names.begin(), names.end());
    // A stem present as both .glb and .gltf was pushed twice; unique needs the sort above to make
    // the two adjacent.
    names.erase(std::unique(names.begin(), names.end()), names.end());
    std::vector<const GltfModel*> out;
    for (const std::string& name : names)
        if (const GltfModel* m = get(name)) out.push_back(m);
    return out;
}

int ModelLibrary::clip(const GltfModel& model, std::string_view clip) {
    const int i = model.find_clip(clip);
    // The emplace reports true only when the pair is new, which limits the warning to once.
    if (i < 0 && warned_.emplace(model.name, std::string(clip)).second)
        warn_("model " + model.name + ": no clip '" + std::string(clip) +
              "', drawn in its rest pose");
    return i;
}

}  // namespace sk
