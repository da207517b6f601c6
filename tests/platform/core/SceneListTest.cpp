// The game's scenes by build index come from assets/scenes/build.json, not from the engine: the
// list is read as the file says, a World loads a build index from it, and a bad list is one line
// naming the file, the place and the reason.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/core/Scene.h"
#include "platform/core/World.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// Points the engine at a scratch assets folder for the test's lifetime.
class ScratchAssets {
public:
    ScratchAssets() {
        if (const char* v = std::getenv("SKYKIN_ASSETS")) old_ = v;
        ::setenv("SKYKIN_ASSETS", dir_.path().c_str(), 1);
        fs::create_directories(dir_ / "scenes");
    }
    ~ScratchAssets() {
        if (old_)
            ::setenv("SKYKIN_ASSETS", old_->c_str(), 1);
        else
            ::unsetenv("SKYKIN_ASSETS");
    }
    fs::path scenes() const { return dir_ / "scenes"; }
    fs::path write(const std::string& name, const std::string& text) const {
        return dir_.write("scenes/" + name, text);
    }

private:
    test::TempDir dir_;
    std::optional<std::string> old_;
};

TEST(SceneList, BuildIndicesArePlacesInTheGamesList) {
    ScratchAssets assets;
    assets.write("build.json", R"({"_comment": "any order the game likes",
                                   "scenes": ["title.json", "world.json"]})");
    ASSERT_EQ(scene_list(), (std::vector<fs::path>{assets.scenes() / "title.json",
                                                   assets.scenes() / "world.json"}));
    EXPECT_EQ(scene_path_for_index(1), assets.scenes() / "world.json");
    for (int outside : {-1, 2, 3})
        EXPECT_EQ(scene_path_for_index(outside), std::nullopt) << outside;

    // A World asked for build index 1 loads the list's second file.
    assets.write("world.json", R"({"objects": [{"id": "from_the_list"}]})");
    test::TestWorld tw;
    tw->load_scene(1);
    tw.step();
    ASSERT_FALSE(tw->load_error()) << *tw->load_error();
    EXPECT_EQ(tw->scene_index(), 1);
    EXPECT_NE(tw.obj("from_the_list"), nullptr);
}

TEST(SceneList, WithoutAListNoBuildIndexExists) {
    ScratchAssets assets;
    EXPECT_TRUE(scene_list().empty());
    EXPECT_EQ(scene_path_for_index(0), std::nullopt);
    test::TestWorld tw;
    tw->load_scene(0);
    tw.step();
    ASSERT_TRUE(tw->load_error());
    EXPECT_EQ(*tw->load_error(), "scene build index 0 does not exist");
}

TEST(SceneList, ABadListIsOneLineNamingTheFileThePlaceAndTheReason) {
    const struct Case {
        const char* name;
        const char* text;
        const char* where;  // after the file name
        const char* reason;
    } cases[] = {
        {"a list, not an object", R"(["menu.json"])", ": ", "\"scenes\" list"},
        {"no scenes", R"({"scene": ["menu.json"]})", ": ", "\"scenes\" list"},
        {"scenes not a list", R"({"scenes": "menu.json"})",
         ":/scenes: ", "list of scene file names"},
        {"a number", R"({"scenes": ["menu.json", 3]})", ":/scenes/1: ", "scene file name"},
        {"an empty name", R"({"scenes": [""]})", ":/scenes/0: ", "scene file name"},
        {"a path out of the folder", R"({"scenes": ["../menu.json"]})",
         ":/scenes/0: ", "scene file name"},
        {"broken JSON", R"({"scenes": [)", ":1:", "malformed JSON"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchAssets assets;
        const fs::path file = assets.write("build.json", c.text);
        std::string line;
        try {
            scene_path_for_index(0);
        } catch (const SceneError& e) {
            line = e.what();
        }
        EXPECT_EQ(line.rfind(file.string() + c.where, 0), 0u) << line;
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;

        // A World asked for a build index stops its frame loop with the same line.
        test::TestWorld tw;
        tw->load_scene(0);
        tw.step();
        ASSERT_TRUE(tw->load_error());
        EXPECT_EQ(*tw->load_error(), line);
    }
}

}  // namespace
}  // namespace sk
