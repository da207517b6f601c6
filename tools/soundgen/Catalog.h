#pragma once
// Every sound the game ships, by file name (without ".ogg"): how it is made and how it is
// encoded. The window finds sounds by these names under assets/sounds/, so an artist replaces
// one by writing a file of the same name.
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

}  // namespace soundgen
