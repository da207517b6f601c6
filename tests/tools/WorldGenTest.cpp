// The world generator: the committed game scene files are exactly what it writes, and the
// heightmap it writes reads back as the heights it was given.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "platform/physics/TerrainCollider.h"
#include "support/TestWorld.h"
#include "tools/worldgen/Content.h"
#include "tools/worldgen/World.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

TEST(WorldGen, TheCommittedSceneFilesAreTheGeneratorsOutput) {
    const fs::path scenes = fs::path(SKYKIN_SOURCE_DIR) / "assets" / "scenes";
    const auto files = worldgen::generate_world();
    ASSERT_GE(files.size(), 13u);  // the scene, its scenery, its heightmap, ten levels
    for (const auto& [name, bytes] : files) {
        std::ifstream in(scenes / name, std::ios::binary);
        std::stringstream committed;
        committed << in.rdbuf();
        EXPECT_TRUE(committed.str() == bytes)
            << "assets/scenes/" << name << " differs from the generator's output (run make world)";
    }
    EXPECT_EQ(worldgen::generate_world(), files) << "two runs, two outputs";
}

TEST(WorldGen, TheTerrainReadsBackAsTheSculptedCentimetres) {
    test::TestWorld tw;
    tw.load(fs::path(SKYKIN_SOURCE_DIR) / "assets" / "scenes" / "game.json");
    const TerrainCollider* terrain = tw->find_component<TerrainCollider>();
    ASSERT_NE(terrain, nullptr);
    ASSERT_EQ(terrain->rows(), worldgen::kTerrainSamples);
    ASSERT_EQ(terrain->columns(), worldgen::kTerrainSamples);
    int differing = 0;
    for (int r = 0; r < terrain->rows(); ++r)
        for (int c = 0; c < terrain->columns(); ++c) {
            // The very float a scene's "2.37" parses to.
            const float expected = static_cast<float>(worldgen::kTerrainCm[r][c] / 100.0);
            if (terrain->heights()[r][c] != expected && ++differing <= 5)
                ADD_FAILURE() << "[" << r << "][" << c << "]: " << terrain->heights()[r][c]
                              << ", expected " << expected;
        }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace sk
