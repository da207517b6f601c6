/*
 * Turns animation clips into the matrices used for skinning. A pose starts as the nodes' rest
 * transforms, has one clip's channels written over it, may be blended with a second pose, and is
 * then multiplied down the node hierarchy into one matrix per slot. Nothing is kept between calls:
 * results go into buffers the caller owns, which are resized here and can be reused from frame to
 * frame.
 */
#include "platform/model/ModelPose.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace sk {

namespace {

Quat to_quat(Vec4 v) { return Quat(v.w, v.x, v.y, v.z); }

// The channel's value at `t`, its keys held before the first and after the last.
Vec4 sample(const GltfChannel& c, float t) {
    // Needs at least one key. The two early returns leave t strictly between the first and last
    // key, so upper_bound finds an index from 1 to size - 1 and prev is valid. With keys at 0, 1
    // and 2 and t = 1.5, next is 2, prev is 1 and k is 0.5.
    const auto& times = c.times;
    if (t <= times.front()) return c.values.front();
    if (t >= times.back()) return c.values.back();
    const auto next =
        static_cast<std::size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
    const std::size_t prev = next - 1;
    if (c.interp == GltfInterp::Step) return c.values[prev];
    const float span = times[next] - times[prev];
    const float k = span > 0.0f ? clamp01((t - times[prev]) / span) : 0.0f;
    if (c.path == GltfPath::Rotation) {
        const Quat q = glm::slerp(to_quat(c.values[prev]), to_quat(c.values[next]), k);
        return {q.x, q.y, q.z, q.w};
    }
    return c.values[prev] + (c.values[next] - c.values[prev]) * k;
}

}  // namespace

void rest_pose(const GltfModel& model, ModelPose& out) {
    const std::size_t n = model.nodes.size();
    out.translation.resize(n);
    out.rotation.resize(n);
    out.scale.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        out.translation[i] = model.nodes[i].translation;
        out.rotation[i] = model.nodes[i].rotation;
        out.scale[i] = model.nodes[i].scale;
    }
}

void sample_clip(const GltfModel& model, int clip, float time, bool loop, ModelPose& out) {
    // A clip need not drive every node, so the rest pose fills in whatever its channels leave
    // alone.
    rest_pose(model, out);
    if (clip < 0 || static_cast<std::size_t>(clip) >= model.clips.size()) return;
    const GltfClip& c = model.clips[static_cast<std::size_t>(clip)];
    float t = std::isfinite(time) ? time : 0.0f;
    if (loop && c.length > 0.0f) {
        t = std::fmod(t, c.length);
        // fmod keeps the sign of t: in a 2 s clip, -0.5 stays -0.5 and becomes 1.5 here.
        if (t < 0.0f) t += c.length;
    }
    t = std::clamp(t, 0.0f, c.length);
    for (const GltfChannel& ch : c.channels) {
        const auto node = static_cast<std::size_t>(ch.node);
        const Vec4 v = sample(ch, t);
        switch (ch.path) {
            case GltfPath::Translation:
                out.translation[node] = Vec3(v);
                break;
            case GltfPath::Rotation:
                out.rotation[node] = glm::normalize(to_quat(v));
                break;
            case GltfPath::Scale:
                out.scale[node] = Vec3(v);
                break;
        }
    }
}

void blend_poses(const ModelPose& a, const ModelPose& b, float weight, ModelPose& out) {
    const float w = clamp01(weight);
    const std::size_t n = std::min(a.translation.size(), b.translation.size());
    out.translation.resize(n);
    out.rotation.resize(n);
    out.scale.resize(n);
    // Each index is read before it is written, which lets out be one of the inputs.
    for (std::size_t i = 0; i < n; ++i) {
        out.translation[i] = a.translation[i] + (b.translation[i] - a.translation[i]) * w;
        out.scale[i] = a.scale[i] + (b.scale[i] - a.scale[i]) * w;
        out.rotation[i] = glm::slerp(a.rotation[i], b.rotation[i], w);  // glm takes the shorter arc
    }
}

void joint_palette(const GltfModel& model, const ModelPose& pose, std::vector<glm::mat4>& out) {
    const std::size_t n = std::min(model.nodes.size(), pose.translation.size());
    // Nodes the pose does not cover keep an identity matrix, so a slot that refers to one still
    // reads a valid element.
    std::vector<glm::mat4> world(model.nodes.size(), glm::mat4(1.0f));
    for (std::size_t i = 0; i < n; ++i) {
        const glm::mat4 local = glm::translate(glm::mat4(1.0f), pose.translation[i]) *
                                glm::mat4_cast(pose.rotation[i]) *
                                glm::scale(glm::mat4(1.0f), pose.scale[i]);
        const int p = model.nodes[i].parent;
        world[i] =
            p >= 0 ? world[static_cast<std::size_t>(p)] * local : local;  // parents come first
    }
    out.resize(model.slots.size());
    for (std::size_t s = 0; s < model.slots.size(); ++s)
        out[s] = world[static_cast<std::size_t>(model.slots[s].node)] * model.slots[s].inverse_bind;
}

Vec3 skin_point(const std::vector<glm::mat4>& palette, const GltfVertex& v) {
    glm::vec4 p(0.0f);
    for (int k = 0; k < 4; ++k) {
        const std::size_t j = v.joints[static_cast<std::size_t>(k)];
        // The sum is not renormalised, so a skipped influence pulls the point toward the origin.
        if (v.weights[k] > 0.0f && j < palette.size())
            p += v.weights[k] * (palette[j] * glm::vec4(v.position, 1.0f));
    }
    return Vec3(p);
}

}  // namespace sk
