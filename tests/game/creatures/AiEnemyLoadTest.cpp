// A ground enemy that lacks a reference or a companion component it cannot work without is
// refused at load with one line naming the file, the place and the reason; the fixtures that
// have everything pass `skykin check`.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/AppRegistry.h"
#include "app/Commands.h"
#include "platform/core/Scene.h"
#include "support/TestWorld.h"

namespace sk::game {
namespace {

// Index of the enemy's components in inline_enemy.json.
constexpr const char* kEnemy = "/objects/3/components";
constexpr int kAi = 5;

struct BadEnemy {
    const char* name;
    const char* fixture;
    std::string remove;  // JSON pointer of what to take out ("" for none)
    Json replace_at_ai;  // an object of fields to set on the Ai_Enemy entry instead
    // Expected after the file name; nullptr for a template instance, whose line starts at the
    // template's component and names the instance at its end.
    const char* pointer;
    const char* reason;
};

std::string ai(const char* field) {
    return std::string(kEnemy) + "/" + std::to_string(kAi) + "/" + field;
}
std::string comp(int i) { return std::string(kEnemy) + "/" + std::to_string(i); }

class AiEnemyLoadTest : public ::testing::TestWithParam<BadEnemy> {};

TEST_P(AiEnemyLoadTest, RejectedWithOneLine) {
    const BadEnemy c = GetParam();
    const auto file = test::fixture(std::string("game/ai_enemy/") + c.fixture);
    Json doc = read_json_file(file);
    if (!c.remove.empty()) {
        const Json::json_pointer ptr(c.remove);
        doc[ptr.parent_pointer()].erase(doc[ptr.parent_pointer()].is_array()
                                            ? doc[ptr.parent_pointer()].begin() +
                                                  std::stoi(ptr.back())
                                            : doc[ptr.parent_pointer()].find(ptr.back()));
    }
    for (auto it = c.replace_at_ai.begin(); it != c.replace_at_ai.end(); ++it)
        doc[Json::json_pointer(std::string(kEnemy) + "/" + std::to_string(kAi))][it.key()] =
            it.value();

    const auto registry = make_registry();
    SceneLoader loader(*registry);
    try {
        loader.load_json(doc, file.string());
        FAIL() << "accepted";
    } catch (const SceneError& e) {
        const std::string line = e.what();
        EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        if (c.pointer) {
            EXPECT_EQ(line.rfind(file.string() + ":" + c.pointer, 0), 0u) << line;
        } else {
            EXPECT_NE(line.find("(instanced at " + file.string() + ":/objects/7)"),
                      std::string::npos)
                << line;
        }
        EXPECT_NE(line.find(c.reason), std::string::npos) << line;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Missing, AiEnemyLoadTest,
    ::testing::Values(
        BadEnemy{"Healthbar", "inline_enemy.json", ai("healthbar"), Json::object(),
                 "/objects/3/components/5", "Ai_Enemy needs its field 'healthbar'"},
        BadEnemy{"WayPoints", "inline_enemy.json", ai("Way_Points"), Json::object(),
                 "/objects/3/components/5", "Ai_Enemy needs its field 'Way_Points'"},
        BadEnemy{"NoWayPoint", "inline_enemy.json", "", Json{{"Way_Points", Json::array()}},
                 "/objects/3/components/5/Way_Points", "needs at least one waypoint"},
        BadEnemy{"UnknownWayPoint", "inline_enemy.json", "",
                 Json{{"Way_Points", Json::array({"wp", "nowhere"})}},
                 "/objects/3/components/5/Way_Points", "[1]: no object with id 'nowhere'"},
        BadEnemy{"Point", "inline_enemy.json", ai("point"), Json::object(),
                 "/objects/3/components/5", "Ai_Enemy needs its field 'point'"},
        BadEnemy{"Manager", "inline_enemy.json", ai("manager"), Json::object(),
                 "/objects/3/components/5", "Ai_Enemy needs its field 'manager'"},
        BadEnemy{"ManagerWithoutDisplay", "inline_enemy.json", "", Json{{"manager", "wp"}},
                 "/objects/3/components/5/manager", "object 'wp' has no DamageNumbers"},
        BadEnemy{"AttackClip", "inline_enemy.json", ai("attackanimation"), Json::object(),
                 "/objects/3/components/5", "Ai_Enemy needs its field 'attackanimation'"},
        BadEnemy{"Rigidbody", "inline_enemy.json", comp(0), Json::object(),
                 "/objects/3/components/4", "Ai_Enemy needs a Rigidbody on the same object"},
        BadEnemy{"NavAgent", "inline_enemy.json", comp(2), Json::object(),
                 "/objects/3/components/4", "Ai_Enemy needs a NavAgent on the same object"},
        BadEnemy{"ClipPlayer", "inline_enemy.json", comp(3), Json::object(),
                 "/objects/3/components/4", "Ai_Enemy needs a ClipPlayer on the same object"},
        BadEnemy{"DamageManager", "inline_enemy.json", comp(4), Json::object(),
                 "/objects/3/components/4", "Ai_Enemy needs a DamageManager on the same object"},
        // A hyena instance must wire the scene's display and waypoints. (The loader names the
        // template file's component for a field an instance left out, so only the reason is
        // checked.)
        BadEnemy{"InstanceWithoutManager", "arena.json", "/objects/7/set/Ai_Enemy.manager",
                 Json::object(), nullptr, "Ai_Enemy needs its field 'manager'"},
        BadEnemy{"InstanceWithoutWayPoints", "arena.json", "/objects/7/set/Ai_Enemy.Way_Points",
                 Json::object(), nullptr, "Ai_Enemy needs its field 'Way_Points'"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AiEnemyLoadTest, FixturesPassCheck) {
    std::ostringstream out, err;
    const int status = check_command(*make_registry(),
                                     {test::fixture("game/ai_enemy/arena.json"),
                                      test::fixture("game/ai_enemy/inline_enemy.json")},
                                     out, err);
    EXPECT_EQ(status, 0) << err.str();
}

}  // namespace
}  // namespace sk::game
