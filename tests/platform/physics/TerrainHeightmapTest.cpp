// A terrain's heights read from a 16-bit greyscale PNG: grey levels a fixed step apart up from a
// base, and every file that is not such an image refused with one line.
#include <gtest/gtest.h>

#include <unistd.h>
#include <fstream>
#include <vector>

#include <stb/stb_image_write.h>

#include "platform/physics/TerrainCollider.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

namespace fs = std::filesystem;

// The fields are pasted in as raw JSON after the type, so callers pass complete members such as
// "cell_size": 5, separated by commas and without a trailing one.
std::string terrain_scene(const std::string& fields) {
    return R"({"objects": [{"id": "ground", "components": [{"type": "TerrainCollider", )" + fields +
           "}]}]}";
}

// The game's own heightmap read with two settings: every sample moves as the settings say.
TEST(TerrainHeightmap, GreyLevelsCountStepsUpFromTheBase) {
    // The first world keeps the default step and the second the default base, so each setting is
    // tried against the other's default.
    test::TestWorld centimetres, halves;
    centimetres.load_json(
        terrain_scene(R"("heightmap": "game/terrain.png", "heightmap_base": -5)"));
    halves.load_json(terrain_scene(R"("heightmap": "game/terrain.png", "heightmap_steps": 2)"));
    // These refer to tables held by the two components, so both worlds must outlive the loops.
    const auto& a = centimetres->find_component<TerrainCollider>()->heights();
    const auto& b = halves->find_component<TerrainCollider>()->heights();
    ASSERT_EQ(a.size(), b.size());
    ASSERT_GE(a.size(), 2u);
    float low = a[0][0], high = a[0][0];
    for (std::size_t r = 0; r < a.size(); ++r)
        for (std::size_t c = 0; c < a[r].size(); ++c) {
            // grey = (h + 5) * 100 from the first; the second halves it.
            const double grey = std::round((static_cast<double>(a[r][c]) + 5.0) * 100.0);
            // Rounding recovers the whole grey level, so the second table can be compared exactly.
            // A height of 2 m in the first means grey (2 + 5) * 100 = 700, which at 2 steps per
            // metre is 350 m in the second.
            ASSERT_EQ(b[r][c], static_cast<float>(grey / 2.0)) << r << ", " << c;
            low = std::min(low, a[r][c]);
            high = std::max(high, a[r][c]);
        }
    EXPECT_FLOAT_EQ(low, -5.0f) << "the sea floor is grey 0";
    EXPECT_GT(high, 10.0f) << "the hills";
}

TEST(TerrainHeightmap, FilesThatAreNotSixteenBitGreyAreRefusedWithOneLine) {
    // The process id keeps test runs going on at the same time out of each other's directory.
    const fs::path dir =
        fs::temp_directory_path() / ("skykin_heightmaps_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Sized for the RGB image, 48 bytes; the grey one reads just the first 16. The last argument
    // of each write is the row length in bytes: 4 for grey, 12 for RGB.
    const std::vector<unsigned char> pixels(4 * 4 * 3, 128);
    stbi_write_png((dir / "grey8.png").string().c_str(), 4, 4, 1, pixels.data(), 4);
    stbi_write_png((dir / "rgb.png").string().c_str(), 4, 4, 3, pixels.data(), 12);
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // scene reads it.
    std::ofstream(dir / "text.png") << "not an image";
    struct Case {
        std::string fields;
        const char* field;
        const char* reason;
    };
    const Case cases[] = {
        {R"("heightmap": "game/no_such.png")", "heightmap", "cannot be read"},
        {R"("heightmap": ")" + (dir / "text.png").string() + "\"", "heightmap", "cannot be read"},
        {R"("heightmap": ")" + (dir / "grey8.png").string() + "\"", "heightmap", "of 8 bits"},
        {R"("heightmap": ")" + (dir / "rgb.png").string() + "\"", "heightmap",
         "expected a 16-bit greyscale PNG, got 3"},
        {R"("heightmap": "")", "heightmap", "empty heightmap path"},
        {R"("heightmap": "game/terrain.png", "heightmap_steps": 0)", "heightmap_steps",
         "1..100000"},
        {R"("heightmap": "game/terrain.png", "heightmap_base": 1e6)", "heightmap_base",
         "within 100000 m"},
        // Neither a table nor a file: the line names the component.
        {R"("cell_size": 5)", "", "TerrainCollider needs its field 'heights' or 'heightmap'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields);
        test::TestWorld tw;
        try {
            tw.load_json(terrain_scene(c.fields));
            ADD_FAILURE() << "accepted";
        } catch (const SceneError& e) {
            const std::string line = e.what();
            // The expected start of the line is a path to the bad field, such as
            // "<test>:/objects/0/components/0/heightmap_steps: ". An empty field name ends the
            // path at the component.
            const std::string place = std::string("<test>:/objects/0/components/0") +
                                      (*c.field ? std::string("/") + c.field : "") + ": ";
            // rfind with position 0 looks at the start of the string alone, so this is a
            // starts-with test.
            EXPECT_EQ(line.rfind(place, 0), 0u) << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
        }
        // A refused scene must not leave its ground object behind half loaded.
        EXPECT_EQ(tw->object_count(), 0u);
    }
    fs::remove_all(dir);
}

}  // namespace
}  // namespace sk
