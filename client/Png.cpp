/*
 * Turns RGB bytes into a PNG held in a string, saves it, and reads the same narrow format back.
 * Encoding puts a filter byte before each row, wraps the rows in a zlib stream of stored blocks,
 * and frames that as checksummed chunks. Decoding walks the same layers in reverse and refuses
 * compressed blocks, other pixel formats and filtered rows.
 */
#include "client/Png.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>

namespace sk::client {

namespace {

std::uint32_t crc32(const std::uint8_t* data, std::size_t n, std::uint32_t crc = 0) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[i] = c;
        }
        return t;
    }();
    // Inverting on entry and exit lets a returned value be passed back in as crc to continue over
    // more bytes.
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) crc = table[(crc ^ data[i]) & 0xFFu] ^ (crc >> 8);
    return ~crc;
}

void put32(std::string& s, std::uint32_t v) {
    // Most significant byte first, as PNG wants: 258 becomes 00 00 01 02.
    for (int sh = 24; sh >= 0; sh -= 8) s.push_back(static_cast<char>((v >> sh) & 0xFFu));
}

std::uint32_t get32(const std::string& s, std::size_t at) {
    std::uint32_t v = 0;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise extend its
    // sign over the bytes already read.
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(s[at + static_cast<std::size_t>(i)]);
    return v;
}

void chunk(std::string& out, const char* type, const std::string& data) {
    // The length counts the data alone, while the CRC covers the type and the data. An empty chunk
    // such as IEND still gets a CRC over its type.
    put32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    put32(out, crc32(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
}

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

}  // namespace

std::string encode_png(int width, int height, const std::vector<std::uint8_t>& rgb) {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // Each row starts with filter byte 0 (none).
    std::string raw;
    raw.reserve((row + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(rgb.data()) + row * static_cast<std::size_t>(y),
                   row);
    }
    std::string z{"\x78\x01", 2};
    std::size_t at = 0;
    // A stored block's length field has 16 bits, hence the 65535 limit. A 200 by 200 picture has
    // 120200 raw bytes and gives blocks of 65535 and 54665, the second marked final. The do loop
    // writes one final block even for empty input.
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
        z.push_back(at + n == raw.size() ? '\x01' : '\x00');
        // Deflate wants the length low byte first, followed by its complement, unlike the
        // big-endian fields around it.
        z.push_back(static_cast<char>(n & 0xFFu));
        z.push_back(static_cast<char>(n >> 8));
        z.push_back(static_cast<char>(~n & 0xFFu));
        z.push_back(static_cast<char>((~n >> 8) & 0xFFu));
        z.append(raw, at, n);
        at += n;
    } while (at < raw.size());
    // Adler-32 over the raw bytes, not the blocks, closes the zlib stream.
    std::uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521u;
        b = (b + a) % 65521u;
    }
    put32(z, (b << 16) | a);

    std::string out(kSignature, 8);
    std::string ihdr;
    put32(ihdr, static_cast<std::uint32_t>(width));
    put32(ihdr, static_cast<std::uint32_t>(height));
    // The explicit length is needed because the string would otherwise end at the first zero byte.
    ihdr += std::string("\x08\x02\x00\x00\x00",
                        5);  // 8 bits, RGB, deflate, no filter set, no interlace
    chunk(out, "IHDR", ihdr);
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

bool write_png(const std::filesystem::path& file, int width, int height,
               const std::vector<std::uint8_t>& rgb) {
    // encode_png reads the buffer without checking its size, so the check belongs here. Widening
    // before multiplying avoids int overflow.
    if (width <= 0 || height <= 0 ||
        rgb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3)
        return false;
    const std::string data = encode_png(width, height, rgb);
    std::filesystem::path tmp = file;
    tmp += ".part";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // Flushing here brings out a write error, such as a full disk, before the rename.
        if (!out.flush()) {
            out.close();
            std::error_code ec;
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec) std::filesystem::remove(tmp, ec);
    return !ec;
}

bool decode_stored_png(const std::string& png, int& width, int& height,
                       std::vector<std::uint8_t>& rgb) {
    if (png.size() < 8 + 25 || png.compare(0, 8, std::string(kSignature, 8)) != 0) return false;
    std::size_t at = 8;
    std::string z;
    width = height = 0;
    while (at + 12 <= png.size()) {
        const std::uint32_t len = get32(png, at);
        if (at + 12 + len > png.size()) return false;
        const std::string type = png.substr(at + 4, 4);
        const std::string data = png.substr(at + 8, len);
        if (crc32(reinterpret_cast<const std::uint8_t*>(png.data() + at + 4), len + 4) !=
            get32(png, at + 8 + len))
            return false;
        if (type == "IHDR") {
            if (len != 13 || data[8] != 8 || data[9] != 2) return false;
            width = static_cast<int>(get32(data, 0));
            height = static_cast<int>(get32(data, 4));
        } else if (type == "IDAT") {
            // The stream may be split over several IDAT chunks, so the pieces are joined before
            // parsing.
            z += data;
        }
        at += 12 + len;
    }
    if (width <= 0 || height <= 0 || z.size() < 2) return false;
    std::string raw;
    std::size_t p = 2;
    bool last = false;
    while (!last) {
        if (p + 5 > z.size()) return false;
        const auto hdr = static_cast<std::uint8_t>(z[p]);
        if ((hdr >> 1) != 0) return false;  // only stored blocks
        last = hdr & 1u;
        const std::size_t n = static_cast<std::uint8_t>(z[p + 1]) |
                              (static_cast<std::size_t>(static_cast<std::uint8_t>(z[p + 2])) << 8);
        p += 5;
        if (p + n > z.size()) return false;
        raw.append(z, p, n);
        p += n;
    }
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    // The exact size, filter bytes included, keeps the row indexing below within raw.
    if (raw.size() != (row + 1) * static_cast<std::size_t>(height)) return false;
    rgb.clear();
    for (int y = 0; y < height; ++y) {
        const std::size_t r = (row + 1) * static_cast<std::size_t>(y);
        if (raw[r] != '\0') return false;
        rgb.insert(rgb.end(), raw.begin() + static_cast<std::ptrdiff_t>(r + 1),
                   raw.begin() + static_cast<std::ptrdiff_t>(r + 1 + row));
    }
    return true;
}

}  // namespace sk::client
