// Screenshots: what the writer writes reads back pixel for pixel, and a damaged file is refused.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include "client/Png.h"

namespace sk::client {
namespace {

TEST(ClientPng, RoundTripsAndRefusesDamage) {
    // Wide enough that the image data needs more than one stored block (65535 bytes each).
    const int w = 200, h = 120;
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(w * h * 3));
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 600);
    const std::string png = encode_png(w, h, rgb);
    int rw = 0, rh = 0;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(decode_stored_png(png, rw, rh, back));
    EXPECT_EQ(rw, w);
    EXPECT_EQ(rh, h);
    EXPECT_EQ(back, rgb);

    std::string bad = png;
    bad[bad.size() / 2] ^= 0x55;  // inside the image data: its checksum no longer matches
    EXPECT_FALSE(decode_stored_png(bad, rw, rh, back));
    EXPECT_FALSE(decode_stored_png("not a picture", rw, rh, back));
    // Pixel data that does not match the size writes nothing.
    EXPECT_FALSE(write_png("/nonexistent-folder/x.png", w, h, rgb));
    EXPECT_FALSE(write_png("unused.png", w, h + 1, rgb));
}

}  // namespace
}  // namespace sk::client
#endif
