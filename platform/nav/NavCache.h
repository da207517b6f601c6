#pragma once
// Where built navigation surfaces are kept between runs, and the load-or-build step a scene load
// goes through. A scene's surface is cached next to its file (game.json -> game.navcache) or,
// when that folder cannot be written, under $XDG_CACHE_HOME/skykin (default ~/.cache/skykin).
// A scenario run of a scene outside the game's assets was only asked to read it, and caches under
// the user's folder alone. A cache file is untrusted: it is used only when its key (geometry,
// settings, format) matches, it reads back whole and every tile's layout checks out against its
// size; anything else is rebuilt (with one warning) and written again, through a new file of an
// unguessable name (O_EXCL, no links followed) renamed into place.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/nav/NavSurface.h"

namespace sk {

struct NavLoadResult {
    std::unique_ptr<NavSurface> surface;  // nullptr when nothing could be built: see error
    std::string error;
    bool from_cache = false;
    // The cache file read or written; empty when none was.
    std::filesystem::path cache_file;
    // Why a cache file that was there got rebuilt, or why none could be written.
    std::string cache_note;
    // Wall time of the load or the build, for reports and benchmarks only.
    double seconds = 0.0;
};

class NavCache {
public:
    // The cache files tried for a scene file, in order; none for a scene with no file on disk.
    // `beside` false leaves out the scene's own folder: a run that was only asked to read a
    // scene (a scenario's scene outside the game's assets) writes nothing next to it.
    static std::vector<std::filesystem::path> files_for(const std::filesystem::path& scene_file,
                                                        bool beside = true);
    // Reads the first matching cache file, else builds and writes the first place that takes it.
    // A cache file is untrusted input: one that fails any check is rebuilt, with one note.
    static NavLoadResult load_or_build(const std::vector<Vec3>& vertices,
                                       const std::vector<int>& indices, const NavSettings& settings,
                                       const std::filesystem::path& scene_file, bool beside = true);
};

}  // namespace sk
