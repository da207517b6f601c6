#pragma once
// The game's glTF models by name: `assets/models/<name>.glb` (or `.gltf`), each read once on
// first use and kept. A missing file is simply no model (the window then draws its built-in
// one); a broken file is reported once with its error line. A clip the game asks for that a
// model lacks is reported once per model and clip, and the caller falls back to the rest pose.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/model/GltfLoader.h"

namespace sk {

class ModelLibrary {
public:
    using Warn = std::function<void(std::string_view line)>;
    // `warn` gets each warning line; the default writes it to standard error.
    explicit ModelLibrary(std::filesystem::path folder = default_folder(), Warn warn = {});

    // The model, or nullptr when there is no such file or it does not load.
    const GltfModel* get(std::string_view name);
    // Every model in the folder, loaded now (a window loads them all before the first frame, so
    // nothing stalls later when a level first shows a creature). Files that fail are warned once
    // and left out, as with get().
    std::vector<const GltfModel*> load_all();
    // The clip's index in `model`, or -1 (warned the first time for this model and clip).
    int clip(const GltfModel& model, std::string_view clip);
    const std::filesystem::path& folder() const { return folder_; }

    // assets/models under the game's assets root.
    static std::filesystem::path default_folder();
    // Whether `name` may name a model file: letters, digits, '_' and '-' only.
    static bool valid_name(std::string_view name);

private:
    std::filesystem::path folder_;
    Warn warn_;
    GltfLoader loader_;
    std::map<std::string, std::unique_ptr<GltfModel>, std::less<>> models_;  // null: none
    std::set<std::pair<std::string, std::string>, std::less<>> warned_;
};

}  // namespace sk
