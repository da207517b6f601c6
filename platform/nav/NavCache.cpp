/*
 * Gets a navigation surface from a cache file when one matches the geometry and settings, and
 * otherwise builds it and tries to save it. Candidate files are listed in order of preference, and
 * the same order serves for loading and saving. A cache that cannot be read or written costs only
 * time and leaves a note; only a failed build leaves the result without a surface.
 */
#include "platform/nav/NavCache.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace sk {

namespace fs = std::filesystem;

std::vector<fs::path> NavCache::files_for(const fs::path& scene_file, bool beside) {
    std::vector<fs::path> out;
    std::error_code ec;
    // An empty list turns caching off: the surface is then built on every call.
    if (scene_file.empty() || !fs::is_regular_file(scene_file, ec)) return out;
    if (beside) {
        fs::path next_to = scene_file;
        next_to.replace_extension(".navcache");
        out.push_back(next_to);
    }

    fs::path base;
    // A relative XDG_CACHE_HOME is ignored and HOME is used instead.
    if (const char* x = std::getenv("XDG_CACHE_HOME"); x && *x && fs::path(x).is_absolute())
        base = x;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = fs::path(home) / ".cache";
    if (base.empty()) return out;
    // Scenes of the same name in different folders must not share a file.
    const std::string where = fs::weakly_canonical(fs::absolute(scene_file, ec), ec).string();
    // Hashed by hand so that the file name stays the same from run to run, which std::hash does
    // not promise.
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : where) h = (h ^ c) * 0x100000001b3ull;
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
    out.push_back(base / "skykin" / (scene_file.stem().string() + "-" + hex + ".navcache"));
    return out;
}

NavLoadResult NavCache::load_or_build(const std::vector<Vec3>& vertices,
                                      const std::vector<int>& indices, const NavSettings& settings,
                                      const fs::path& scene_file, bool beside) {
    const auto t0 = std::chrono::steady_clock::now();
    auto elapsed = [&] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };
    NavLoadResult r;
    const std::vector<fs::path> files = files_for(scene_file, beside);
    const std::uint64_t key = NavSurface::build_key(vertices, indices, settings);
    std::error_code ec;
    for (const fs::path& f : files) {
        if (!fs::exists(f, ec)) continue;
        std::string why;
        r.surface = NavSurface::load(f, key, settings, why);
        if (r.surface) {
            r.from_cache = true;
            r.cache_file = f;
            r.seconds = elapsed();
            return r;
        }
        // Only the first rejected file is noted, though later ones are still tried.
        if (r.cache_note.empty()) r.cache_note = f.string() + ": " + why + "; rebuilt";
    }
    r.surface = NavSurface::build(vertices, indices, settings, r.error);
    if (!r.surface) {
        r.seconds = elapsed();
        return r;
    }
    for (const fs::path& f : files) {
        // The error is ignored because save then fails and the next file is tried.
        if (f.has_parent_path()) fs::create_directories(f.parent_path(), ec);
        if (r.surface->save(f)) {
            r.cache_file = f;
            break;
        }
    }
    if (!files.empty() && r.cache_file.empty())
        r.cache_note = "no cache written: " + files.front().parent_path().string() +
                       " and the user cache are not writable";
    r.seconds = elapsed();
    return r;
}

}  // namespace sk
