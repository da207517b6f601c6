// The game's own models under assets/models: every file loads, every model a scene or material
// names is there, each kind of creature has the clips the window asks it for, and plants sway.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>

#include "platform/core/Scene.h"
#include "platform/model/GltfLoader.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// Names the scenes draw: "model:NAME" meshes and Material "model" variants.
std::set<std::string> names_in_scenes() {
    std::set<std::string> names;
    // Both patterns search the raw text, so no JSON is parsed. A line with "mesh": "model:tree"
    // yields tree, "model": "tree_pine" yields tree_pine, and "mesh": "cube" yields nothing. The
    // raw strings need the re delimiter because the patterns themselves contain a bracket followed
    // by a quote, which would end a plain raw string early.
    const std::regex mesh(R"re("mesh"\s*:\s*"model:([A-Za-z0-9_-]+)")re"),
        variant(R"re("model"\s*:\s*"([A-Za-z0-9_-]+)")re");
    for (const auto& e : fs::recursive_directory_iterator(assets_root() / "scenes")) {
        if (e.path().extension() != ".json") continue;
        std::ifstream in(e.path());
        // The extra parentheses round the first iterator make this a variable; without them it
        // would parse as a function declaration.
        const std::string text((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
        for (const std::regex* re : {&mesh, &variant})
            for (auto it = std::sregex_iterator(text.begin(), text.end(), *re);
                 it != std::sregex_iterator(); ++it)
                names.insert((*it)[1].str());
    }
    return names;
}

TEST(ShippedModelsTest, EveryModelLoadsAndHasTheClipsItsKindNeeds) {
    const fs::path folder = assets_root() / "models";
    std::map<std::string, GltfModel> models;
    std::error_code ec;
    // With the error code overload a missing folder gives an empty loop instead of an exception,
    // so the test reaches the skip below.
    for (const auto& e : fs::directory_iterator(folder, ec)) {
        if (e.path().extension() != ".glb") continue;
        try {
            // The key is the file name without its extension: tree.glb is stored as "tree", the
            // form that scenes and the tables below use.
            models.emplace(e.path().stem().string(), GltfLoader().load_file(e.path()));
        } catch (const ModelError& err) {
            // The failure is recorded and the loop goes on, so one broken file does not hide the
            // next.
            ADD_FAILURE() << err.what();
        }
    }
    if (models.empty()) GTEST_SKIP() << "no models under " << folder.string() << " yet";

    // Once the characters are there (the player first of all), so must be everything a scene draws.
    if (models.count("player")) {
        for (const std::string& name : names_in_scenes())
            EXPECT_TRUE(models.count(name)) << "a scene draws " << name;
    }

    const std::vector<std::string> all = {"idle",  "walk", "run",    "takeoff",    "fly",
                                          "glide", "land", "attack", "fireattack", "eat",
                                          "drink", "hurt", "die"};
    const std::vector<std::string> walker = {"idle", "walk", "run", "attack", "hurt", "die"};
    const std::vector<std::string> flyer = {"idle", "fly", "glide", "attack", "hurt", "die"};
    // Clips are matched by exact name, and a kind lists just the ones it must have; extra clips in
    // a file are accepted.
    const std::map<std::string, std::vector<std::string>> kinds = {
        {"player", all},
        {"player_1", all},
        {"player_2", all},
        {"player_3", all},
        {"player_4", all},
        {"son", {"idle", "walk", "run", "eat", "drink", "hurt", "die"}},
        {"clan", flyer},
        {"queen", {"idle", "walk", "die"}},
        {"hyena", walker},
        {"cheetah", walker},
        {"armoured_man", walker},
        {"giraffe", walker},
        {"crocodile", walker},
        {"antelope", {"idle", "walk", "run", "die"}},
        {"eagle", flyer},
        {"dragon", {"idle", "fly", "glide", "attack", "fireattack", "hurt", "die"}}};
    for (const auto& [name, clips] : kinds) {
        const auto it = models.find(name);
        if (it == models.end()) continue;  // the scene check above covers models that must exist
        EXPECT_TRUE(it->second.skinned()) << name;
        for (const std::string& clip : clips)
            EXPECT_GE(it->second.find_clip(clip), 0) << name << " has no " << clip;
        // The speed is required only where there is a walk clip, so a flyer without one passes.
        if (it->second.find_clip("walk") >= 0) {
            EXPECT_GT(it->second.extra("walk_speed"), 0.0) << name;
        }
    }
    for (const char* plant : {"tree", "tree_acacia", "tree_palm", "tree_pine", "bush"})
        if (models.count(plant)) {
            EXPECT_EQ(models.at(plant).extra("sway"), 1.0) << plant;
        }
    for (const auto& [name, m] : models) {
        // These limits apply to every loaded model, plants and unlisted ones included. The lowest
        // point may lie up to 0.15 above or below zero.
        EXPECT_LE(m.joint_count, 64) << name;
        EXPECT_NEAR(m.bounds_min.y, 0.0f, 0.15f) << name << ": feet at y = 0";
    }
}

}  // namespace
}  // namespace sk
