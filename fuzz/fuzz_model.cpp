// Fuzz entry point: bytes as a glTF model, a .glb container when they start with its magic
// ("glTF"), else .gltf JSON (buffers and images only as data URIs: no folder to resolve files in).
// The loader must check every index, count and number before use; a loaded model is then posed
// from its first and last clip as the game would, so what the checks let through is also used.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/model/GltfLoader.h"
#include "platform/model/ModelPose.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    const bool binary = size >= 4 && std::memcmp(data, "glTF", 4) == 0;
    try {
        const sk::GltfModel m = sk::GltfLoader().load_bytes(bytes, binary, "<fuzz>", {});
        sk::ModelPose a, b;
        std::vector<glm::mat4> palette;
        // With no clips, both are the rest pose (an index out of range means that).
        sk::sample_clip(m, 0, 0.4f, true, a);
        sk::sample_clip(m, static_cast<int>(m.clips.size()) - 1, 1e3f, false, b);
        sk::blend_poses(a, b, 0.5f, a);
        sk::joint_palette(m, a, palette);
        if (!m.vertices.empty()) (void)sk::skin_point(palette, m.vertices.front());
    } catch (const sk::ModelError&) {
    }
    return 0;
}
