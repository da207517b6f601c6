// Fuzz entry point: bytes as a navigation cache file. The target writes the key the file names
// and the hash of its payload back into the bytes before loading, as someone crafting a cache
// would, so the fuzzer reaches the checks of every tile's layout instead of stopping at the hash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/nav/NavSurface.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("skykin-fuzz-" + std::to_string(::getpid()) + ".navcache");
    constexpr std::size_t kHeader =
        60;  // magic 8, format 4, key 8, origin 12, width 4, tiles 4, polys 4, bytes 8, hash 8
    std::vector<unsigned char> b(data, data + size);
    std::uint64_t key = 0;
    if (b.size() >= kHeader) {
        std::memcpy(&key, b.data() + 12, 8);
        const std::uint64_t payload = b.size() - kHeader;
        std::memcpy(b.data() + 44, &payload, 8);
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (std::size_t i = kHeader; i < b.size(); ++i) h = (h ^ b[i]) * 0x100000001b3ull;
        h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
        h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
        h ^= h >> 31;
        std::memcpy(b.data() + 52, &h, 8);
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    std::string why;
    const auto surface = sk::NavSurface::load(file, key, sk::NavSettings{}, why);
    if (surface) {
        sk::Vec3 out;
        (void)surface->sample_position(sk::Vec3(0.0f), 50.0f, sk::kNavAllAreas, out);
        float length = 0.0f;
        (void)surface->path_length(sk::Vec3(-5.0f, 0.0f, -5.0f), sk::Vec3(5.0f, 0.0f, 5.0f),
                                   sk::kNavAllAreas, length);
    }
    std::error_code ec;
    std::filesystem::remove(file, ec);
    return 0;
}
