// What the 3D view gathers for glTF models: a "model:" renderer draws the file when it loads and
// the built-in model when it does not; "fx:" renderers are left to the effects; a material picks
// a shop character's model variant; the clip follows the object's Animator, a hit and the
// renderer's own clip; corpses fade out before the game removes them.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <fstream>

#include "client/SceneView.h"
#include "game/creatures/floating_clan.h"
#include "platform/anim/Animator.h"
#include "support/TestWorld.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/model/TestGltf.h"

namespace sk::client {

using game::floating_clan;
namespace {

struct ModelViewTest : testing::Test {
    test::TempDir dir;
    test::TestWorld tw;
    std::unique_ptr<SceneView> view;
    SceneFrame frame;

    // The hand-written strip under each of `names`; one with an "idle" clip as well as "bend".
    void models(std::initializer_list<const char*> names) {
        test::TestGltf t = test::TestGltf::make();
        nlohmann::json clip = t.doc["animations"][0];
        for (const char* c : {"idle", "attack", "hurt", "die", "walk"}) {
            clip["name"] = c;
            t.doc["animations"].push_back(clip);
        }
        const auto glb = t.glb();
        for (const char* n : names)
            std::ofstream(dir / (std::string(n) + ".glb"), std::ios::binary)
                .write(reinterpret_cast<const char*>(glb.data()),
                       static_cast<std::streamsize>(glb.size()));
        view = std::make_unique<SceneView>(dir.path());
    }
    void collect() {
        tw.step();
        view->collect(tw.world(), 1.0f / 60.0f, frame);
    }
};

TEST_F(ModelViewTest, AModelFileReplacesTheBuiltInModelAndEffectsAreNotDrawnHere) {
    models({"hyena"});
    tw.load_json(R"({"objects": [
      {"id": "a", "position": [1, 0, 2], "components": [{"type": "Renderer", "mesh": "model:hyena", "size": [2, 2, 2]}]},
      {"id": "b", "components": [{"type": "Renderer", "mesh": "model:giraffe"}]},
      {"id": "spark", "components": [{"type": "Renderer", "mesh": "fx:sparkle"}, {"type": "BoxCollider", "size": [1, 1, 1]}]},
      {"id": "plain", "tag": "enemy"}
    ]})");
    collect();
    // The hyena from its file (and the untagged-renderer enemy through the same file); the giraffe
    // has none, so its built-in parts; nothing at all for the effect, not even its collider.
    ASSERT_EQ(frame.models.size(), 2u);
    EXPECT_EQ(frame.models[0].model, view->models().get("hyena"));
    EXPECT_EQ(Vec3(frame.models[0].world[3]), Vec3(1, 0, 2));
    EXPECT_FLOAT_EQ(glm::length(Vec3(frame.models[0].world[0])), 2.0f);
    EXPECT_EQ(frame.models[0].palette.size(), frame.models[0].model->slots.size());
    EXPECT_EQ(frame.opaque.size(), builtin_model("giraffe")->parts.size());
    EXPECT_TRUE(frame.translucent.empty());
}

TEST_F(ModelViewTest, AMaterialPicksTheCharacterVariantAndItsColourTintsOnlyWithout) {
    models({"player", "player_2"});
    tw.load_json(R"({"objects": [
      {"id": "mats", "children": [
        {"id": "plain", "components": [{"type": "Material", "color": [1, 0.5, 0.5, 1]}]},
        {"id": "blue", "components": [{"type": "Material", "color": [0.4, 0.6, 1, 1], "model": "player_2"}]},
        {"id": "gone", "components": [{"type": "Material", "color": [0.5, 0.5, 0.5, 1], "model": "player_9"}]}]},
      {"id": "p0", "components": [{"type": "Renderer", "mesh": "model:player", "material": "plain"}]},
      {"id": "p2", "components": [{"type": "Renderer", "mesh": "model:player", "material": "blue", "tint": [1, 1, 0.5, 1]}]},
      {"id": "p9", "components": [{"type": "Renderer", "mesh": "model:player", "material": "gone"}]}
    ]})");
    collect();
    ASSERT_EQ(frame.models.size(), 3u);
    EXPECT_EQ(frame.models[0].model, view->models().get("player"));
    EXPECT_EQ(frame.models[0].tint, Vec4(1, 0.5f, 0.5f, 1));
    EXPECT_EQ(frame.models[1].model, view->models().get("player_2"));
    EXPECT_EQ(frame.models[1].tint, Vec4(1, 1, 0.5f, 1));  // the variant has its own colours
    // A variant without a file: the renderer's own model.
    EXPECT_EQ(frame.models[2].model, view->models().get("player"));
}

