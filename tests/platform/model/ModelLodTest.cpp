/*
 * Checks the two halves of level-of-detail: simplify_model, which makes shorter index lists for a
 * model, and choose_lod, which picks a level from screen size and bias. A generated sphere with
 * two ranges serves as the large input, and a single triangle and an empty model as the small
 * ones. A simplified level has no vertices of its own, so its indices are checked against the
 * source model's vertices and its ranges against the source's ranges.
 */
#include "platform/model/ModelLod.h"

#include <cmath>
#include <cstddef>

#include <gtest/gtest.h>

namespace sk {
namespace {

// A sphere of `rings` x `segments` quads, its top half in one range and its bottom half in a
// second (a textured one), like a model with two materials.
GltfModel sphere(int rings, int segments) {
    GltfModel m;
    for (int r = 0; r <= rings; ++r)
        for (int s = 0; s <= segments; ++s) {
            // Runs from 0 at the top pole to pi at the bottom one.
            const float th = 3.14159265f * static_cast<float>(r) / static_cast<float>(rings);
            // The last column repeats the first one's positions as separate vertices, so the
            // sphere has a seam, as a textured model would.
            const float ph = 6.2831853f * static_cast<float>(s) / static_cast<float>(segments);
            GltfVertex v;
            v.position =
                Vec3(std::sin(th) * std::cos(ph), std::cos(th), std::sin(th) * std::sin(ph));
            v.normal = v.position;
            m.vertices.push_back(v);
        }
    // A row has segments + 1 vertices, because of that repeated column.
    const auto at = [&](int r, int s) {
        return static_cast<std::uint32_t>(r * (segments + 1) + s);
    };
    for (int half = 0; half < 2; ++half) {
        GltfRange range;
        // Taken before this half's triangles are added, so the ranges follow each other without
        // gaps.
        range.first = static_cast<std::uint32_t>(m.indices.size());
        range.image = half == 0 ? -1 : 0;
        // With 40 rings the halves are 0 to 20 and 20 to 40, each 20 x 60 quads of 6 indices, or
        // 7200.
        for (int r = half * rings / 2; r < (half + 1) * rings / 2; ++r)
            for (int s = 0; s < segments; ++s)
                m.indices.insert(m.indices.end(), {at(r, s), at(r + 1, s), at(r + 1, s + 1),
                                                   at(r, s), at(r + 1, s + 1), at(r, s + 1)});
        range.count = static_cast<std::uint32_t>(m.indices.size()) - range.first;
        m.ranges.push_back(range);
    }
    return m;
}

TEST(ModelLod, SimplifiedLevelsAreValidSmallerMeshesOverTheSameVertices) {
    const GltfModel m = sphere(40, 60);
    for (float share : kLodShares) {
        SCOPED_TRACE(share);
        const ModelLod lod = simplify_model(m, share);
        ASSERT_EQ(lod.ranges.size(), m.ranges.size());
        std::size_t end = 0;
        for (std::size_t i = 0; i < lod.ranges.size(); ++i) {
            const GltfRange& r = lod.ranges[i];
            EXPECT_EQ(r.image, m.ranges[i].image);
            EXPECT_EQ(r.first, end);  // packed, in the model's order
            EXPECT_EQ(r.count % 3, 0u);
            EXPECT_GT(r.count, 0u);
            // Near the asked share: not the full range, not far below it.
            EXPECT_LT(r.count, m.ranges[i].count * (share + 0.25f));
            // For a share of 0.5 and 7200 indices, the two bounds allow between 1800 and 5400.
            EXPECT_GT(r.count, m.ranges[i].count * share * 0.5f);
            end += r.count;
        }
        // Nothing may follow the last range.
        ASSERT_EQ(end, lod.indices.size());
        for (std::uint32_t v : lod.indices) ASSERT_LT(v, m.vertices.size());
        // No collapsed triangles left in the list.
        for (std::size_t t = 0; t + 2 < lod.indices.size(); t += 3) {
            EXPECT_NE(lod.indices[t], lod.indices[t + 1]);
            EXPECT_NE(lod.indices[t + 1], lod.indices[t + 2]);
            EXPECT_NE(lod.indices[t], lod.indices[t + 2]);
        }
    }
}

TEST(ModelLod, TinyAndEmptyMeshesStayWhole) {
    GltfModel one;
    one.vertices.resize(3);
    one.indices = {0, 1, 2};
    one.ranges = {{0, 3, -1}};
    // 15 percent of three indices is less than one triangle, so the mesh must be kept rather than
    // vanish.
    const ModelLod lod = simplify_model(one, 0.15f);
    EXPECT_EQ(lod.indices, one.indices);
    ASSERT_EQ(lod.ranges.size(), 1u);
    EXPECT_EQ(lod.ranges[0].count, 3u);
    const ModelLod none = simplify_model(GltfModel{}, 0.5f);
    EXPECT_TRUE(none.indices.empty());
    EXPECT_TRUE(none.ranges.empty());
}

TEST(ModelLod, LevelFollowsScreenSizeAndBias) {
    struct Case {
        float share, bias;
        int level;
    };
    // The biased rows follow the product of share and bias: 0.2 x 2 = 0.4 stays at level 0, while
    // 0.1 x 0.5 = 0.05 gives level 2. A level of -1 means too small to draw.
    const Case cases[] = {
        {1.0f, 1.0f, 0},  {0.3f, 1.0f, 0},    {0.2f, 1.0f, 1},   {0.1f, 1.0f, 1}, {0.05f, 1.0f, 2},
        {0.01f, 1.0f, 2}, {0.004f, 1.0f, -1}, {0.0f, 1.0f, -1},  {0.2f, 2.0f, 0}, {0.05f, 2.0f, 1},
        {0.3f, 0.5f, 1},  {0.1f, 0.5f, 2},    {0.004f, 2.0f, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(choose_lod(c.share, c.bias), c.level) << c.share << " x " << c.bias;
    // Smaller never means finer.
    int last = 0;
    // Stops above the hiding threshold, so -1 must not appear; it would fail the first check, as
    // last starts at 0.
    for (float s = 1.0f; s > kLodHiddenBelow; s -= 0.001f) {
        const int l = choose_lod(s, 1.0f);
        EXPECT_GE(l, last);
        EXPECT_LT(l, kLodLevels);
        last = l;
    }
}

}  // namespace
}  // namespace sk
