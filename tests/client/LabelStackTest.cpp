// Damage numbers on screen: after stacking, no two labels overlap, the first stays where it
// was, labels clear of the others do not move, and a lifted one only ever goes up.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "client/LabelStack.h"

namespace sk::client {
namespace {

// Checks label stacking and label motion without a window, on plain boxes and numbers. The first
// test runs each layout through stack_labels and compares the result, index by index, with the
// untouched input. The second samples label_motion for sixteen seeds over its life from age 0 to
// 1, checking path, size and fade.
Box at(float x, float y, float w = 40.0f, float h = 20.0f) { return {{x, y}, {x + w, y + h}}; }

// The comparisons are strict, so boxes that only share an edge do not overlap: one spanning y 80
// to 100 may sit directly on one spanning 100 to 120.
bool overlap(const Box& a, const Box& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

TEST(ClientLabelStack, StackedLabelsNeverCoverEachOther) {
    const struct {
        const char* what;
        std::vector<Box> boxes;
    } cases[] = {
        {"one", {at(100, 100)}},
        {"apart", {at(0, 0), at(200, 0), at(0, 200)}},
        {"the same spot three times", {at(100, 100), at(100, 100), at(100, 100)}},
        {"a little to the side", {at(100, 100), at(120, 105), at(90, 95), at(110, 100)}},
        {"a wide one over two narrow", {at(100, 100), at(150, 100), at(90, 110, 120, 20)}},
        {"lifting into a third", {at(100, 100), at(100, 79), at(100, 110)}},
        {"different heights", {at(100, 100, 40, 40), at(110, 120, 40, 10), at(105, 90, 40, 30)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Box> b = c.boxes;
        stack_labels(b);
        ASSERT_EQ(b.size(), c.boxes.size());
        for (std::size_t i = 0; i < b.size(); ++i) {
            // Sideways never, up only, the same size.
            EXPECT_EQ(b[i].min.x, c.boxes[i].min.x);
            EXPECT_LE(b[i].min.y, c.boxes[i].min.y);
            EXPECT_FLOAT_EQ(b[i].size().y, c.boxes[i].size().y);
            for (std::size_t j = 0; j < i; ++j)
                EXPECT_FALSE(overlap(b[i], b[j])) << i << " and " << j;
            // Clear is judged on the original boxes, not the stacked ones. In "lifting into a
            // third", box 1 (y 79 to 99) touches nothing and must stay, so box 2 (110 to 130), in
            // conflict with box 0, has to rise past both, to a top of 59 or less.
            bool clear = true;
            for (std::size_t j = 0; j < c.boxes.size(); ++j)
                if (j != i && overlap(c.boxes[i], c.boxes[j])) clear = false;
            if (clear || i == 0) {
                EXPECT_EQ(b[i].min.y, c.boxes[i].min.y) << i << " had no reason to move";
            }
        }
    }
}

TEST(ClientLabelStack, ABurstFansOutToBothSidesEachNumberKeepingItsOwnAndFadingLate) {
    const float h = 30.0f;
    int left = 0, right = 0;
    for (std::uint32_t seed = 0; seed < 16; ++seed) {
        SCOPED_TRACE(seed);
        const LabelMotion start = label_motion(seed, 0.0f, h);
        EXPECT_EQ(start.offset, Vec2(0.0f)) << "it appears where it was hit";
        EXPECT_GT(start.scale, 1.2f) << "it pops in";
        float last = 0.0f;
        for (const float age : {0.1f, 0.3f, 0.5f, 0.7f, 1.0f}) {
            const LabelMotion m = label_motion(seed, age, h);
            // Always further out to the same side, never back.
            EXPECT_GT(std::abs(m.offset.x), last);
            EXPECT_EQ(m.offset.x > 0.0f, label_motion(seed, 1.0f, h).offset.x > 0.0f);
            EXPECT_LT(m.offset.y, 0.0f) << "and up";
            last = std::abs(m.offset.x);
            EXPECT_LE(last, 2.0f * h + 1e-3f);
            // The fade is three times the remaining life, clamped: 0.7 gives 0.9 and 1.0 gives 0.
            EXPECT_FLOAT_EQ(m.alpha,
                            age <= 0.6f ? 1.0f : std::clamp((1.0f - age) * 3.0f, 0.0f, 1.0f));
        }
        EXPECT_GT(last, 0.5f * h) << "far enough to read apart from the next";
        EXPECT_EQ(label_motion(seed, 1.0f, h).alpha, 0.0f);
        (label_motion(seed, 1.0f, h).offset.x > 0.0f ? right : left)++;
    }
    // The sides need not split evenly, but each must get at least a quarter of the seeds.
    EXPECT_GE(left, 4);
    EXPECT_GE(right, 4);
}

}  // namespace
}  // namespace sk::client
#endif
