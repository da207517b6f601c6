// The navigation cache: a second load reads the surface back; anything damaged is rebuilt.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>

#include "NavGeometry.h"
#include "platform/nav/NavCache.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// Gives each test its own temporary folder holding a scene file, and a load() that asks the cache
// for a surface of the same box-on-ground triangles. Calling load() repeatedly is how the tests
// work: the first call builds and saves, a later one shows through from_cache and cache_note
// whether the saved file was accepted. Tests damage level.navcache between calls and compare
// content hashes to prove that the rebuilt surface equals the first one.
struct NavCacheTest : ::testing::Test {
    fs::path dir;
    fs::path scene;
    test::Tris tris = test::ground_with_box();

    void SetUp() override {
        // The test name and process id keep tests that run in parallel processes out of each
        // other's folders.
        dir = fs::temp_directory_path() /
              ("skykin-navcache-" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
               std::to_string(::getpid()));
        // A folder left by an earlier run with the same name and id would hold a cache file, and
        // the first load would then not be a build.
        fs::remove_all(dir);
        fs::create_directories(dir);
        scene = dir / "level.json";
        // The temporary stream closes at the end of the statement, so the file is complete before
        // a test uses it. Its content can be trivial because load() passes the triangles
        // separately.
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
    // The box covers x from -2 to 2, so x = -8 is open ground. The query shows that the surface
    // read back can be searched, beyond having an equal hash.
    Vec3 p;
    EXPECT_TRUE(second.surface->sample_position({-8, 0, 0}, 0.5f, kNavWalkable, p));
}

TEST_F(NavCacheTest, DamagedOrMismatchedCacheIsRebuiltAndRewritten) {
    // This load also writes the valid cache file that the first case damages.
    const std::uint64_t fresh = load().surface->content_hash();
    const fs::path file = dir / "level.navcache";
    // The file is read anew on each call, since every rebuild replaces it. Binary mode keeps the
    // bytes exact.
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
    // Each reason is a part of the expected cache_note. Flipping a bit with XOR is sure to change
    // the byte, whatever it held. An empty file has no magic to match, so it shares that reason.
    // The settings case damages nothing: loading with a radius of 1 m overwrites the file with a
    // valid cache for other settings, which the next default load must refuse.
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
             load(s);
         },
         "other geometry or settings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has to start from an accepted file, or the rebuild below could be due to the
        // case before it.
        ASSERT_TRUE(load().from_cache);
        c.damage();
        const NavLoadResult r = load();
        ASSERT_TRUE(r.surface) << r.error;
        EXPECT_FALSE(r.from_cache);
        EXPECT_NE(r.cache_note.find(c.why), std::string::npos) << r.cache_note;
        EXPECT_EQ(r.surface->content_hash(), fresh);
        // This last load also leaves a valid file for the next case.
        EXPECT_TRUE(load().from_cache) << "the rebuilt surface was written back";
    }
}

