#pragma once
// A small glTF written the way a third-party exporter would: a strip of four triangles on a
// two-joint skin (a root at the origin and a tip one metre up, the top row of vertices on the
// tip), vertex colours, a base colour factor, one clip "bend" that turns the tip 90 degrees
// about Z over one second, and `walk_speed` in the root node's extras. Tests change the JSON or
// the binary to break it in one way at a time, then write it as .gltf (data URI) or .glb.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sk::test {

struct TestGltf {
    nlohmann::json doc;
    std::vector<std::uint8_t> bin;

    // Byte offsets of the parts of `bin`, for tests that corrupt one.
    static constexpr std::size_t kPositions = 0;    // 6 x vec3 float
    static constexpr std::size_t kColors = 72;      // 6 x vec4 float
    static constexpr std::size_t kJoints = 168;     // 6 x 4 ubyte
    static constexpr std::size_t kWeights = 192;    // 6 x vec4 float
    static constexpr std::size_t kIndices = 288;    // 12 x ushort
    static constexpr std::size_t kTimes = 312;      // 2 floats
    static constexpr std::size_t kRotations = 320;  // 2 x vec4 float
    static constexpr std::size_t kIbm = 352;        // 2 x mat4 float
    static constexpr std::size_t kSize = 480;

    void put_float(std::size_t at, float f) { std::memcpy(bin.data() + at, &f, 4); }

    static TestGltf make() {
        TestGltf t;
        t.bin.assign(kSize, 0);
        const float pos[6][3] = {{-0.5f, 0, 0}, {0.5f, 0, 0},  {-0.5f, 1, 0},
                                 {0.5f, 1, 0},  {-0.5f, 2, 0}, {0.5f, 2, 0}};
        for (int i = 0; i < 6; ++i)
            for (int c = 0; c < 3; ++c)
                t.put_float(kPositions + static_cast<std::size_t>(i * 12 + c * 4), pos[i][c]);
        for (int i = 0; i < 6; ++i)
            for (int c = 0; c < 4; ++c)
                t.put_float(kColors + static_cast<std::size_t>(i * 16 + c * 4),
                            c == 3 ? 1.0f : 0.5f);
        for (int i = 0; i < 6; ++i) {
            t.bin[kJoints + static_cast<std::size_t>(i * 4)] = i >= 4 ? 1 : 0;
            t.put_float(kWeights + static_cast<std::size_t>(i * 16), 1.0f);
        }
        const std::uint16_t idx[12] = {0, 1, 3, 0, 3, 2, 2, 3, 5, 2, 5, 4};
        std::memcpy(t.bin.data() + kIndices, idx, sizeof idx);
        t.put_float(kTimes, 0.0f);
        t.put_float(kTimes + 4, 1.0f);
        const float s = 0.70710678f;
        const float rot[2][4] = {{0, 0, 0, 1}, {0, 0, s, s}};
        for (int k = 0; k < 2; ++k)
            for (int c = 0; c < 4; ++c)
                t.put_float(kRotations + static_cast<std::size_t>(k * 16 + c * 4), rot[k][c]);
        for (int j = 0; j < 2; ++j)
            for (int c = 0; c < 4; ++c)
                t.put_float(kIbm + static_cast<std::size_t>(j * 64 + c * 20), 1.0f);
        t.put_float(kIbm + 64 + 13 * 4, -1.0f);  // joint 1 binds one metre up

        using nlohmann::json;
        t.doc = {
            {"asset", {{"version", "2.0"}, {"generator", "a hand-written test"}}},
            {"scene", 0},
            {"scenes", {{{"nodes", {0, 2}}}}},
            {"nodes",
             {{{"name", "root"}, {"children", {1}}, {"extras", {{"walk_speed", 1.5}}}},
              {{"name", "tip"}, {"translation", {0, 1, 0}}},
              {{"name", "body"}, {"mesh", 0}, {"skin", 0}}}},
            {"skins", {{{"joints", {0, 1}}, {"inverseBindMatrices", 7}}}},
            {"meshes",
             {{{"primitives",
                {{{"attributes",
                   {{"POSITION", 0}, {"COLOR_0", 1}, {"JOINTS_0", 2}, {"WEIGHTS_0", 3}}},
                  {"indices", 4},
                  {"material", 0}}}}}}},
            {"materials",
             {{{"pbrMetallicRoughness", {{"baseColorFactor", {0.8, 0.5, 0.2, 1.0}}}}}}},
            {"animations",
             {{{"name", "bend"},
               {"channels", {{{"sampler", 0}, {"target", {{"node", 1}, {"path", "rotation"}}}}}},
               {"samplers", {{{"input", 5}, {"output", 6}, {"interpolation", "LINEAR"}}}}}}},
            {"buffers", {{{"byteLength", kSize}}}},
            {"bufferViews",
             {{{"buffer", 0}, {"byteOffset", kPositions}, {"byteLength", 72}},
              {{"buffer", 0}, {"byteOffset", kColors}, {"byteLength", 96}},
              {{"buffer", 0}, {"byteOffset", kJoints}, {"byteLength", 24}},
              {{"buffer", 0}, {"byteOffset", kWeights}, {"byteLength", 96}},
              {{"buffer", 0}, {"byteOffset", kIndices}, {"byteLength", 24}},
              {{"buffer", 0}, {"byteOffset", kTimes}, {"byteLength", 8}},
              {{"buffer", 0}, {"byteOffset", kRotations}, {"byteLength", 32}},
              {{"buffer", 0}, {"byteOffset", kIbm}, {"byteLength", 128}}}},
            {"accessors",
             {{{"bufferView", 0},
               {"componentType", 5126},
               {"count", 6},
               {"type", "VEC3"},
               {"min", {-0.5, 0, 0}},
               {"max", {0.5, 2, 0}}},
              {{"bufferView", 1}, {"componentType", 5126}, {"count", 6}, {"type", "VEC4"}},
              {{"bufferView", 2}, {"componentType", 5121}, {"count", 6}, {"type", "VEC4"}},
              {{"bufferView", 3}, {"componentType", 5126}, {"count", 6}, {"type", "VEC4"}},
              {{"bufferView", 4}, {"componentType", 5123}, {"count", 12}, {"type", "SCALAR"}},
              {{"bufferView", 5},
               {"componentType", 5126},
               {"count", 2},
               {"type", "SCALAR"},
               {"min", {0}},
               {"max", {1}}},
              {{"bufferView", 6}, {"componentType", 5126}, {"count", 2}, {"type", "VEC4"}},
              {{"bufferView", 7}, {"componentType", 5126}, {"count", 2}, {"type", "MAT4"}}}},
        };
        return t;
    }

