// What the window draws for every level's enemies: the 3D view picks each one's model from the
// shipped models, it is the creature the level's objective sends the player to fight, and its
// corpse falls as the same creature.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "client/SceneView.h"
#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/DamageManager.h"
#include "game/creatures/floating_enemy.h"
#include "platform/core/Scene.h"
#include "platform/model/GltfModel.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace sk::client {

using game::Ai_Enemy;
using game::DamageManager;
using game::floating_enemy;
namespace {

// The model (a file's stem) drawn nearest to `at`, within half a metre; empty when none is.
std::string model_at(const SceneFrame& frame, Vec3 at) {
    std::string best;
    float nearest = 0.5f;
    for (const ModelDraw& m : frame.models) {
        const float d = glm::length(Vec3(m.world[3]) - at);
        if (m.model && d < nearest) {
            nearest = d;
            best = m.model->name;
        }
    }
    return best;
}

// The model a template's renderers name ("model:X" gives X), spawned as the game spawns it.
std::string template_model(World& world, const TemplateRef& t) {
    GameObject* o = world.spawn(t, Vec3(0.0f, -500.0f, 0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    if (!o) return "";
    std::string found;
    std::vector<GameObject*> todo{o};
    while (!todo.empty() && found.empty()) {
        GameObject* g = todo.back();
        todo.pop_back();
        if (const auto* r = g->get_component<Renderer>(); r && r->mesh.rfind("model:", 0) == 0)
            found = r->mesh.substr(6);
        for (GameObject* c : g->children()) todo.push_back(c);
    }
    world.destroy(o);
    return found;
}

TEST(EnemyModels, EveryLevelsEnemiesAreDrawnAsTheCreatureItsObjectiveNames) {
    const auto scene = scene_path_for_index(1);
    ASSERT_TRUE(scene && std::filesystem::exists(*scene));
    const std::filesystem::path models = std::filesystem::path(SKYKIN_SOURCE_DIR) / "assets/models";
    if (!std::filesystem::exists(models / "cheetah.glb")) GTEST_SKIP() << "no models shipped";
    // The word of an objective that names each creature.
    const struct {
        const char* model;
        std::vector<const char*> words;
    } creatures[] = {
        {"hyena", {"Hyena"}},
        {"cheetah", {"Cheetah"}},
        {"armoured_man", {"Armoured", "Armed"}},
        {"giraffe", {"Giraffe"}},
        {"eagle", {"Eagle"}},
        {"dragon", {"Dragon"}},
        {"crocodile", {"Crocodile"}},
    };
    int enemies = 0;
    for (int level = 0; level < 10; ++level) {
        SCOPED_TRACE("saved level " + std::to_string(level));
        test::TestWorld tw;
        tw.prefs().set_int("levelload", level);
        tw.load(*scene);
        tw.step();
        const std::string objective = tw.obj("objective_text")->get_component<Text>()->text;
        SceneView view(models);
        SceneFrame frame;
        view.collect(tw.world(), 1.0f / 60.0f, frame);
        GameObject* group = tw.obj("level_" + std::to_string(level + 1));
        ASSERT_NE(group, nullptr);
        std::vector<GameObject*> todo{group};
        while (!todo.empty()) {
            GameObject* o = todo.back();
            todo.pop_back();
            for (GameObject* c : o->children()) todo.push_back(c);
            if (!o->get_component<Ai_Enemy>() && !o->get_component<floating_enemy>()) continue;
            SCOPED_TRACE(o->id());
            ++enemies;
            const std::string drawn = model_at(frame, o->transform().position());
            ASSERT_FALSE(drawn.empty()) << "drawn from a model file";
            bool named = false, known = false;
            for (const auto& c : creatures)
                if (drawn == c.model) {
                    known = true;
                    for (const char* w : c.words)
                        named = named || objective.find(w) != std::string::npos;
                }
            EXPECT_TRUE(known) << drawn << " is not a creature";
            EXPECT_TRUE(named) << "drawn as " << drawn << ", but the objective says: " << objective;
            if (const auto* dm = o->get_component<DamageManager>()) {
                for (const TemplateRef& corpse : dm->deadbody)
                    EXPECT_EQ(template_model(tw.world(), corpse), drawn)
                        << "its corpse " << corpse.name;
            }
        }
    }
    EXPECT_GE(enemies, 18) << "every fighting level's enemies were looked at";
}

}  // namespace
}  // namespace sk::client
#endif
