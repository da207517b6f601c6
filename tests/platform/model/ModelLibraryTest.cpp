// The model library: finds models by name in its folder, loads each once, reports a broken file
// once, refuses names that could leave the folder, and warns once per model and missing clip.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/model/ModelLibrary.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "tests/platform/model/TestGltf.h"

namespace sk {
namespace {

TEST(ModelLibraryTest, LoadsOnceWarnsOnceAndRefusesBadNames) {
    test::TempDir dir;
    const auto glb = test::TestGltf::make().glb();
    std::ofstream(dir / "strip.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(glb.data()), static_cast<std::streamsize>(glb.size()));
    dir.write("broken.glb", "glTF nonsense");
    dir.write("text.gltf", test::TestGltf::make().gltf());
    std::vector<std::string> warnings;
    ModelLibrary lib(dir.path(), [&](std::string_view w) { warnings.emplace_back(w); });

    const GltfModel* m = lib.get("strip");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(lib.get("strip"), m);       // the same model, not read again
    EXPECT_NE(lib.get("text"), nullptr);  // .gltf when there is no .glb
    EXPECT_EQ(lib.get("absent"), nullptr);
    EXPECT_EQ(lib.get("../strip"), nullptr);
    EXPECT_EQ(lib.get("strip.glb"), nullptr);
    EXPECT_TRUE(warnings.empty());
    EXPECT_EQ(lib.get("broken"), nullptr);
    EXPECT_EQ(lib.get("broken"), nullptr);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("broken.glb: /: "), std::string::npos) << warnings[0];

    EXPECT_EQ(lib.clip(*m, "bend"), 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(lib.clip(*m, "walk"), -1);
    EXPECT_EQ(lib.clip(*m, "run"), -1);
    ASSERT_EQ(warnings.size(), 3u);
    EXPECT_EQ(warnings[1], "model strip: no clip 'walk', drawn in its rest pose");
    EXPECT_EQ(warnings[2], "model strip: no clip 'run', drawn in its rest pose");
}

// A window loads the whole folder up front: every good model once, in name order, the broken one
// warned once and left out, files that are not models or have unusable names ignored.
TEST(ModelLibraryTest, LoadAllTakesEveryGoodModelOnceInNameOrder) {
    test::TempDir dir;
    const std::string text = test::TestGltf::make().gltf();
    dir.write("zebra.gltf", text);
    dir.write("antelope.gltf", text);
    dir.write("broken.glb", "glTF nonsense");
    dir.write("notes.txt", "not a model");
    dir.write("bad name.gltf", text);
    std::vector<std::string> warnings;
    ModelLibrary lib(dir.path(), [&](std::string_view w) { warnings.emplace_back(w); });

    const auto all = lib.load_all();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0], lib.get("antelope"));
    EXPECT_EQ(all[1], lib.get("zebra"));
    EXPECT_EQ(lib.load_all(), all);  // loaded once, the same models again
    EXPECT_EQ(warnings.size(), 1u);
}

}  // namespace
}  // namespace sk