    static std::string base64(const std::vector<std::uint8_t>& b) {
        static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i < b.size(); i += 3) {
            const std::uint32_t n = (std::uint32_t{b[i]} << 16) |
                                    (i + 1 < b.size() ? std::uint32_t{b[i + 1]} << 8 : 0) |
                                    (i + 2 < b.size() ? std::uint32_t{b[i + 2]} : 0);
            out += k[(n >> 18) & 63];
            out += k[(n >> 12) & 63];
            out += i + 1 < b.size() ? k[(n >> 6) & 63] : '=';
            out += i + 2 < b.size() ? k[n & 63] : '=';
        }
        return out;
    }

    // The .gltf text: the binary as a data URI unless buffer 0 already has a uri.
    std::string gltf() const {
        nlohmann::json d = doc;
        if (!d["buffers"][0].contains("uri"))
            d["buffers"][0]["uri"] = "data:application/octet-stream;base64," + base64(bin);
        return d.dump();
    }

    // The .glb bytes: header, JSON chunk, binary chunk.
    std::vector<std::uint8_t> glb() const {
        std::string json = doc.dump();
        while (json.size() % 4) json += ' ';
        std::vector<std::uint8_t> b = bin;
        while (b.size() % 4) b.push_back(0);
        std::vector<std::uint8_t> out;
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        for (char c : {'g', 'l', 'T', 'F'}) out.push_back(static_cast<std::uint8_t>(c));
        u32(2);
        u32(static_cast<std::uint32_t>(12 + 8 + json.size() + 8 + b.size()));
        u32(static_cast<std::uint32_t>(json.size()));
        u32(0x4E4F534Au);
        out.insert(out.end(), json.begin(), json.end());
        u32(static_cast<std::uint32_t>(b.size()));
        u32(0x004E4942u);
        out.insert(out.end(), b.begin(), b.end());
        return out;
    }
};

}  // namespace sk::test
