// The picture-quality presets: each step up costs more on every axis, the names parse both ways
// and nothing else does, and a first run's measured frame time picks the level that fits.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include "client/Quality.h"

namespace sk::client {
namespace {

TEST(ClientQuality, EachLevelUpCostsMoreAndTheNamesRoundTrip) {
    const QualitySettings lo = quality_settings(Quality::Low),
                          mid = quality_settings(Quality::Medium),
                          hi = quality_settings(Quality::High);
    const QualitySettings* order[] = {&lo, &mid, &hi};
    for (int i = 0; i + 1 < 3; ++i) {
        const QualitySettings& a = *order[i];
        const QualitySettings& b = *order[i + 1];
        SCOPED_TRACE(quality_name(b.level));
        EXPECT_LE(a.shadow_size, b.shadow_size);
        EXPECT_LE(a.shadow_taps, b.shadow_taps);
        EXPECT_LE(a.grass_density, b.grass_density);
        EXPECT_LE(a.grass_radius, b.grass_radius);
        EXPECT_LE(a.msaa, b.msaa);
        EXPECT_LE(a.cloud_octaves, b.cloud_octaves);
        EXPECT_LT(a.draw_distance, b.draw_distance);
        EXPECT_LE(a.render_scale, b.render_scale);
        EXPECT_LE(static_cast<int>(a.hdr_target), static_cast<int>(b.hdr_target));
        EXPECT_LE(static_cast<int>(a.fxaa), static_cast<int>(b.fxaa));
    }
    // The ends differ where it shows: no grass and one shadow compare at the bottom.
    EXPECT_EQ(lo.grass_density, 0.0f);
    EXPECT_EQ(lo.shadow_taps, 1);
    EXPECT_GT(hi.grass_density, 0.0f);
    EXPECT_GT(hi.shadow_taps, 1);
    EXPECT_EQ(hi.render_scale, 1.0f);
    EXPECT_TRUE(hi.hdr_target);

    for (Quality q : {Quality::Low, Quality::Medium, Quality::High}) {
        EXPECT_EQ(quality_settings(q).level, q);
        EXPECT_EQ(parse_quality(quality_name(q)), q);
    }
    for (const char* bad : {"", "Low", "HIGH", "ultra", "med", "high ", "2"})
        EXPECT_FALSE(parse_quality(bad).has_value()) << "'" << bad << "'";
}

TEST(ClientQuality, AMeasuredFrameTimePicksTheHighestLevelThatFits) {
    const struct {
        double ms;
        Quality measured_at, expect;
    } cases[] = {
        {4.0, Quality::Medium, Quality::High},     // plenty of room
        {9.0, Quality::Medium, Quality::High},     // high at 1.45 x still within 80 % of 16.7 ms
        {10.0, Quality::Medium, Quality::Medium},  // high would be 14.5 ms: over the margin
        {13.0, Quality::Medium, Quality::Medium}, {14.0, Quality::Medium, Quality::Low},
        {40.0, Quality::Medium, Quality::Low},  // a slow machine gets the least
        {13.0, Quality::High, Quality::High},   // measured at high: already that cheap
        {8.5, Quality::Low, Quality::Low},      // low's 8.5 ms would be 14.2 ms at medium
        {7.5, Quality::Low, Quality::Medium},   // 12.5 ms at medium, 18 ms at high
        {5.0, Quality::Low, Quality::High},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pick_quality(c.ms, c.measured_at), c.expect)
            << c.ms << " ms at " << quality_name(c.measured_at);
}

}  // namespace
}  // namespace sk::client
#endif
