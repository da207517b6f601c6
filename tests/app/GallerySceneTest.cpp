// The gallery scene (`skykin play --scene gallery`, written by scripts/gallery-scene) is current
// with the models: it loads and runs, shows every model of assets/models/ with a copy per clip
// (a still model once, with no clip), asks no model for a clip it lacks, and has a camera.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>

#include "platform/core/Scene.h"
#include "platform/model/ModelLibrary.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

TEST(GalleryScene, ShowsEveryModelPlayingEachOfItsClips) {
    const fs::path scene = assets_root() / "scenes" / "gallery.json";
    const fs::path models = ModelLibrary::default_folder();
    ASSERT_TRUE(fs::exists(scene)) << scene;
    ASSERT_TRUE(fs::is_directory(models)) << models;

    test::TestWorld tw;
    ASSERT_NO_THROW(tw.load(scene));
    tw.step(120);
    EXPECT_NE(Camera::main(tw.world()), nullptr);

    // What the scene shows: model name -> clips played ("" for none).
    std::map<std::string, std::set<std::string>> shown;
    for (const Renderer* r : tw->components_of_type<Renderer>())
        if (r->mesh.rfind("model:", 0) == 0) shown[r->mesh.substr(6)].insert(r->clip);

    ModelLibrary library(models, [](std::string_view line) { ADD_FAILURE() << line; });
    std::size_t files = 0;
    for (const auto& entry : fs::directory_iterator(models)) {
        if (entry.path().extension() != ".glb") continue;
        ++files;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        const GltfModel* model = library.get(name);
        ASSERT_NE(model, nullptr);
        const auto it = shown.find(name);
        ASSERT_NE(it, shown.end()) << "not in the gallery: run scripts/gallery-scene";
        std::set<std::string> clips;
        for (const GltfClip& c : model->clips) clips.insert(c.name);
        if (clips.empty()) clips.insert("");
        EXPECT_EQ(it->second, clips) << "the gallery is stale: run scripts/gallery-scene";
        shown.erase(it);
    }
    EXPECT_GT(files, 0u);
    for (const auto& [name, clips] : shown)
        ADD_FAILURE() << "the gallery shows " << name << ", which has no model file";
}

}  // namespace
}  // namespace sk
