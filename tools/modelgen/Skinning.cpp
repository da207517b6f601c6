/*
 * Works out where a model's joints and vertices stand at a moment of a clip, and measures clips
 * from that. Interpolated keys feed the joint matrices, these feed the skinned vertices, and the
 * ground speed is read off pairs of skinned poses a moment apart. Nothing is cached and the model
 * stays unchanged, so each call pays for its full evaluation.
 */
#include "tools/modelgen/Skinning.h"

#include <algorithm>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

namespace modelgen {

namespace {

void sample(const Track& tr, float t, glm::quat* rot, glm::vec3* pos) {
    const auto& ts = tr.times;
    std::size_t i = 0;
    while (i + 1 < ts.size() && ts[i + 1] <= t) ++i;
    // Past the last key, i and k are the same key, so the span is 0 and the pose holds there;
    // before the first, the clamp holds that one. With keys at 0, 0.5 and 1 s, t = 0.75 gives i =
    // 1, k = 2 and u = 0.5.
    const std::size_t k = std::min(i + 1, ts.size() - 1);
    const float span = ts[k] - ts[i];
    const float u = span > 0.0f ? std::clamp((t - ts[i]) / span, 0.0f, 1.0f) : 0.0f;
    // A track without rotations or translations leaves the caller's value alone, so that channel
    // keeps the rest pose.
    if (!tr.rotations.empty()) *rot = glm::slerp(tr.rotations[i], tr.rotations[k], u);
    if (!tr.translations.empty()) *pos = glm::mix(tr.translations[i], tr.translations[k], u);
}

}  // namespace

float clip_duration(const Clip& clip) {
    float d = 0.0f;
    for (const Track& t : clip.tracks)
        if (!t.times.empty()) d = std::max(d, t.times.back());
    return d;
}

const Clip* find_clip(const Model& model, const std::string& name) {
    for (const Clip& c : model.clips)
        if (c.name == name) return &c;
    return nullptr;
}

float ground_speed(const Model& model, const Clip& clip) {
    // The vertices of each foot: those whose largest weight is on a foot joint.
    std::vector<std::vector<std::size_t>> feet(model.joints.size());
    for (std::size_t v = 0; v < model.vertices.size(); ++v) {
        const Vertex& vx = model.vertices[v];
        int best = 0;
        for (int i = 1; i < 4; ++i)
            if (vx.weights[i] > vx.weights[best]) best = i;
        const std::size_t j = vx.joints[static_cast<std::size_t>(best)];
        if (model.joints[j].name.find("foot") != std::string::npos) feet[j].push_back(v);
    }
    // Each foot's sole (its lowest vertex) while it moves back: that is the foot on the ground.
    const float period = clip_duration(clip), dt = period / 400.0f;
    const int samples = 40;
    std::vector<float> speeds;
    for (int i = 0; i < samples; ++i) {
        // The last sample is at 39/40 of the period and dt adds 1/400, so the second pose stays
        // within the clip.
        const float t = period * static_cast<float>(i) / samples;
        const std::vector<Vertex> a = skin(model, &clip, t), b = skin(model, &clip, t + dt);
        for (const auto& foot : feet) {
            if (foot.empty()) continue;
            std::size_t low = foot[0];
            for (std::size_t v : foot)
                if (a[v].position.y < a[low].position.y) low = v;
            const float back = (a[low].position.z - b[low].position.z) / dt;
            if (back > 0.0f) speeds.push_back(back);
        }
    }
    if (speeds.empty()) return 0.0f;
    const auto mid = speeds.begin() + static_cast<std::ptrdiff_t>(speeds.size() / 2);
    // Only the middle element has to be in place; an even count gives the upper of the two middle
    // speeds.
    std::nth_element(speeds.begin(), mid, speeds.end());
    return *mid;
}

std::vector<glm::mat4> joint_globals(const Model& model, const Clip* clip, float t) {
    const std::size_t n = model.joints.size();
    std::vector<glm::quat> rot(n);
    std::vector<glm::vec3> pos(n);
    for (std::size_t j = 0; j < n; ++j) {
        rot[j] = model.joints[j].rotation;
        pos[j] = model.joints[j].translation;
    }
    if (clip)
        for (const Track& tr : clip->tracks) {
            const auto j = static_cast<std::size_t>(tr.joint);
            sample(tr, t, &rot[j], &pos[j]);
        }
    std::vector<glm::mat4> g(n);
    for (std::size_t j = 0; j < n; ++j) {
        const Joint& jt = model.joints[j];
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), pos[j]) * glm::mat4_cast(rot[j]) *
                                glm::scale(glm::mat4(1.0f), jt.scale);
        // Parents must come before their children in model.joints, as the parent's matrix is read
        // here already finished.
        g[j] = jt.parent < 0 ? local : g[static_cast<std::size_t>(jt.parent)] * local;
    }
    return g;
}

std::vector<Vertex> skin(const Model& model, const Clip* clip, float t) {
    if (model.joints.empty()) return model.vertices;
    const std::vector<glm::mat4> rest = joint_globals(model, nullptr, t);
    const std::vector<glm::mat4> now = joint_globals(model, clip, t);
    std::vector<glm::mat4> m(rest.size());
    // Undoes the rest pose, then applies the current one; without a clip the two cancel out.
    for (std::size_t j = 0; j < rest.size(); ++j) m[j] = now[j] * glm::inverse(rest[j]);
    std::vector<Vertex> out = model.vertices;
    for (Vertex& v : out) {
        glm::mat4 s(0.0f);
        for (int i = 0; i < 4; ++i)
            if (v.weights[i] > 0.0f) s += m[v.joints[static_cast<std::size_t>(i)]] * v.weights[i];
        // w is dropped without a division, so a vertex's weights have to add up to 1.
        v.position = glm::vec3(s * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(glm::vec3(s * glm::vec4(v.normal, 0.0f)));
    }
    return out;
}

}  // namespace modelgen
