/*
 * Keeps a joint hierarchy and samples functions of time into keyframe tracks, both stored in a
 * Model held by reference. add() grows the model's joints and global_, the matching list of rest
 * positions, in step, so joints must enter through add(). rest() gives a starting pose in local
 * frames, turn() and the cycle helpers shape it, and globals() composes it into the matrices that
 * posed() and lowest() use. clip() writes tracks for the joints present when it runs, so the
 * skeleton has to be complete first.
 */
#include "tools/modelgen/Rig.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace modelgen {

glm::quat euler_deg(float x, float y, float z) {
    const glm::quat qx = glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
    return qz * qy * qx;
}

glm::quat mirrored(float side, float x, float y, float z) {
    // Reflection across the x = 0 plane keeps turns about X and reverses those about Y and Z: side
    // -1 with (10, 20, 30) gives (10, -20, -30). A side of 0 counts as unmirrored.
    return side >= 0.0f ? euler_deg(x, y, z) : euler_deg(x, -y, -z);
}

int Rig::add(const std::string& name, int parent, glm::vec3 at) {
    Joint j;
    j.name = name;
    j.parent = parent;
    // The parent must already be added, so its index is below the child's. A parent at (0, 1, 0)
    // and a child at (0, 1.5, 0) give the offset (0, 0.5, 0).
    j.translation = parent < 0 ? at : at - global_[static_cast<std::size_t>(parent)];
    model_.joints.push_back(j);
    global_.push_back(at);
    return static_cast<int>(model_.joints.size()) - 1;
}

int Rig::find(const std::string& name) const {
    for (std::size_t i = 0; i < model_.joints.size(); ++i)
        if (model_.joints[i].name == name) return static_cast<int>(i);
    return -1;
}

Pose Rig::rest() const {
    Pose p;
    for (const Joint& j : model_.joints) {
        p.rotation.push_back(j.rotation);
        p.translation.push_back(j.translation);
    }
    return p;
}

std::vector<glm::mat4> Rig::globals(const Pose& pose) const {
    std::vector<glm::mat4> g(model_.joints.size());
    // One forward pass is enough because add() puts parents before children: g[parent] is final
    // when the child reads it.
    for (std::size_t j = 0; j < g.size(); ++j) {
        const glm::mat4 local =
            glm::translate(glm::mat4(1.0f), pose.translation[j]) * glm::mat4_cast(pose.rotation[j]);
        const int parent = model_.joints[j].parent;
        g[j] = parent < 0 ? local : g[static_cast<std::size_t>(parent)] * local;
    }
    return g;
}

glm::vec3 Rig::posed(const Pose& pose, int joint, glm::vec3 rest_point) const {
    const glm::mat4 g = globals(pose)[static_cast<std::size_t>(joint)];
    return glm::vec3(g * glm::vec4(rest_point - at(joint), 1.0f));
}

float Rig::lowest(const Pose& pose) const {
    const std::vector<glm::mat4> g = globals(pose);
    std::vector<glm::mat4> skin(g.size());
    // Moving the rest pivot to the origin first makes each matrix carry rest-pose vertices
    // straight to posed ones. A model without vertices returns the 1e9 start value.
    for (std::size_t j = 0; j < g.size(); ++j)
        skin[j] = g[j] * glm::translate(glm::mat4(1.0f), -global_[j]);
    float low = 1e9f;
    for (const Vertex& v : model_.vertices) {
        glm::vec4 p(0.0f);
        for (int i = 0; i < 4; ++i)
            if (v.weights[i] > 0.0f)
                p += skin[v.joints[static_cast<std::size_t>(i)]] * glm::vec4(v.position, 1.0f) *
                     v.weights[i];
        low = std::min(low, p.y);
    }
    return low;
}

void Rig::clip(const std::string& name, float duration, bool loop, const Animate& animate,
               float rate) {
    // 1 second at 20 keys per second gives 21 keys, counting both ends; 0.01 seconds rounds to 1
    // and is raised to 2, which also keeps the division by keys - 1 valid.
    const int keys = std::max(2, static_cast<int>(std::lround(duration * rate)) + 1);
    const std::size_t nj = model_.joints.size();
    std::vector<float> times;
    std::vector<Pose> poses;
    for (int k = 0; k < keys; ++k) {
        const float t = duration * static_cast<float>(k) / static_cast<float>(keys - 1);
        // Each key starts from a fresh rest pose, so animate must set the whole pose for t and
        // cannot build on the previous key.
        Pose p = rest();
        animate(t, p);
        times.push_back(t);
        poses.push_back(std::move(p));
    }
    Clip c;
    c.name = name;
    c.loop = loop;
    for (std::size_t j = 0; j < nj; ++j) {
        bool turns = false, moves = false;
        for (const Pose& p : poses) {
            const glm::quat& q = p.rotation[j];
            // q and -q are the same rotation, hence the absolute dot product. For unit quaternions
            // the tolerance treats turns below about 0.16 degrees from rest as still.
            if (std::abs(std::abs(glm::dot(q, model_.joints[j].rotation)) - 1.0f) > 1e-6f)
                turns = true;
            if (glm::distance(p.translation[j], model_.joints[j].translation) > 1e-6f) moves = true;
        }
        if (!turns && !moves) continue;
        Track t;
        t.joint = static_cast<int>(j);
        t.times = times;
        for (std::size_t k = 0; k < poses.size(); ++k) {
            if (turns) {
                glm::quat q = glm::normalize(poses[k].rotation[j]);
                // Neighbouring keys on the same hemisphere: the shorter way round.
                if (!t.rotations.empty() && glm::dot(t.rotations.back(), q) < 0.0f) q = -q;
                t.rotations.push_back(q);
            }
            if (moves) t.translations.push_back(poses[k].translation[j]);
        }
        c.tracks.push_back(std::move(t));
    }
    model_.clips.push_back(std::move(c));
}

void turn(Pose& pose, int joint, const glm::quat& q) {
    // A negative index is ignored, so the -1 from find() can be passed straight in.
    if (joint < 0) return;
    auto& r = pose.rotation[static_cast<std::size_t>(joint)];
    r = q * r;
}

LegPhase leg_phase(float phase, float amp, float duty) {
    // Subtracting the floor also wraps negative phases: -0.25 becomes 0.75. With amp 20 and duty
    // 0.6, f = 0.3 gives swing 0 on the ground, and f = 0.8 gives s = 0.5, so swing 0 again with
    // flex 1.
    const float f = phase - std::floor(phase);
    if (f < duty) return {-amp + 2.0f * amp * f / duty, 0.0f};
    const float s = (f - duty) / (1.0f - duty);
    return {amp - 2.0f * amp * smooth01(s), std::sin(3.14159265f * s)};
}

float swing_lift(float reach, float swing) {
    return reach * (1.0f - std::cos(glm::radians(swing)));
}

float smooth01(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// a and b must differ. With a above b the ramp falls as t grows.
float ramp(float t, float a, float b) { return smooth01((t - a) / (b - a)); }

}  // namespace modelgen
