// docs/new-creature.md against the code: the page's C++ block is the Jackal class compiled here
// word for word, its template JSON loads into a scene, and the creature it makes walks, is hurt
// the same through the kit and through its named operation, dies through its corpse swap, and is
// struck by the player and found and killed by the homing fireball, neither of which knows its
// class.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#if SKYKIN_HAS_CLIENT
#include "client/Models.h"
#endif
#include "docs/Jackal.h"
#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/Damageable.h"
#include "game/player/Player.h"
#include "game/player/fire_attack_health.h"
#include "platform/core/Registry.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

const std::filesystem::path kRoot = std::filesystem::path(SKYKIN_TEST_FIXTURES) / ".." / "..";

std::string read(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The body of the first fenced block in `lang` in `text` ("" when there is none).
std::string fenced_block(const std::string& text, const std::string& lang) {
    const std::string open = "```" + lang + "\n";
    const std::size_t start = text.find(open);
    if (start == std::string::npos) return "";
    const std::size_t body = start + open.size();
    const std::size_t end = text.find("\n```", body);
    if (end == std::string::npos) return "";
    return text.substr(body, end - body + 1);
}

const std::string& page() {
    static const std::string text = read(kRoot / "docs" / "new-creature.md");
    return text;
}

Json page_template() { return Json::parse(fenced_block(page(), "json")); }

// A scene with the page's template, the player at the origin, two waypoints (6 m ahead of the
// first jackal, and 6 m to the right of that) and two jackals, the second 30 m off.
std::string arena() {
    Json t = page_template();
    t["id"] = "jackal";
    Json scene = {
        {"templates", Json::array({t})},
        {"objects", Json::array({
                        {{"id", "player"}, {"tag", "Player"}},
                        {{"id", "den"}, {"position", {0, 0, 16}}},
                        {{"id", "waterhole"}, {"position", {6, 0, 16}}},
                        {{"template", "jackal"},
                         {"id", "j1"},
                         {"position", {0, 0, 10}},
                         {"set", {{"Jackal.Way_Points", {"den", "waterhole"}}}}},
                        {{"template", "jackal"},
                         {"id", "j2"},
                         {"position", {-30, 0, 10}},
                         {"set", {{"Jackal.Way_Points", {"den"}}}}},
                    })},
    };
    return scene.dump();
}

struct JackalWorld {
    test::TestWorld tw{1.0 / 60.0, 1, [](Registry& r) { r.add<Jackal>("Jackal"); }};

    JackalWorld() {
        tw.load_json(arena());
        tw.step();
    }
    Jackal* jackal(const std::string& id) { return tw.obj(id)->get_component<Jackal>(); }
    float bar(const std::string& id) {
        return tw.obj(id + "/canvas/bar")->get_component<Image>()->fill();
    }
    bool canvas_shown(const std::string& id) { return tw.obj(id + "/canvas")->active_self(); }
    int corpses() {
        int n = 0;
        for (GameObject* o : tw->objects()) n += o->name() == "hyena_corpse";
        return n;
    }
};

TEST(NewCreatureDoc, ThePagesCodeIsTheClassTheTestsBuild) {
    const std::string code = fenced_block(page(), "cpp");
    ASSERT_FALSE(code.empty()) << "docs/new-creature.md has no C++ block";
    EXPECT_NE(read(kRoot / "tests" / "docs" / "Jackal.h").find(code), std::string::npos)
        << "the C++ block of docs/new-creature.md differs from tests/docs/Jackal.h";

    const Json t = page_template();
    EXPECT_EQ(t.at("tag"), "enemy");  // the tag the ground kind answers to
    // The renderer's model is one the window can draw without a file.
    std::string mesh;
    for (const Json& c : t.at("components"))
        if (c.at("type") == "Renderer") mesh = c.at("mesh");
    ASSERT_EQ(mesh.rfind("model:", 0), 0u) << mesh;
#if SKYKIN_HAS_CLIENT
    EXPECT_NE(client::builtin_model(mesh.substr(6)), nullptr) << mesh;
#endif
}

TEST(NewCreatureDoc, TheTemplateLoadsAndTheJackalTrotsToItsWaypoint) {
    JackalWorld w;
    Jackal* j = w.jackal("j1");
    ASSERT_NE(j, nullptr);
    EXPECT_FALSE(w.canvas_shown("j1"));
    EXPECT_EQ(j->way, 0);
    // 6 m at 3 m/s, slowing to 1 m/s within the last 2: there well within 4 s.
    float nearest = 100.0f;
    bool latched = false;
    for (int i = 0; i < 240; ++i) {
        w.tw.step();
        nearest = std::min(nearest, j->Dis);
        latched = latched || j->can_way_p;
    }
    EXPECT_LT(nearest, 0.5f);
    EXPECT_TRUE(latched);  // the arrival started the re-pick latch
    EXPECT_LT(j->speed, 3.0f);
}

TEST(NewCreatureDoc, TheKitAndTheNamedOperationHurtAlikeAndAnEmptyBarIsACorpse) {
    JackalWorld w;
    // Through the kit, as the player's strikes find it: by the tag and the kind.
    Damageable* d = struck_enemy(*w.tw.obj("j1"));
    ASSERT_EQ(d, static_cast<Damageable*>(w.jackal("j1")));
    EXPECT_EQ(find_damageable(*w.tw.obj("j1"), DamageKind::FlyingEnemy), nullptr);
    d->take_damage(5.0f, nullptr);
    // Through the operation the scenes name.
    const OpInfo* op = w.tw->registry().find("Jackal")->op("power", 1);
    ASSERT_NE(op, nullptr);
    op->bind(Json::array({5.0}), RefResolver::none())(*w.jackal("j2"));
    for (const char* id : {"j1", "j2"}) {
        SCOPED_TRACE(id);
        EXPECT_FLOAT_EQ(w.bar(id), 0.75f);
        EXPECT_FLOAT_EQ(w.jackal(id)->health, 15.0f);
        EXPECT_TRUE(w.canvas_shown(id));
    }
    EXPECT_EQ(d->health_bar(), w.tw.obj("j1/canvas/bar")->get_component<Image>());

    d->take_damage(15.0f, nullptr);
    EXPECT_TRUE(w.tw.obj("j1")->active_self());  // death is the jackal's own frame's call
    w.tw.step();
    EXPECT_FALSE(w.tw.obj("j1")->active_self());
    EXPECT_TRUE(w.tw.obj("j2")->active_self());
    EXPECT_EQ(w.corpses(), 1);
}

TEST(NewCreatureDoc, TheFireballKillsAJackalItKnowsOnlyAsAGroundEnemy) {
    JackalWorld w;
    GameObject* ball =
        w.tw->spawn(w.tw->loader().template_file("homing_fire"), {0, 0, 2}, identity_quat());
    w.tw.step();
    auto* fire = ball->get_component<fire_attack_health>();
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->goTarget.get(), w.tw.obj("j1"));  // the nearer of the two
    ball->transform().set_position(w.tw.obj("j1")->transform().position());
    w.tw.step();
    EXPECT_FALSE(w.tw.obj("j1")->active_self());
    EXPECT_EQ(w.bar("j1"), 0.0f);
    EXPECT_EQ(w.corpses(), 1);
    EXPECT_TRUE(w.tw->log().contains("enemyyyyyy"));
}

TEST(NewCreatureDoc, ThePlayersStrikeHurtsAJackalItKnowsOnlyAsAGroundEnemy) {
    // The attack fixture with the hyena sent away and a jackal in its place, its body at the
    // height of the three strike rays.
    Json scene = Json::parse(read(test::fixture("game/player_attack.json")));
    Json t = page_template();
    t["id"] = "jackal";
    scene["templates"].push_back(t);
    for (Json& o : scene["objects"])
        if (o.value("id", "") == "hyena") o["position"] = {0, 0, 30};
    scene["objects"].push_back({{"template", "jackal"}, {"id", "j1"}, {"position", {0, 0.2, 3}}});
    test::TestWorld tw{1.0 / 60.0, 1, [](Registry& r) { r.add<Jackal>("Jackal"); }};
    tw.load_json(scene.dump());
    tw.step();
    tw.find<Player>()->Attack();
    // Each of the three rays strikes once, 2 points a strike.
    EXPECT_FLOAT_EQ(tw.obj("j1")->get_component<Jackal>()->health, 14.0f);
    EXPECT_EQ(tw.obj("hyena")->get_component<Ai_Enemy>()->health, 20.0f);
}

}  // namespace
}  // namespace sk::game
