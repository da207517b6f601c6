#pragma once
// Reads a glTF 2.0 model (.glb, or .gltf with its buffers and images in data URIs or in files
// beside it) through tinygltf and checks every index, range, count and number before any of it
// is used, so that a broken or hostile file costs one error line and nothing else. The line is
// `FILE: PLACE: reason`, PLACE a JSON pointer into the file's JSON (or `/` for the container).
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/model/GltfModel.h"

namespace sk {

class ModelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a file may hold at most; past these it is refused rather than loaded.
struct GltfLimits {
    std::uint64_t file_bytes = 64u << 20;  // the file itself and each file it refers to
    std::size_t vertices = 1'000'000;
    std::size_t indices = 3'000'000;
    std::size_t nodes = 1024;
    std::size_t joints = 256;  // palette slots: skin joints and rigid mesh nodes together
    std::size_t clips = 64;
    std::size_t keys = 1'000'000;  // animation keys in all clips
    std::size_t images = 16;
    int image_side = 4096;
    int json_depth = 64;
};

class GltfLoader {
public:
    explicit GltfLoader(GltfLimits limits = {}) : limits_(limits) {}
    // Throws ModelError with the one line.
    GltfModel load_file(const std::filesystem::path& file) const;
    // `name` stands for the file in messages; external URIs resolve under `folder` (none when
    // it is empty). `binary`: the bytes are a .glb container, else .gltf JSON.
    GltfModel load_bytes(const std::vector<std::uint8_t>& bytes, bool binary,
                         const std::string& name, const std::filesystem::path& folder) const;

private:
    GltfLimits limits_;
};

}  // namespace sk
