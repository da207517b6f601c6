// The navigation system at scene load: when a surface is built, settings, rejection of scenes
// that need a surface and cannot have one.
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>

#include "NavGeometry.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// The dog starts 3 m above the ground, so a snap to the surface shows in its height. The "ground"
// object has no components; the fixture supplies the triangles.
constexpr const char* kAgentScene = R"({"objects": [
  {"id": "ground"},
  {"id": "dog", "position": [8, 3, 8], "components": [{"type": "NavAgent", "speed": 2}]}]})";

// Loads small scenes into a world whose navigation triangles come from `geometry` instead of
// colliders. The source is replaced in SetUp, before any scene is loaded, because the surface is
// built during the load. A test can change `geometry` between loads to decide what the next build
// sees.
struct NavSystemTest : ::testing::Test {
    test::TestWorld tw;
    NavSystem* nav = nullptr;
    test::Tris geometry = test::ground_with_box();
    void SetUp() override {
        nav = tw->system<NavSystem>();
        ASSERT_TRUE(nav);
        // The lambda captures the fixture and copies the triangles when it is called, so each
        // build uses the current value of `geometry`.
        nav->geometry_source = [this](std::vector<Vec3>& v, std::vector<int>& i) {
            v = geometry.v;
            i = geometry.i;
        };
    }
};

TEST_F(NavSystemTest, SceneWithAgentsGetsASurfaceAndAgentsStandOnIt) {
    tw.load_json(kAgentScene);
    ASSERT_TRUE(nav->surface());
    auto* dog = tw.find<NavAgent>();
    EXPECT_TRUE(dog->on_surface());
    EXPECT_NEAR(dog->transform().position().y, 0.0f, 0.01f);
    EXPECT_EQ(dog->speed, 2.0f);
    Vec3 p;
    // The Navigation functions take only the world, and must find the surface that this load has
    // built.
    EXPECT_TRUE(Navigation::sample_position(tw.world(), {10, 1, 10}, 2.0f, kNavWalkable, p));
    EXPECT_TRUE(Navigation::random_point(tw.world(), kNavWalkable, p));
}

