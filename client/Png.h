#pragma once
// A small PNG writer for screenshots: 8-bit RGB, rows top to bottom, stored (uncompressed)
// deflate blocks, so it needs no compression library; ImageMagick shrinks a picture worth keeping.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace sk::client {

// `rgb` holds width * height * 3 bytes, the top row first.
std::string encode_png(int width, int height, const std::vector<std::uint8_t>& rgb);
// Writes through a temporary file and a rename, so a reader never sees half a picture.
bool write_png(const std::filesystem::path& file, int width, int height,
               const std::vector<std::uint8_t>& rgb);

// Reads back a PNG this writer made (stored blocks only); false for anything else.
bool decode_stored_png(const std::string& png, int& width, int& height,
                       std::vector<std::uint8_t>& rgb);

}  // namespace sk::client
