// soundgen: renders every sound of the catalogue into OUT_DIR as NAME.ogg (or only the names
// given after --only), one line per file (length, loop or once, decoded peak, size). Each file is
// written to a temporary name and renamed, so an interrupted run leaves no half-written sound.
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>

#include "Catalog.h"
#include "OggWriter.h"

namespace fs = std::filesystem;

namespace {

bool write_file(const fs::path& path, const void* data, std::size_t size) {
    const fs::path tmp = path.string() + ".tmp";
    {
        // The inner block closes the stream, which flushes its buffer, before the rename gives the
        // file its real name.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size)))
            return false;
    }
    std::error_code ec;
    // The error_code form turns a failed rename into a false return, so main can name the path in
    // its message.
    fs::rename(tmp, path, ec);
    return !ec;
}

}  // namespace

// Exit codes: 2 for bad arguments or a folder that cannot be created, 1 when a sound fails to
// render, encode or be written, 0 otherwise.
int main(int argc, char** argv) {
    if (argc < 2 || std::string(argv[1]) == "--help") {
        std::cerr << "usage: soundgen OUT_DIR [--only NAME...]\n";
        return 2;
    }
    const fs::path dir = argv[1];
    std::set<std::string> only;
    for (int i = 2; i < argc; ++i) {
        const std::string a = argv[i];
        // The flag itself is skipped and other arguments are taken as names: "out --only a b a"
        // gives the set {a, b}. An empty set selects the whole catalogue.
        if (a == "--only") continue;
        only.insert(a);
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) {
        std::cerr << "soundgen: " << dir.string() << ": cannot create the folder (" << ec.message()
                  << ")\n";
        return 2;
    }
    // Names are all checked before the first render, so a mistyped one ends the run with no sound
    // replaced.
    for (const std::string& name : only) {
        bool known = false;
        for (const auto& e : soundgen::catalog()) known |= e.name == name;
        if (!known) {
            std::cerr << "soundgen: --only " << name << ": no such sound in the catalogue\n";
            return 2;
        }
    }
    try {
        for (const auto& e : soundgen::catalog()) {
            if (!only.empty() && !only.count(e.name)) continue;
            const soundgen::Sound s = e.make(soundgen::kRate);
            const auto bytes =
                soundgen::OggWriter::encode_within(s, e.name, e.quality, soundgen::kCeilingDbfs);
            const fs::path path = dir / (e.name + ".ogg");
            if (!write_file(path, bytes.data(), bytes.size())) {
                std::cerr << "soundgen: " << path.string() << ": cannot write the file\n";
                return 1;
            }
            // The peak is measured on the encoded bytes, not on the rendered samples. Adding 1e-12
            // keeps the logarithm finite for silence, which prints as -240 dBFS.
            std::printf(
                "%-16s %6.2f s  %s  peak %6.2f dBFS  %7zu bytes\n", e.name.c_str(),
                static_cast<double>(s.seconds()), s.loop ? "loop" : "once",
                20.0 * std::log10(static_cast<double>(soundgen::OggWriter::decoded_peak(bytes)) +
                                  1e-12),
                bytes.size());
        }
    } catch (const std::exception& ex) {
        // Sounds finished before the failure keep their new files; the rest of the catalogue is
        // not attempted.
        std::cerr << "soundgen: " << ex.what() << "\n";
        return 1;
    }
    return 0;
}
