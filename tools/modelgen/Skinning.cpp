#include "tools/modelgen/Skinning.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

namespace modelgen {

namespace {

void sample(const Track& tr, float t, glm::quat* rot, glm::vec3* pos) {
    const auto& ts = tr.times;
    std::size_t i = 0;
    while (i + 1 < ts.size() && ts[i + 1] <= t) ++i;
    const std::size_t k = std::min(i + 1, ts.size() - 1);
    const float span = ts[k] - ts[i];
    const float u = span > 0.0f ? std::clamp((t - ts[i]) / span, 0.0f, 1.0f) : 0.0f;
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
        g[j] = jt.parent < 0 ? local : g[static_cast<std::size_t>(jt.parent)] * local;
    }
    return g;
}

std::vector<Vertex> skin(const Model& model, const Clip* clip, float t) {
    if (model.joints.empty()) return model.vertices;
    const std::vector<glm::mat4> rest = joint_globals(model, nullptr, t);
    const std::vector<glm::mat4> now = joint_globals(model, clip, t);
    std::vector<glm::mat4> m(rest.size());
    for (std::size_t j = 0; j < rest.size(); ++j) m[j] = now[j] * glm::inverse(rest[j]);
    std::vector<Vertex> out = model.vertices;
    for (Vertex& v : out) {
        glm::mat4 s(0.0f);
        for (int i = 0; i < 4; ++i)
            if (v.weights[i] > 0.0f) s += m[v.joints[static_cast<std::size_t>(i)]] * v.weights[i];
        v.position = glm::vec3(s * glm::vec4(v.position, 1.0f));
        v.normal = glm::normalize(glm::vec3(s * glm::vec4(v.normal, 0.0f)));
    }
    return out;
}

}  // namespace modelgen
