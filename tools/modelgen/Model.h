#pragma once
// What the model generator builds before it is written out as glTF 2.0: one skinned (or rigid)
// mesh with per-vertex colours, a skeleton and named clips. Model space: metres, feet at y = 0,
// facing +Z, +Y up. Every generator function fills one of these; GlbWriter turns it into bytes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace modelgen {

struct Vertex {
    glm::vec3 position{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    glm::vec4 color{1.0f};  // linear RGBA, painted by the generator
    std::array<std::uint16_t, 4> joints{0, 0, 0, 0};
    glm::vec4 weights{1.0f, 0.0f, 0.0f, 0.0f};  // sum to 1; all on joint 0 for a rigid part
};

struct Joint {
    std::string name;
    int parent = -1;  // index into Model::joints, -1 for the root; parents come before children
    glm::vec3 translation{0.0f};  // rest pose, relative to the parent
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// One animated channel: a joint's rotation (and optionally translation) at key times.
struct Track {
    int joint = 0;
    std::vector<float> times;             // seconds, increasing, first 0
    std::vector<glm::quat> rotations;     // empty: the rest rotation throughout
    std::vector<glm::vec3> translations;  // empty: the rest translation throughout
};

struct Clip {
    std::string name;  // idle, walk, run, takeoff, fly, glide, land, attack, fireattack, eat,
                       // drink, hurt, die (the names the client asks for)
    std::vector<Track> tracks;
    bool loop = true;
};

struct Model {
    std::string name;  // the file is assets/models/<name>.glb
    std::vector<Vertex> vertices;
    std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
    std::vector<Joint> joints;           // empty: a rigid prop without a skin
    std::vector<Clip> clips;
    // Extras the client reads from the root node's "extras": e.g. {"sway": 1} for plants that
    // bend in the wind; for creatures "walk_speed" and "run_speed" (m/s of ground the walk and
    // run cycles cover at playback rate 1) and "flies" (1 for winged kinds).
    std::vector<std::pair<std::string, double>> extras;
};

}  // namespace modelgen
