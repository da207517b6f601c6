#pragma once
// Every sound the game ships, by file name (without ".ogg"): how it is made and how it is
// encoded. The window finds sounds by these names under assets/sounds/, so an artist replaces
// one by writing a file of the same name.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Dsp.h"

namespace soundgen {

struct CatalogEntry {
    std::string name;
    std::function<Sound(int rate)> make;
    float quality = 0.4f;  // Vorbis VBR quality
};

const std::vector<CatalogEntry>& catalog();
constexpr int kRate = 44100;
// No shipped file peaks above this once decoded.
constexpr float kCeilingDbfs = -1.5f;
// The entry rendered and encoded, as written to its file.
std::vector<std::uint8_t> render_file(const CatalogEntry& entry);

}  // namespace soundgen
