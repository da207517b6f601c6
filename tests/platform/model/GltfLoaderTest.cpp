// The glTF loader on a hand-written third-party-style model: it loads as .gltf and as .glb and
// its clip poses the mesh as expected; each kind of broken or hostile file gives one error line
// naming the file and the place; random damage to a valid file never does worse than that.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <random>

#include <stb/stb_image_write.h>

#include "platform/model/GltfLoader.h"
#include "platform/model/ModelPose.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"
#include "tests/platform/model/TestGltf.h"

namespace sk {
namespace {

using test::TestGltf;

// Copies exactly the characters of the string with no terminating zero, so the loader sees the
// same length a file on disk would have.
std::vector<std::uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// The false selects the text format, and "m.gltf" is only the name that error lines start with. No
// file of that name is opened.
GltfModel load_text(const std::string& text, const std::filesystem::path& folder = {}) {
    return GltfLoader().load_bytes(bytes_of(text), false, "m.gltf", folder);
}

// The posed top-right vertex (0.5, 2, 0) of the strip, on the tip joint.
Vec3 tip_corner(const GltfModel& m, float t) {
    // The three steps feed each other: the clip gives a pose per joint, the pose gives a matrix
    // palette, and the palette moves the vertex. The vertex is found by its unposed position, so t
    // has no effect on which one is picked.
    ModelPose pose;
    // The false means no looping: a time past the end keeps the last pose, which the check at 7
    // seconds relies on.
    sample_clip(m, m.find_clip("bend"), t, false, pose);
    std::vector<glm::mat4> palette;
    joint_palette(m, pose, palette);
    for (const GltfVertex& v : m.vertices)
        if (v.position == Vec3(0.5f, 2.0f, 0.0f)) return skin_point(palette, v);
    // A fatal ASSERT cannot be used in a function that returns a value, so this records the
    // failure and lets the caller go on.
    ADD_FAILURE() << "no tip corner";
    return {};
}

// Compares each axis on its own, so a failure tells which one is off. The reported line is in this
// helper; the caller's SCOPED_TRACE tells which file was being checked.
void expect_near(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-4f);
    EXPECT_NEAR(a.y, b.y, 1e-4f);
    EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Writes one model to disk in both formats and runs the same checks on each, so a difference
// between the text and the binary path shows up as a failure under one file name only.
TEST(GltfLoaderTest, HandWrittenModelLoadsAsTextAndBinaryAndPlaysItsClip) {
    const TestGltf t = TestGltf::make();
    test::TempDir dir;
    const auto glb = t.glb();
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before load_file reads them. Binary mode keeps newline bytes from being translated on
    // platforms that do so.
    std::ofstream(dir / "strip.glb", std::ios::binary)
        .write(reinterpret_cast<const char*>(glb.data()), static_cast<std::streamsize>(glb.size()));
    dir.write("strip.gltf", t.gltf());
    for (const char* file : {"strip.gltf", "strip.glb"}) {
        SCOPED_TRACE(file);
        const GltfModel m = GltfLoader().load_file(dir / file);
        // The model is named after its file without the extension, so both formats give the same
        // name.
        EXPECT_EQ(m.name, "strip");
        EXPECT_EQ(m.vertices.size(), 6u);
        EXPECT_EQ(m.triangle_count(), 4u);
        EXPECT_EQ(m.joint_count, 2);
        EXPECT_EQ(m.mesh_count, 1);
        ASSERT_EQ(m.clips.size(), 1u);
        EXPECT_EQ(m.clips[0].name, "bend");
        EXPECT_FLOAT_EQ(m.clips[0].length, 1.0f);
        EXPECT_DOUBLE_EQ(m.extra("walk_speed"), 1.5);
        // The base colour factor is in the vertex colours.
        EXPECT_NEAR(m.vertices[0].color.x, 0.4f, 1e-6f);
        EXPECT_NEAR(m.vertices[0].color.z, 0.1f, 1e-6f);
        // Normals were left out: computed, facing the strip's front (+Z).
        expect_near(m.vertices[0].normal, {0.0f, 0.0f, 1.0f});
        // The bounds are those of the unposed mesh: one unit wide about x = 0 and two high. The
        // bent strip reaches x = -1, outside them.
        expect_near(m.bounds_min, {-0.5f, 0.0f, 0.0f});
        expect_near(m.bounds_max, {0.5f, 2.0f, 0.0f});

        expect_near(tip_corner(m, 0.0f), {0.5f, 2.0f, 0.0f});
        // Half way the tip has turned 45 degrees about the joint one metre up.
        const float h = std::sqrt(0.5f);
        // Relative to the joint at (0, 1) the corner is (0.5, 1). Turned by 45 degrees, with sine
        // and cosine both h = 0.7071, it is (0.5h - h, 0.5h + h) = (-0.354, 1.061). Adding the
        // joint's height gives y = 2.061.
        expect_near(tip_corner(m, 0.5f), {0.5f * h - h, 1.0f + 0.5f * h + h, 0.0f});
        // A full 90 degrees takes (0.5, 1) to (-1, 0.5), and the joint's height makes that (-1,
        // 1.5).
        expect_near(tip_corner(m, 1.0f), {-1.0f, 1.5f, 0.0f});
        expect_near(tip_corner(m, 7.0f), {-1.0f, 1.5f, 0.0f});  // held at the end
    }
}

// The strip with a 2 x 2 texture as its base colour (a PNG in a data URI) and texture coordinates
// spread over the six vertices.
TestGltf textured() {
    TestGltf t = TestGltf::make();
    // Four RGBA pixels, row by row: red, green, then blue, white. All differ, so swapped pixels or
    // channels would be visible.
    const std::uint8_t px[16] = {255, 0, 0,   255, 0,   255, 0,   255,
                                 0,   0, 255, 255, 255, 255, 255, 255};
    std::vector<std::uint8_t> bytes;
    // The PNG is encoded in memory. The callback appends to the vector passed as context, so it
    // works however many pieces the encoder hands over. The final 8 is the row stride: 2 pixels of
    // 4 bytes.
    stbi_write_png_to_func(
        [](void* out, void* data, int size) {
            auto* b = static_cast<std::vector<std::uint8_t>*>(out);
            b->insert(b->end(), static_cast<std::uint8_t*>(data),
                      static_cast<std::uint8_t*>(data) + size);
        },
        &bytes, 2, 2, 4, px, 8);
    // Taken before the buffer grows, because it becomes the new view's byteOffset. Appending at
    // the end leaves the offsets of the existing views valid.
    const std::size_t at = t.bin.size();
    for (int i = 0; i < 6; ++i) {
        // The integer division gives each pair of vertices one v: vertices 0 and 1 get 0, 2 and 3
        // get 0.5, 4 and 5 get 1. Vertex 5 therefore has (1, 1), which the texture test checks.
        const float uv[2] = {static_cast<float>(i % 2), static_cast<float>(i / 2) * 0.5f};
        t.bin.resize(t.bin.size() + 8);
        std::memcpy(t.bin.data() + at + static_cast<std::size_t>(i) * 8, uv, 8);
    }
    // Must follow the growth above; with the old length the new view would run past the end of
    // buffer 0 and the loader would refuse the model.
    t.doc["buffers"][0]["byteLength"] = t.bin.size();
    t.doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", at}, {"byteLength", 48}});
    // The index 8 here and in TEXCOORD_0 is that of the view and accessor just appended, so it
    // holds only while TestGltf::make gives eight of each. Adding one there means changing these
    // numbers.
    t.doc["accessors"].push_back(
        {{"bufferView", 8}, {"componentType", 5126}, {"count", 6}, {"type", "VEC2"}});
    t.doc["meshes"][0]["primitives"][0]["attributes"]["TEXCOORD_0"] = 8;
    // The image travels inside the document, so the model loads with an empty folder. json::array
    // states that the outer level is a list, which nested braces alone leave to the library's
    // guess.
    t.doc["images"] =
        nlohmann::json::array({{{"uri", "data:image/png;base64," + TestGltf::base64(bytes)}}});
    t.doc["textures"] = nlohmann::json::array({{{"source", 0}}});
    // The image is reached in steps: the material names texture 0, and that texture's source is
    // image 0.
    t.doc["materials"][0]["pbrMetallicRoughness"]["baseColorTexture"] = {{"index", 0}};
    return t;
}

TEST(GltfLoaderTest, ABaseColourTextureLoadsWithItsCoordinatesAndIsCapped) {
    const TestGltf t = textured();
    for (bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "glb" : "gltf");
        const std::string text = t.gltf();
        const GltfModel m =
            binary ? GltfLoader().load_bytes(t.glb(), true, "t.glb", {}) : load_text(text);
        ASSERT_EQ(m.images.size(), 1u);
        EXPECT_EQ(m.images[0].width, 2);
        EXPECT_EQ(m.images[0].height, 2);
        ASSERT_EQ(m.images[0].rgba.size(), 16u);
        EXPECT_EQ(m.images[0].rgba[4 + 1], 255);  // the second pixel is green
        ASSERT_EQ(m.ranges.size(), 1u);
        // A range holds an index into the model's images, or -1 when it has no texture.
        EXPECT_EQ(m.ranges[0].image, 0);
        EXPECT_EQ(m.vertices[5].uv, Vec2(1.0f, 1.0f));
    }
    // With a side limit of 1 the 2 x 2 image is one pixel too large each way, so the same bytes
    // that loaded above must now be refused.
    GltfLimits small;
    small.image_side = 1;
    try {
        GltfLoader(small).load_bytes(t.glb(), true, "t.glb", {});
        ADD_FAILURE() << "loaded";
    } catch (const ModelError& e) {
        EXPECT_EQ(std::string(e.what()), "t.glb: /images/0: image of 2 x 2 pixels is too large");
    }
    // Without texture coordinates the texture cannot be placed: vertex colours alone.
    TestGltf bare = textured();
    // Only the link from the primitive is removed. The accessor, the image and the material's
    // texture stay in the file, so the missing coordinates alone decide the result.
    bare.doc["meshes"][0]["primitives"][0]["attributes"].erase("TEXCOORD_0");
    EXPECT_EQ(GltfLoader().load_bytes(bare.glb(), true, "t.glb", {}).ranges[0].image, -1);
}

TEST(GltfLoaderTest, PosesBlendAlongTheShorterArc) {
    const GltfModel m = load_text(TestGltf::make().gltf());
    ModelPose rest, bent, mixed;
    sample_clip(m, 0, 0.0f, false, rest);
    sample_clip(m, 0, 1.0f, false, bent);
    blend_poses(rest, bent, 0.5f, mixed);
    // The clip turns this joint from 0 to 90 degrees, so half way is 45. Going the long way round
    // would end at -135 degrees, whose dot product with this one is 0.
    const Quat want = glm::angleAxis(glm::radians(45.0f), Vec3(0.0f, 0.0f, 1.0f));
    // A quaternion and its negative are the same rotation, so the sign of the dot product is
    // dropped before it is compared with 1.
    EXPECT_NEAR(std::abs(glm::dot(mixed.rotation[1], want)), 1.0f, 1e-5f);
    blend_poses(rest, bent, 3.0f, mixed);  // clamped
    EXPECT_NEAR(std::abs(glm::dot(mixed.rotation[1], bent.rotation[1])), 1.0f, 1e-6f);
    // A clip index the model does not have is its rest pose.
    ModelPose none;
    // The model has a single clip, so index 5 is out of range. The exact comparison below works
    // because the clip's pose at time 0 equals the rest pose for this joint.
    sample_clip(m, 5, 0.3f, true, none);
    EXPECT_EQ(none.rotation[1], rest.rotation[1]);
}

// Each row damages a fresh copy of a good model in one way and states where and why the loader
// must refuse it. To add a kind of damage, add a row; the loop below needs no change.
TEST(GltfLoaderTest, EachBrokenFileGetsOneLineNamingThePlace) {
    using nlohmann::json;
    struct Case {
        const char* what;
        // May be empty, for rows whose input does not come from a damaged model.
        std::function<void(TestGltf&)> damage;
        bool binary;
        const char* place;           // after "FILE: "
        const char* reason;          // part of the reason
        const char* text = nullptr;  // the file's text, instead of the damaged model's
    };
    const std::vector<Case> cases = {
        {"bad JSON", {}, false, "/", "bad JSON"},
        // Found by fuzzing: the JSON library's overflow escaped as its own exception.
        {"a number beyond every type",
         {},
         false,
         "/",
         "beyond every type",
         R"({"asset": {"version": 3e413}})"},
        {"index out of range",
         [](TestGltf& t) {
             // Indices are two bytes each, so 4 bytes in is the third one. 99 is far beyond the
             // six vertices.
             std::uint16_t k = 99;
             std::memcpy(t.bin.data() + TestGltf::kIndices + 4, &k, 2);
         },
         false, "/accessors/4", "index 99"},
        {"accessor past its buffer", [](TestGltf& t) { t.doc["accessors"][0]["count"] = 7; }, false,
         "/accessors/0", "run past the end of bufferView 0"},
        {"bufferView past its buffer",
         [](TestGltf& t) { t.doc["bufferViews"][7]["byteLength"] = 4000; }, true, "/bufferViews/7",
         "runs past the end of buffer 0"},
        {"non-finite position",
         [](TestGltf& t) { t.put_float(TestGltf::kPositions + 4, std::nanf("")); }, false,
         "/accessors/0", "element 0 is not a finite number"},
        {"infinite key time", [](TestGltf& t) { t.put_float(TestGltf::kTimes + 4, INFINITY); },
         true, "/accessors/5", "not a finite number"},
        {"key times backwards", [](TestGltf& t) { t.put_float(TestGltf::kTimes + 4, -1.0f); }, true,
         "/accessors/5", "backwards"},
        {"missing buffer", [](TestGltf& t) { t.doc["bufferViews"][2]["buffer"] = 3; }, true,
         "/bufferViews/2/buffer", "no buffer 3"},
        {"missing buffer file", [](TestGltf& t) { t.doc["buffers"][0]["uri"] = "strip.bin"; },
         false, "/buffers/0/uri", "does not exist"},
        {"no accessor",
         [](TestGltf& t) { t.doc["meshes"][0]["primitives"][0]["attributes"]["COLOR_0"] = 40; },
         false, "/meshes/0/primitives/0/attributes/COLOR_0", "no accessor 40"},
        {"huge count", [](TestGltf& t) { t.doc["accessors"][0]["count"] = 4000000000u; }, true,
         "/accessors/0/count", "more than the 1000000 allowed"},
        {"path escaping the folder",
         [](TestGltf& t) { t.doc["buffers"][0]["uri"] = "../../etc/passwd"; }, false,
         "/buffers/0/uri", "outside the model's folder"},
        {"absolute path", [](TestGltf& t) { t.doc["buffers"][0]["uri"] = "/etc/passwd"; }, false,
         "/buffers/0/uri", "outside the model's folder"},
        {"joint past the skin", [](TestGltf& t) { t.bin[TestGltf::kJoints + 4] = 9; }, true,
         "/accessors/2", "joint 9 of a skin with 2"},
        {"node cycle",
         [](TestGltf& t) {
             // Node 0 becomes a child of its own descendant. The scene's list is then changed to
             // name only node 2, since node 0 is no longer a root.
             t.doc["nodes"][1]["children"] = json::array({0});
             t.doc["scenes"][0]["nodes"] = {2};
         },
         true, "/nodes/0", "cycle"},
        {"two parents", [](TestGltf& t) { t.doc["nodes"][2]["children"] = json::array({1}); }, true,
         "/nodes/2/children", "two parents"},
        {"deep nesting",
         [](TestGltf& t) {
             // Each pass wraps the previous value in one more array, 200 levels in all. Extras may
             // hold any JSON, so it is the depth alone that gets the file refused.
             json deep = json::array();
             for (int i = 0; i < 200; ++i) deep = json::array({deep});
             t.doc["nodes"][0]["extras"]["x"] = deep;
         },
         true, "/", "nested deeper"},
        {"image outside its buffer",
         [](TestGltf& t) {
             // The view spans bytes 400 to 1400, beyond the buffer. No accessor uses it; only the
             // image does, so the range must be checked on the way to the image decoder too.
             t.doc["bufferViews"].push_back(
                 {{"buffer", 0}, {"byteOffset", 400}, {"byteLength", 1000}});
             t.doc["images"] = json::array({{{"bufferView", 8}, {"mimeType", "image/png"}}});
         },
         true, "/bufferViews/8", "outside buffer 0"},
        {"image that is not one",
         [](TestGltf& t) {
             // Here the range lies inside the buffer, but the bytes are the strip's own data, so
             // the declared type says PNG and the content does not.
             t.doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", 0}, {"byteLength", 64}});
             t.doc["images"] = json::array({{{"bufferView", 8}, {"mimeType", "image/png"}}});
         },
         true, "/images/0", "not a PNG or JPEG"},
        {"translation past a float",
         [](TestGltf& t) {
             // 1e300 is a valid double, but a float ends near 3.4e38, so the check has to hold for
             // the value after it is narrowed.
             t.doc["nodes"][1]["translation"] = {0, 1e300, 0};
         },
         true, "/nodes/1/translation", "not a finite number"},
        {"colour factor past a float",
         [](TestGltf& t) {
             t.doc["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"][1] = -1e200;
         },
         false, "/materials/0/pbrMetallicRoughness/baseColorFactor", "not a finite number"},
        {"bad interpolation",
         [](TestGltf& t) { t.doc["animations"][0]["samplers"][0]["interpolation"] = "BOUNCY"; },
         true, "/animations/0/samplers/0/interpolation", "unknown interpolation"},
        {"rotation with three values", [](TestGltf& t) { t.doc["accessors"][6]["type"] = "VEC3"; },
         true, "/accessors/6/type", "wrong element type"},
    };
    test::TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestGltf t = TestGltf::make();
        // Calling an empty std::function throws, hence the test.
        if (c.damage) c.damage(t);
        // A row's own text comes first, then the .glb or .gltf form of the damaged model. A row
        // with neither text nor damage gets a document cut off after its first key.
        std::vector<std::uint8_t> bytes =
            c.text     ? bytes_of(c.text)
            : c.binary ? t.glb()
                       : bytes_of(c.damage ? t.gltf() : std::string("{\"asset\": "));
        try {
            // The name is a label only; c.binary decides the format, even for text called m.glb.
            // The folder "sub" is never created, so a relative buffer file cannot be found there.
            GltfLoader().load_bytes(bytes, c.binary, "m.glb", dir.path() / "sub");
            // Reached only if nothing was thrown. An exception of another type is not caught here
            // and fails the test, so a library's own exception cannot pass for a proper refusal.
            ADD_FAILURE() << "loaded";
        } catch (const ModelError& e) {
            const std::string line = e.what();
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            // Searching backwards from position 0 can match only at the start, so this is a
            // "starts with" test. The colon after the place keeps /accessors/1 from matching
            // /accessors/10.
            EXPECT_EQ(line.rfind(std::string("m.glb: ") + c.place + ": ", 0), 0u) << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        }
    }
}

