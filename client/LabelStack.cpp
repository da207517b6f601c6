#include "client/LabelStack.h"

#include <algorithm>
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

}  // namespace sk::client