TEST_F(NavSystemTest, WhichScenesGetASurface) {
    struct Case {
        const char* name;
        const char* json;
        bool surface;
    };
    const Case cases[] = {
        {"no agents, no settings", R"({"objects": [{"id": "a"}]})", false},
        {"agent in a template only",
         R"({"templates": [{"id": "hyena", "components": [{"type": "NavAgent"}]}], "objects": []})",
         true},
        {"agent on a child",
         R"({"objects": [{"id": "a", "children": [{"id": "b", "components": [{"type": "NavAgent"}]}]}]})",
         true},
        {"settings only", R"({"settings": {"nav": {"agent_radius": 0.3}}, "objects": []})", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tw.load_json(c.json);
        // Usable triangles are available in each case, so the scene's content alone decides
        // whether a surface is built.
        EXPECT_EQ(nav->surface() != nullptr, c.surface);
        Vec3 p;
        // Without a surface the query must simply return false.
        EXPECT_EQ(Navigation::sample_position(tw.world(), {8, 0, 8}, 1.0f, kNavAllAreas, p),
                  c.surface);
    }
    // Index 3 is the "settings only" row, so this line depends on the order of the table.
    tw.load_json(cases[3].json);
    EXPECT_EQ(nav->surface()->settings().agent_radius, 0.3f);
}

TEST_F(NavSystemTest, SceneThatCannotHaveASurfaceIsRejectedWithOneLine) {
    struct Case {
        const char* name;
        std::string json;
        test::Tris geometry;
        const char* line;
    };
    const Case cases[] = {
        {"no static geometry", kAgentScene, test::Tris(),
         "<test>: navigation surface: the scene has navigation agents"},
        {"nothing walkable", kAgentScene, test::Tris().wall(0, 10, 0, 0, 5),
         "<test>: navigation surface: no walkable triangles"},
        {"bad setting", R"({"settings": {"nav": {"cell_size": 0}}, "objects": [{"id": "a"}]})",
         test::ground_with_box(), "<test>:/settings/nav/cell_size: 0 is outside 0.05..5"},
        {"unknown setting", R"({"settings": {"nav": {"radius": 1}}, "objects": [{"id": "a"}]})",
         test::ground_with_box(), "<test>:/settings/nav/radius: unknown navigation setting"},
        {"setting of the wrong type",
         R"({"settings": {"nav": {"max_slope": "steep"}}, "objects": [{"id": "a"}]})",
         test::ground_with_box(),
         "<test>:/settings/nav/max_slope: expected a number, got a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A valid scene is loaded first. The object count of 0 further down therefore shows that a
        // refused load also leaves nothing of the scene before it.
        tw.load_json(R"({"objects": [{"id": "before"}]})");
        // The cases with a bad setting get usable geometry, so the setting is the only reason left
        // to refuse them.
        geometry = c.geometry;
        try {
            tw.load_json(c.json);
            // ADD_FAILURE records the failure without returning, so the checks after the try block
            // still run.
            ADD_FAILURE() << "loaded";
        } catch (const SceneError& e) {
            const std::string what = e.what();
            // Searching backwards from position 0 can match only at the very start, so this tests
            // a prefix and leaves the rest of the message free.
            EXPECT_EQ(what.rfind(c.line, 0), 0u) << what;
            EXPECT_EQ(what.find('\n'), std::string::npos);
        }
        EXPECT_EQ(tw->object_count(), 0u) << "nothing of the refused scene stays";
        EXPECT_EQ(nav->surface(), nullptr);
        EXPECT_EQ(nav->agent_count(), 0u);
    }
}

TEST_F(NavSystemTest, SecondLoadOfASceneFileReadsTheCache) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("skykin-navsys-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto file = dir / "level.json";
    std::ofstream(file) << kAgentScene;
    // Unlike load_json, this gives the scene a real path, which the cache needs to have a place
    // beside it.
    tw.load(file);
    EXPECT_FALSE(nav->last_load().from_cache);
    EXPECT_EQ(nav->last_load().cache_file, dir / "level.navcache");
    // The hash is kept now because the second load replaces the surface.
    const std::uint64_t built = nav->surface()->content_hash();
    tw.load(file);
    EXPECT_TRUE(nav->last_load().from_cache);
    EXPECT_EQ(nav->surface()->content_hash(), built);
    std::filesystem::remove_all(dir);
}

TEST_F(NavSystemTest, AgentsSpawnedLaterSnapAndWalk) {
    tw.load_json(
        R"({"templates": [{"id": "hyena", "components": [{"type": "NavAgent", "speed": 4}]}],
                     "objects": [{"id": "spawner"}]})");
    // The scene has no agent yet; the template alone made the load build a surface, and the spawn
    // below depends on it.
    const TemplateRef hyena = tw->scene()->templates.at("hyena");
    GameObject* h = tw->spawn(hyena, {-10, 2, -10}, identity_quat());
    auto* a = h->get_component<NavAgent>();
    // No step has run since the spawn, so the snap from y = 2 to the ground must happen while the
    // object is being created.
    EXPECT_NEAR(h->transform().position().y, 0.0f, 0.01f);
    ASSERT_TRUE(a->set_destination({10, 0, 10}));
    // The straight line is about 28.3 m, or some 7 s at 4 m/s. 15 s leaves time for speeding up
    // and going round the box.
    tw.step_seconds(15.0);
    EXPECT_FALSE(a->has_path());
    EXPECT_LE(distance(h->transform().position(), Vec3(10, 0, 10)), 0.05f);
    tw->destroy(h);
    // The destroyed agent is given one frame to leave the system before the count is read.
    tw.step();
    EXPECT_EQ(nav->agent_count(), 0u);
}

TEST(NavSystemScene, SurfaceComesFromTheSceneStaticColliders) {
    // Ground and a rock are static colliders; the trigger zone at (10, 1, 10) is not an obstacle.
    test::TestWorld tw;
    // This test does not use the fixture, so geometry_source is not replaced and the triangles
    // come from the colliders of the loaded scene.
    tw.load(test::fixture("nav/ground_and_agent.json"));
    auto* nav = tw->system<NavSystem>();
    ASSERT_TRUE(nav->surface());
    auto* dog = tw.find<NavAgent>();
    EXPECT_NEAR(dog->transform().position().y, 0.0f, 0.01f);
    float round = 0.0f;
    ASSERT_TRUE(nav->path_length({-8, 0, 0}, {8, 0, 0}, kNavWalkable, round));
    // The straight line is 16 m, so more than 17 m means that the rock was built in as an
    // obstacle.
    EXPECT_GT(round, 17.0f);
    ASSERT_TRUE(dog->set_destination({10, 0, 10}));
    tw.step_seconds(10.0);
    EXPECT_FALSE(dog->has_path());
    // The target lies inside the trigger zone; arriving within 5 cm of it shows that the zone did
    // not cut a hole in the surface.
    EXPECT_LE(distance(dog->transform().position(), Vec3(10, 0, 10)), 0.05f);
}

}  // namespace
}  // namespace sk
