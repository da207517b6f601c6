/*
 * Turns interleaved float samples into an Ogg Vorbis stream held in memory, and can decode such a
 * stream again to measure its true peak. The peak-limited path joins the two: encode, decode,
 * compare with the ceiling, scale the samples down and repeat. Inside the encoder, data passes
 * from samples to analysis blocks, packets, pages and finally bytes, and the three header packets
 * have to go in before any audio. Failures to set up the encoder, to open the result or to get
 * under the ceiling are thrown as std::runtime_error.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace soundgen {

namespace {

// The page only points into libogg's own storage, which later calls on the stream reuse, so its
// bytes are copied out at once.
void append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// Borrows the bytes without owning them, so the vector must outlive the decoder. `at` never passes
// the end.
struct Reader {
    const std::vector<std::uint8_t>* data;
    std::size_t at = 0;
};

// Follows fread's contract for vorbisfile: it returns whole items, not bytes, and 0 once the data
// has run out.
std::size_t read_mem(void* to, std::size_t size, std::size_t count, void* src) {
    auto* r = static_cast<Reader*>(src);
    const std::size_t n = std::min(size * count, r->data->size() - r->at);
    std::memcpy(to, r->data->data() + r->at, n);
    r->at += n;
    return size ? n / size : 0;
}

}  // namespace

float OggWriter::decoded_peak(const std::vector<std::uint8_t>& ogg) {
    Reader r{&ogg};
    OggVorbis_File vf;
    // With no seek callback vorbisfile treats the data as a stream and reads it once from front to
    // back. With no close callback the memory stays the caller's.
    ov_callbacks cb{read_mem, nullptr, nullptr, nullptr};
    if (ov_open_callbacks(&r, &vf, nullptr, 0, cb) != 0)
        throw std::runtime_error("cannot decode what was encoded");
    float peak = 0.0f;
    int section = 0;
    while (true) {
        // Set by vorbisfile to its own buffers, one array per channel; they are not ours to free.
        float** pcm = nullptr;
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n <= 0) break;
        const int ch = ov_info(&vf, -1)->channels;
        for (int c = 0; c < ch; ++c)
            for (long i = 0; i < n; ++i) peak = std::max(peak, std::abs(pcm[c][i]));
    }
    ov_clear(&vf);
    return peak;
}

std::vector<std::uint8_t> OggWriter::encode_within(Sound sound, const std::string& title,
                                                   float quality, float ceiling_dbfs) {
    // Decibels to linear amplitude: -6 dBFS becomes about 0.501.
    const float ceiling = std::pow(10.0f, ceiling_dbfs / 20.0f);
    std::vector<std::uint8_t> bytes = encode(sound, title, quality);
    for (int round = 0; round < 6; ++round) {
        // Silence has a peak of 0 and returns on the first check, so the division below never sees
        // zero.
        const float peak = decoded_peak(bytes);
        if (peak <= ceiling) return bytes;
        // A little under the ceiling, as the next encoding overshoots a little differently.
        const float scale = ceiling / peak * 0.97f;
        // `sound` is this function's own copy, so the caller's samples stay as they were. The
        // factors build up from round to round.
        for (float& v : sound.data) v *= scale;
        bytes = encode(sound, title, quality);
    }
    throw std::runtime_error(title + ": the encoded peak stays above " +
                             std::to_string(ceiling_dbfs) + " dBFS");
}

std::vector<std::uint8_t> OggWriter::encode(const Sound& sound, const std::string& title,
                                            float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, sound.channels, sound.rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error(title + ": libvorbis refused the encoder settings");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());
    vorbis_comment_add_tag(&vc, "ARTIST", kArtist);
    if (sound.loop) vorbis_comment_add_tag(&vc, "LOOP", "whole");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number is an int; the mask keeps 31 bits so that it is never negative.
    ogg_stream_init(&os, static_cast<int>(hash_name(title) & 0x7fffffff));

    std::vector<std::uint8_t> out;
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing forces the headers out even though they do not fill a page, so audio starts on a
    // fresh page as Vorbis in Ogg requires.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    const std::size_t frames = sound.frames();
    const auto ch = static_cast<std::size_t>(sound.channels);
    std::size_t done = 0;
    bool eos = false;
    while (!eos) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass gets n = 0, which tells libvorbis
        // that the input has ended. An empty sound goes straight to that step.
        const std::size_t n = std::min<std::size_t>(1024, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // Splits interleaved samples into libvorbis's one array per channel.
            for (std::size_t i = 0; i < n; ++i)
                for (std::size_t c = 0; c < ch; ++c) buf[c][i] = sound.data[(done + i) * ch + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // Blocks do not match the chunks fed in: a chunk may complete none or several, so this
        // drains whatever is ready.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0 && !eos) {
            // Everything is in: flush whatever the stream still holds.
            while (ogg_stream_flush(&os, &page) != 0) {
                append(out, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            // Set even if no page carried the end mark, since otherwise the outer loop would never
            // finish.
            eos = true;
        }
    }
    // Released in reverse order of set-up; `vi` goes last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace soundgen
