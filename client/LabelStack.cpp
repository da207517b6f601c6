#include "client/LabelStack.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace sk::client {

namespace {
bool overlap(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}
}  // namespace

void stack_labels(std::vector<Box>& boxes, float gap) {
    for (std::size_t i = 1; i < boxes.size(); ++i) {
        Box& b = boxes[i];
        const float h = b.size().y;
        // Each lift clears one earlier box and only ever moves up, so a label passes each of
        // the earlier ones at most once.
        for (std::size_t round = 0; round <= i; ++round) {
            const Box* hit = nullptr;
            for (std::size_t j = 0; j < i; ++j)
                if (overlap(b, boxes[j]) && (!hit || boxes[j].max.y > hit->max.y)) hit = &boxes[j];
            if (!hit) break;
            b.max.y = std::min(b.max.y, hit->min.y - gap);
            b.min.y = b.max.y - h;
        }
    }
}

LabelMotion label_motion(std::uint32_t seed, float age, float height) {
    const float a = std::clamp(age, 0.0f, 1.0f);
    LabelMotion m;
    // Sideways by up to two heights, quickly at first and easing out, up a little more than the
    // rise alone: an arc away from the one hit.
    const float side = (seed & 1u) ? 1.0f : -1.0f;
    const float reach = 0.6f + 1.4f * static_cast<float>((seed >> 1) & 0xFFu) / 255.0f;
    const float ease = 1.0f - (1.0f - a) * (1.0f - a);
    m.offset = Vec2(side * reach * height * ease, -0.5f * height * ease);
    // A pop as it appears, settling within the first tenth, a little smaller as it goes.
    m.scale = a < 0.1f ? 1.4f - 0.4f * a / 0.1f : 1.0f - 0.15f * (a - 0.1f) / 0.9f;
    // Full strength for most of its life, fading over the last third.
    m.alpha = std::clamp((1.0f - a) * 3.0f, 0.0f, 1.0f);
    return m;
}

}  // namespace sk::client