TEST_F(ModelViewTest, TheClipFollowsTheAnimatorTheGroundSpeedAndTheRenderersOwnClip) {
    models({"hyena"});
    tw.load_json(R"({"objects": [
      {"id": "h", "components": [{"type": "Animator", "parameters": ["attack", "die"]}, {"type": "Renderer", "mesh": "model:hyena"}]},
      {"id": "held", "components": [{"type": "Renderer", "mesh": "model:hyena", "clip": "bend", "hold": true}]}
    ]})");
    collect();
    const GameObject& h = *tw.obj("h");
    EXPECT_EQ(view->clip_of(h), "idle");
    EXPECT_EQ(view->clip_of(*tw.obj("held")), "bend");
    tw.obj("h")->get_component<Animator>()->set_bool("attack", true);
    collect();
    EXPECT_EQ(view->clip_of(h), "attack");
    tw.obj("h")->get_component<Animator>()->set_bool("die", true);
    collect();
    EXPECT_EQ(view->clip_of(h), "die");
    // Moving along the ground walks.
    tw.obj("h")->get_component<Animator>()->set_bool("die", false);
    tw.obj("h")->get_component<Animator>()->set_bool("attack", false);
    for (int i = 0; i < 30; ++i) {
        tw.obj("h")->transform().set_position(Vec3(0.0f, 0.0f, 0.03f * static_cast<float>(i)));
        collect();
    }
    EXPECT_EQ(view->clip_of(h), "walk");
    // The held clip stays on its last frame: the tip turned 90 degrees.
    for (int i = 0; i < 90; ++i) collect();
    const ModelDraw& held = frame.models[1];
    EXPECT_NEAR(held.palette[1][0][1], 1.0f, 1e-4f);
}

TEST_F(ModelViewTest, ACorpseFadesOutBeforeTheGameRemovesIt) {
    models({"hyena"});
    tw.load_json(R"({"objects": [
      {"id": "hyena_corpse", "name": "hyena_corpse", "children": [
        {"id": "remains", "components": [{"type": "Renderer", "mesh": "model:hyena", "clip": "die", "hold": true}]}]},
      {"id": "alive", "components": [{"type": "Renderer", "mesh": "model:hyena"}]}
    ]})");
    collect();
    ASSERT_EQ(frame.models.size(), 2u);
    EXPECT_FLOAT_EQ(frame.models[0].tint.w, 1.0f);
    tw.step_seconds(kCorpseSeconds - kCorpseFadeSeconds / 2);
    collect();
    EXPECT_NEAR(frame.models[0].tint.w, 0.5f, 0.05f);
    EXPECT_FLOAT_EQ(frame.models[1].tint.w, 1.0f);  // only corpses fade
    EXPECT_EQ(view->clip_of(*tw.obj("hyena_corpse/remains")), "die");

    EXPECT_FLOAT_EQ(corpse_alpha(0.0), 1.0f);
    EXPECT_FLOAT_EQ(corpse_alpha(kCorpseSeconds - kCorpseFadeSeconds), 1.0f);
    EXPECT_FLOAT_EQ(corpse_alpha(kCorpseSeconds), 0.0f);
    EXPECT_FLOAT_EQ(corpse_alpha(kCorpseSeconds + 5.0), 0.0f);
}

TEST_F(ModelViewTest, AHealthDropPlaysTheHurtClipOnce) {
    models({"clan"});
    tw.load_json(R"({"objects": [
      {"id": "bar", "components": [{"type": "Image"}]},
      {"id": "c", "components": [{"type": "Rigidbody", "is_kinematic": true}, {"type": "Animator"}, {"type": "DamageManager"}, {"type": "floating_clan", "healthbar": "bar", "canvas": "bar", "health": 80},
                                 {"type": "Renderer", "mesh": "model:clan"}]}
    ]})");
    collect();
    ASSERT_EQ(view->clip_of(*tw.obj("c")), "idle");
    auto* clan = tw.obj("c")->get_component<floating_clan>();
    ASSERT_NE(clan, nullptr);
    // A slow drain (thirst: a tenth of a point a second) is no blow.
    for (int i = 0; i < 30; ++i) {
        clan->health -= 0.1f / 60.0f;
        collect();
        ASSERT_EQ(view->clip_of(*tw.obj("c")), "idle") << i;
    }
    const float before = clan->health;
    clan->health = before - 10.0f;
    collect();
    EXPECT_EQ(view->clip_of(*tw.obj("c")), "hurt");
    // The hurt clip lasts one second; then the object goes back to what it was doing.
    for (int i = 0; i < 70; ++i) collect();
    EXPECT_EQ(view->clip_of(*tw.obj("c")), "idle");
}

}  // namespace
}  // namespace sk::client
#endif