TEST(GltfLoaderTest, BrokenBinaryContainersAndFilesGetOneLine) {
    const auto good = TestGltf::make().glb();
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* reason;
    };
    // Overwrites one 32-bit header field: byte 4 is the version, 8 the total length and 12 the
    // JSON chunk's length.
    auto set_u32 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
        std::memcpy(b.data() + at, &v, 4);
    };
    // The binary chunk's length field comes after the 12-byte header, the 8-byte JSON chunk header
    // and the JSON padded to a multiple of 4. For 101 bytes of JSON that is 20 + 104 = 124. It
    // holds only while glb() writes the same compact dump.
    const std::size_t bin_chunk = 20 + ((TestGltf::make().doc.dump().size() + 3) & ~std::size_t{3});
    const std::vector<Case> cases = {
        {"not a glb", [](auto& b) { b[0] = 'x'; }, "no glTF header"},
        {"too short", [](auto& b) { b.resize(10); }, "no glTF header"},
        {"version 1", [&](auto& b) { set_u32(b, 4, 1); }, "version 1"},
        {"length past the file", [&](auto& b) { set_u32(b, 8, 0xfffffff0u); }, "the file has"},
        {"JSON chunk past the end", [&](auto& b) { set_u32(b, 12, 0xfffffff0u); },
         "JSON chunk runs past"},
        {"binary chunk past the end", [&](auto& b) { set_u32(b, bin_chunk, 0xfffffff0u); },
         "binary chunk runs past"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto b = good;
        c.damage(b);
        try {
            GltfLoader().load_bytes(b, true, "m.glb", {});
            ADD_FAILURE() << "loaded";
        } catch (const ModelError& e) {
            const std::string line = e.what();
            // Damage to the container has no position within the JSON, so the place is always the
            // root.
            EXPECT_EQ(line.rfind("m.glb: /: ", 0), 0u) << line;
            EXPECT_NE(line.find(c.reason), std::string::npos) << line;
        }
    }
    // A file larger than the cap is refused before it is read.
    test::TempDir dir;
    // The content is not a model either, so a loader that read it first would complain about the
    // header instead of the size.
    const auto big = dir.write("big.glb", std::string(2048, 'x'));
    GltfLimits small;
    small.file_bytes = 1024;
    try {
        GltfLoader(small).load_file(big);
        ADD_FAILURE() << "loaded";
    } catch (const ModelError& e) {
        EXPECT_EQ(std::string(e.what()), big.string() + ": /: larger than 1024 bytes");
    }
}

