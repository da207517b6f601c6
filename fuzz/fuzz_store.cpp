// Fuzz entry point: bytes as the progress store (progress.db) in a data folder. The file is read
// as `skykin` reads a store it only shows (Prefs::read), then opened as the game opens it
// (Prefs::open: checks, lock, WAL) and, when it opened, written to and committed once, so a store
// that passes the checks is also one the game can go on writing. A refusal is fine (PrefsError);
// a crash or a sanitizer report is a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/prefs/Prefs.h"

namespace {

namespace fs = std::filesystem;

fs::path dir_name() {
    return fs::temp_directory_path() / ("skykin-fuzz-store-" + std::to_string(::getpid()));
}

const fs::path& data_dir() {
    static const fs::path dir = [] {
        fs::create_directories(dir_name());
        // Registered before `dir` is complete, so run after it is gone: it names the folder anew.
        std::atexit([] {
            std::error_code ec;
            fs::remove_all(dir_name(), ec);
        });
        return dir_name();
    }();
    return dir;
}

void touch_values(sk::Prefs& p) {
    for (const auto& [key, v] : p.all()) {
        (void)p.get_int(key);
        (void)p.get_float(key);
        (void)p.get_string(key);
        (void)v;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& dir = data_dir();
    // A fresh folder each time: the WAL and lock files of the last input must not carry over.
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec)) fs::remove_all(e.path(), ec);
    const fs::path file = dir / sk::Prefs::kFileName;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        if (auto p = sk::Prefs::read(dir)) touch_values(*p);
    } catch (const sk::PrefsError&) {
    }
    try {
        auto p = sk::Prefs::open(dir);
        p->set_error_sink([](const std::string&) {});
        touch_values(*p);
        p->set_int("fuzz.int", 7);
        p->set_string("fuzz.text", "seven");
        (void)p->commit();
    } catch (const sk::PrefsError&) {
    }
    return 0;
}
