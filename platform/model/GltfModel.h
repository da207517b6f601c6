#pragma once
// A glTF 2.0 model as the game keeps it in memory, checked and flattened for drawing: every
// triangle primitive of the file in one vertex and index list, each vertex bound to up to four
// slots of a joint palette. A slot is a skin's joint (its node's world matrix times the joint's
// inverse bind matrix) or a rigid mesh node (its world matrix), so skinned and rigid parts, and
// rigid parts that clips move, are posed the same way. Colours are linear; a material's base
// colour factor is already multiplied into the vertex colours, its texture is kept apart.
// Nothing here touches OpenGL, so the check command and the tests use it headless.
#include <array>
#include <cstdint>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace sk {

struct GltfVertex {
    Vec3 position{0.0f};
    Vec3 normal{0.0f, 1.0f, 0.0f};
    Vec4 color{1.0f};
    Vec2 uv{0.0f};
    std::array<std::uint16_t, 4> joints{0, 0, 0, 0};  // palette slots
    Vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};             // sum to 1
};

struct GltfImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, rows top first
};

// A run of indices drawn with one texture (or none).
struct GltfRange {
    std::uint32_t first = 0, count = 0;
    int image = -1;  // index into GltfModel::images, -1 for the vertex colours alone
};

struct GltfNode {
    std::string name;
    int parent = -1;  // parents come before children in GltfModel::nodes
    Vec3 translation{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
};

// One palette slot: `node`'s world matrix times `inverse_bind` (identity for a rigid node).
struct GltfSlot {
    int node = 0;
    glm::mat4 inverse_bind{1.0f};
};

enum class GltfPath : std::uint8_t { Translation, Rotation, Scale };
enum class GltfInterp : std::uint8_t { Linear, Step };

struct GltfChannel {
    int node = 0;
    GltfPath path = GltfPath::Rotation;
    GltfInterp interp = GltfInterp::Linear;
    std::vector<float> times;  // seconds, not decreasing
    std::vector<Vec4> values;  // xyz (translation, scale) or xyzw (rotation), one per time
};

struct GltfClip {
    std::string name;
    float length = 0.0f;  // the last key's time
    std::vector<GltfChannel> channels;
};

struct GltfModel {
    std::string name;  // the file's stem
    std::vector<GltfVertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles
    std::vector<GltfRange> ranges;
    std::vector<GltfImage> images;
    std::vector<GltfNode> nodes;
    std::vector<GltfSlot> slots;
    std::vector<GltfClip> clips;
    int joint_count = 0;  // slots that are skin joints
    int mesh_count = 0;
    // The rest pose's bounds in model space.
    Vec3 bounds_min{0.0f}, bounds_max{0.0f};
    // Numbers from the root nodes' and the scene's "extras" (walk_speed, run_speed, flies, sway).
    std::map<std::string, double, std::less<>> extras;

    double extra(std::string_view key, double fallback = 0.0) const {
        const auto it = extras.find(key);
        return it == extras.end() ? fallback : it->second;
    }
    bool skinned() const { return joint_count > 0; }
    bool animated() const { return !clips.empty(); }
    // The clip's index, or -1.
    int find_clip(std::string_view clip) const {
        for (std::size_t i = 0; i < clips.size(); ++i)
            if (clips[i].name == clip) return static_cast<int>(i);
        return -1;
    }
    std::size_t triangle_count() const { return indices.size() / 3; }
};

}  // namespace sk
