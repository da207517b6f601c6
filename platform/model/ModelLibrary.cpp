#include "platform/model/ModelLibrary.h"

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
            break;
        }
    }
    const GltfModel* found = model.get();
    models_.emplace(std::string(name), std::move(model));
    return found;
}

int ModelLibrary::clip(const GltfModel& model, std::string_view clip) {
    const int i = model.find_clip(clip);
    if (i < 0 && warned_.emplace(model.name, std::string(clip)).second)
        warn_("model " + model.name + ": no clip '" + std::string(clip) +
              "', drawn in its rest pose");
    return i;
}

}  // namespace sk