// Checks two outcomes only: a clean one-line refusal, or a model whose indices are all in range.
TEST(GltfLoaderTest, RandomDamageNeverDoesWorseThanOneLine) {
    // The plain strip and the textured one (so the image decoder meets damaged bytes too), each
    // as .glb and as .gltf.
    const std::vector<std::vector<std::uint8_t>> sources = {
        TestGltf::make().glb(), bytes_of(TestGltf::make().gltf()), textured().glb(),
        bytes_of(textured().gltf())};
    // The seed is fixed and the standard defines this generator's output, so each run does the
    // same damage and a failing round can be repeated.
    std::mt19937 rng(1234);
    int refused = 0;
    for (int round = 0; round < 800; ++round) {
        // Even rounds are binary because sources holds .glb at 0 and 2 and text at 1 and 3.
        // Reordering that list breaks the match. Each source gets 200 of the 800 rounds.
        const bool binary = round % 2 == 0;
        auto b = sources[static_cast<std::size_t>(round % 4)];
        const int hits = 1 + static_cast<int>(rng() % 4);
        // The new byte may equal the old one, or a later hit may land on the same place, so a
        // round can leave the file unchanged.
        for (int h = 0; h < hits; ++h) b[rng() % b.size()] = static_cast<std::uint8_t>(rng());
        try {
            const GltfModel m = GltfLoader().load_bytes(b, binary, "m.glb", {});
            // Whatever loaded must be safe to pose.
            ModelPose pose;
            // Clip 0 may be gone after the damage; sampling then gives the rest pose.
            sample_clip(m, 0, 0.5f, true, pose);
            std::vector<glm::mat4> palette;
            joint_palette(m, pose, palette);
            for (const GltfVertex& v : m.vertices)
                for (auto j : v.joints) ASSERT_LT(j, m.slots.size());
            for (std::uint32_t i : m.indices) ASSERT_LT(i, m.vertices.size());
        } catch (const ModelError& e) {
            ++refused;
            const std::string line = e.what();
            EXPECT_EQ(line.find('\n'), std::string::npos) << line;
            // The damage is random, so the place is unknown and only the file name and the leading
            // slash can be checked.
            EXPECT_EQ(line.rfind("m.glb: /", 0), 0u) << line;
        }
    }
    // Guards the test itself: if no round were refused, the checks in the catch block would never
    // have run.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace sk
