#pragma once
// Encodes a Sound as Ogg Vorbis through libvorbis. The stream's serial number comes from the
// sound's name rather than from a clock, so the same sound always makes the same bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "Dsp.h"

namespace soundgen {

class OggWriter {
public:
    // `quality` is Vorbis's VBR quality, -0.1 .. 1.
    static std::vector<std::uint8_t> encode(const Sound& sound, const std::string& title, float quality);
};

}  // namespace soundgen
