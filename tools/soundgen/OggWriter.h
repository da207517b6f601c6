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
    // Every file the generator writes says so in its ARTIST comment; a file without it is an
    // artist's replacement.
    static constexpr const char* kArtist = "Skykin sound generator";

    // `quality` is Vorbis's VBR quality, -0.1 .. 1.
    static std::vector<std::uint8_t> encode(const Sound& sound, const std::string& title,
                                            float quality);
    // The loudest sample of an encoded stream once decoded (libvorbisfile), 0..1 and above.
    static float decoded_peak(const std::vector<std::uint8_t>& ogg);
    // Encodes, and while the decoded peak lies above `ceiling_dbfs` (Vorbis overshoots on
    // bright noise), scales the sound down and encodes again.
    static std::vector<std::uint8_t> encode_within(Sound sound, const std::string& title,
                                                   float quality, float ceiling_dbfs);
};

}  // namespace soundgen
