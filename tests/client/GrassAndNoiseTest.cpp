// The geometry and noise the 3D view makes in code: a grass patch is whole blades (so any prefix
// of whole blades is a sparser patch), the same every time, inside its square, with a few
// flowers; the shared noise wraps seamlessly at its edges in every channel.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "client/GlProgram.h"
#include "client/Grass.h"

namespace sk::client {
namespace {

TEST(ClientGrass, APatchIsWholeBladesInsideItsSquareWithAFewFlowers) {
    const std::vector<GrassVertex> p = make_grass_patch(4.0f, 600);
    const std::vector<GrassVertex> again = make_grass_patch(4.0f, 600);
    ASSERT_EQ(p.size(), again.size());
    int blades = 0, flowers = 0;
    for (std::size_t i = 0; i < p.size(); i += 3) {
        // A blade is three corners of one root: left and right at the foot, the tip above.
        ASSERT_LE(i + 3, p.size());
        const GrassVertex& a = p[i];
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p[i + k].root[0], a.root[0]);
            EXPECT_EQ(p[i + k].root[0], again[i + k].root[0]);
            EXPECT_GE(p[i + k].root[0], 0.0f);
            EXPECT_LE(p[i + k].root[1], 4.0f);
        }
        if (a.shape[2] == 2.0f) continue;  // a flower's petals, after its stalk
        ++blades;
        if (a.shape[2] == 1.0f) ++flowers;
        EXPECT_EQ(a.shape[0], -1.0f);
        EXPECT_EQ(a.shape[1], 0.0f);
        EXPECT_EQ(p[i + 2].shape[1], 1.0f);
    }
    EXPECT_EQ(blades, 600);
    EXPECT_GT(flowers, 5);
    EXPECT_LT(flowers, 60);
}

TEST(ClientNoise, EveryChannelWrapsAtTheEdges) {
    const int n = 64;
    const std::vector<std::uint8_t> px = make_noise_rgba(n);
    ASSERT_EQ(px.size(), static_cast<std::size_t>(n * n * 4));
    EXPECT_EQ(px, make_noise_rgba(n));
    auto at = [&](int x, int y, int c) {
        return static_cast<int>(px[static_cast<std::size_t>((y * n + x) * 4 + c)]);
    };
    for (int c = 0; c < 4; ++c) {
        // Across the wrap the step is no bigger than the largest step inside.
        int inside = 0, across = 0, lo = 255, hi = 0;
        for (int y = 0; y < n; ++y) {
            for (int x = 0; x + 1 < n; ++x)
                inside = std::max(inside, std::abs(at(x + 1, y, c) - at(x, y, c)));
            across = std::max(across, std::abs(at(0, y, c) - at(n - 1, y, c)));
            across = std::max(across, std::abs(at(y, 0, c) - at(y, n - 1, c)));
            for (int x = 0; x < n; ++x)
                lo = std::min(lo, at(x, y, c)), hi = std::max(hi, at(x, y, c));
        }
        EXPECT_LE(across, inside + 2) << "channel " << c;
        EXPECT_GT(hi - lo, 100) << "channel " << c << " has contrast";
    }
}

}  // namespace
}  // namespace sk::client
#endif
