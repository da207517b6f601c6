// The navigation cache: a second load reads the surface back; anything damaged is rebuilt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>

#include "NavGeometry.h"
#include "platform/nav/NavCache.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// Gives each test a private folder holding a level.json and runs the cache against it. load()
// passes the box geometry and that scene path to load_or_build, so the cache file is expected
// beside the scene. The geometry comes from `tris`, which is why the scene file needs no real
// content. The folder is emptied before and removed after each test, so a first load never finds a
// cache left by another run.
struct NavCacheTest : ::testing::Test {
    fs::path dir;
    fs::path scene;
    test::Tris tris = test::ground_with_box();

    void SetUp() override {
        // Test name and process id keep tests that run at the same time in different processes out
        // of each other's folders.
        dir = fs::temp_directory_path() /
              ("skykin-navcache-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        scene = dir / "level.json";
        std::ofstream(scene) << "{}";
    }
    void TearDown() override { fs::remove_all(dir); }
    NavLoadResult load(const NavSettings& s = {}) {
        return NavCache::load_or_build(tris.v, tris.i, s, scene);
    }
};

TEST_F(NavCacheTest, SecondLoadReadsTheSameSurfaceFromBesideTheScene) {
    const NavLoadResult first = load();
    ASSERT_TRUE(first.surface) << first.error;
    EXPECT_FALSE(first.from_cache);
    EXPECT_EQ(first.cache_file, dir / "level.navcache");
    EXPECT_TRUE(fs::is_regular_file(first.cache_file));
    const NavLoadResult second = load();
    ASSERT_TRUE(second.surface);
    EXPECT_TRUE(second.from_cache);
    EXPECT_EQ(second.surface->content_hash(), first.surface->content_hash());
    EXPECT_EQ(second.surface->polygon_count(), first.surface->polygon_count());
    Vec3 p;
    // The surface read back must also answer queries, not just report the same hash.
    EXPECT_TRUE(second.surface->sample_position({-8, 0, 0}, 0.5f, kNavWalkable, p));
}

TEST_F(NavCacheTest, DamagedOrMismatchedCacheIsRebuiltAndRewritten) {
    // This load also writes the first cache file, which the loop below relies on.
    const std::uint64_t fresh = load().surface->content_hash();
    const fs::path file = dir / "level.navcache";
    const auto bytes = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const auto write = [&](const std::string& b) {
        std::ofstream(file, std::ios::binary | std::ios::trunc) << b;
    };
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* why;
    };
    const Case cases[] = {
        {"bad magic",
         [&] {
             auto b = bytes();
             b[0] = 'X';
             write(b);
         },
         "bad magic"},
        {"flipped tile byte",
         [&] {
             auto b = bytes();
             // Flipping one bit near the end leaves the size and the first bytes intact, so only a
             // check of the contents can notice it.
             b[b.size() - 7] ^= 0x10;
             write(b);
         },
         "damaged"},
        {"truncated",
         [&] {
             auto b = bytes();
             write(b.substr(0, b.size() / 2));
         },
         "truncated"},
        {"empty", [&] { write(""); }, "bad magic"},
        {"trailing bytes", [&] { write(bytes() + "junk"); }, "truncated or padded"},
        {"other settings",
         [&] {
             NavSettings s;
             s.agent_radius = 1.0f;
             // Loading with a radius of 1.0 overwrites the same file with a valid cache for those
             // settings. The next default load must then reject it for its settings, not for
             // damage.
             load(s);
         },
         "other geometry or settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a valid cache, which the rebuild in the previous case wrote back.
        ASSERT_TRUE(load().from_cache);
        c.damage();
        const NavLoadResult r = load();
        ASSERT_TRUE(r.surface) << r.error;
        EXPECT_FALSE(r.from_cache);
        EXPECT_NE(r.cache_note.find(c.why), std::string::npos) << r.cache_note;
        EXPECT_EQ(r.surface->content_hash(), fresh);
        EXPECT_TRUE(load().from_cache) << "the rebuilt surface was written back";
    }
}

TEST_F(NavCacheTest, UnwritableSceneFolderFallsBackToTheUserCache) {
    // A directory where the cache file would go: nothing can be written there.
    fs::create_directories(dir / "level.navcache");
    const char* old = std::getenv("XDG_CACHE_HOME");
    // The value is copied because setenv may invalidate the pointer. Afterwards `old` is tested
    // only for null, which tells an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CACHE_HOME", (dir / "xdg").c_str(), 1);
    const NavLoadResult first = load();
    const NavLoadResult second = load();
    // The environment is restored before the first ASSERT, since a failing ASSERT returns at once
    // and would leave the changed variable to later tests.
    if (old)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    ASSERT_TRUE(first.surface);
    EXPECT_EQ(first.cache_file.parent_path(), dir / "xdg" / "skykin");
    EXPECT_TRUE(second.from_cache);
    EXPECT_EQ(second.cache_file, first.cache_file);
}

TEST_F(NavCacheTest, SceneWithoutAFileIsBuiltEveryTime) {
    // The name "<test>" stands for no file on disk, so there is no place for a cache and the
    // reported path stays empty.
    const NavLoadResult r = NavCache::load_or_build(tris.v, tris.i, {}, "<test>");
    ASSERT_TRUE(r.surface);
    EXPECT_FALSE(r.from_cache);
    EXPECT_TRUE(r.cache_file.empty());
}

}  // namespace
}  // namespace sk