// The payload hash is not keyed: anyone can write a tile and make the hash match. Every such
// crafted tile is refused by its layout and rebuilt, never handed to Detour (under the sanitizers
// a tile that reached addTile would write out of bounds).
TEST_F(NavCacheTest, CraftedTilesWithAMatchingHashAreRebuilt) {
    const std::uint64_t fresh = load().surface->content_hash();
    const fs::path file = dir / "level.navcache";
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), {});
    }
    // The file header takes bytes 0 to 59 and four more bytes precede the tile, so the tile data
    // starts at byte 64. Offsets added to kTile below are positions in Detour's tile header.
    constexpr std::size_t kHeader = 60, kTile = kHeader + 4;  // the first tile's data
    // Copying bytes avoids an unaligned or wrongly typed access into the string.
    const auto i32 = [](std::string& b, std::size_t at, std::int32_t v) {
        std::memcpy(&b[at], &v, 4);
    };
    const auto get32 = [](const std::string& b, std::size_t at) {
        std::int32_t v;
        std::memcpy(&v, &b[at], 4);
        return v;
    };
    // The file's own hash: FNV-1a over the payload bytes, then a 64-bit mix.
    const auto rehash = [&](std::string& b) {
        // Hashing starts after the file header, so edits at bytes 20, 32 and 36 leave the result
        // unchanged. The value goes into bytes 52 to 59, the last eight of that header, and
        // therefore never hashes itself.
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (std::size_t i = kHeader; i < b.size(); ++i)
            h = (h ^ static_cast<unsigned char>(b[i])) * 0x100000001b3ull;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        std::memcpy(&b[52], &h, 8);
    };
    // The section offsets are computed from the undamaged file, before a case alters any count.
    // With 10 vertices, for example, the first polygon is at 64 + 100 + 120 = 284.
    const std::size_t verts = static_cast<std::size_t>(get32(good, kTile + 28));
    const std::size_t first_poly = kTile + 100 + 12 * verts;  // header, then the vertices
    // Then the polygons (32 bytes each) and links (12), the detail meshes (12: vertex base,
    // triangle base, vertex count, triangle count), detail vertices (12) and triangles (4).
    const auto align4 = [](std::size_t n) { return (n + 3) & ~std::size_t{3}; };
    const std::size_t first_detail =
        first_poly + align4(32 * static_cast<std::size_t>(get32(good, kTile + 24))) +
        align4(12 * static_cast<std::size_t>(get32(good, kTile + 32)));
    const std::size_t first_tri = first_detail +
                                  align4(12 * static_cast<std::size_t>(get32(good, kTile + 36))) +
                                  align4(12 * static_cast<std::size_t>(get32(good, kTile + 40)));
    const std::size_t tris = static_cast<std::size_t>(get32(good, kTile + 44));
    struct Case {
        const char* name;
        std::function<void(std::string&)> craft;
        const char* why;
    };
    // Values are stored low byte first. The corner bytes ff 7f make index 32767, and the neighbour
    // bytes ff 70 make 28927, which stays below the 0x8000 bit that Detour uses for edges on a
    // tile border. A link count of 1 << 20 would need 12582912 bytes, so the section sizes no
    // longer match the data. Byte 9 of a detail mesh is its triangle count, after two four-byte
    // bases and the vertex count.
    const Case cases[] = {
        {"a huge link count", [&](std::string& b) { i32(b, kTile + 32, 1 << 20); },
         "do not add up"},
        {"a negative polygon count", [&](std::string& b) { i32(b, kTile + 24, -1); },
         "counts out of range"},
        {"more vertices than bytes", [&](std::string& b) { i32(b, kTile + 28, 1 << 30); },
         "counts out of range"},
        {"a polygon corner past the vertices",
         [&](std::string& b) { b[first_poly + 4] = '\xff', b[first_poly + 5] = '\x7f'; },
         "names a vertex"},
        {"a neighbour past the polygons",
         [&](std::string& b) { b[first_poly + 16] = '\xff', b[first_poly + 17] = '\x70'; },
         "names a neighbour"},
        // Found by fuzzing: Detour's closest point on a polygon read the ends of a null edge.
        {"a tile at x = 2^31 - 1", [&](std::string& b) { i32(b, kTile + 8, 0x7fffffff); },
         "tile coordinates out of range"},
        {"a quantisation factor of 1e30", [&](std::string& b) { i32(b, kTile + 96, 0x7149F2CA); },
         "header bounds out of range"},
        {"a detail mesh without triangles", [&](std::string& b) { b[first_detail + 9] = '\0'; },
         "has no edge on its polygon's boundary"},
        {"detail triangles with no edge on the polygon's boundary",
         [&](std::string& b) {
             // The fourth byte of a detail triangle holds its edge flags; the first three are its
             // corners.
             for (std::size_t t = 0; t < tris; ++t) b[first_tri + 4 * t + 3] = '\0';
         },
         "has no edge on its polygon's boundary"},
        {"a billion tiles in the file header", [&](std::string& b) { i32(b, 36, 1 << 30); },
         "damaged header"},
        {"an origin far away", [&](std::string& b) { i32(b, 20, 0x7f800000); }, "damaged header"},
        // Found by fuzzing: a query's tile coordinate, position over width, overflowed an int.
        {"tiles 1e-30 m wide", [&](std::string& b) { i32(b, 32, 0x0DA24260); }, "damaged header"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case edits a fresh copy of the good file, so the changes do not add up.
        std::string b = good;
        c.craft(b);
        // The hash must be redone after the edit, otherwise the load would stop at the hash
        // mismatch and the layout checks would not be reached.
        rehash(b);
        std::ofstream(file, std::ios::binary | std::ios::trunc) << b;
        const NavLoadResult r = load();
        ASSERT_TRUE(r.surface) << r.error;
        EXPECT_FALSE(r.from_cache);
        EXPECT_NE(r.cache_note.find(c.why), std::string::npos) << r.cache_note;
        EXPECT_NE(r.cache_note.find("; rebuilt"), std::string::npos) << r.cache_note;
        EXPECT_EQ(r.surface->content_hash(), fresh);
    }
    // Saving leaves no temporary file behind.
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(NavCacheTest, UnwritableSceneFolderFallsBackToTheUserCache) {
    // A directory where the cache file would go: nothing can be written there.
    fs::create_directories(dir / "level.navcache");
    const char* old = std::getenv("XDG_CACHE_HOME");
    // The value is copied because setenv may invalidate the pointer from getenv. The pointer
    // itself is used later only to tell an unset variable from an empty one.
    const std::string saved = old ? old : "";
    ::setenv("XDG_CACHE_HOME", (dir / "xdg").c_str(), 1);
    const NavLoadResult first = load();
    const NavLoadResult second = load();
    // The environment is restored before the first ASSERT, which could leave the test early and
    // pass the changed variable on to later tests.
    if (old)
        ::setenv("XDG_CACHE_HOME", saved.c_str(), 1);
    else
        ::unsetenv("XDG_CACHE_HOME");
    ASSERT_TRUE(first.surface);
    EXPECT_EQ(first.cache_file.parent_path(), dir / "xdg" / "skykin");
    EXPECT_TRUE(second.from_cache);
    EXPECT_EQ(second.cache_file, first.cache_file);
}

// The scene name is no real file, so there is no place to put a cache beside it, and the empty
// cache_file shows that none was used.
TEST_F(NavCacheTest, SceneWithoutAFileIsBuiltEveryTime) {
    const NavLoadResult r = NavCache::load_or_build(tris.v, tris.i, {}, "<test>");
    ASSERT_TRUE(r.surface);
    EXPECT_FALSE(r.from_cache);
    EXPECT_TRUE(r.cache_file.empty());
}

}  // namespace
}  // namespace sk
