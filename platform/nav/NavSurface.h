#pragma once
// A built navigation surface: the walkable polygons of a scene's static geometry, cut into
// square tiles, and the queries the game asks of it (nearest point, random points, path length).
// Recast builds it from world-space triangles, Detour searches it; neither shows through here.
// NavCache keeps built surfaces on disk; NavSystem owns the scene's surface.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Random.h"
#include "platform/nav/NavSettings.h"

namespace sk {

// Area masks: bit i stands for area i. Every polygon of a built surface is area 0, "walkable".
inline constexpr int kNavWalkable = 1;
inline constexpr int kNavAllAreas = -1;

class NavSurface {
public:
    ~NavSurface();
    NavSurface(const NavSurface&) = delete;
    NavSurface& operator=(const NavSurface&) = delete;

    // Builds from triangles (three indices per triangle, either winding: colliders promise
    // none). `threads` 0 picks one per core (at most 8); the result is the same for any count.
    // Returns nullptr with `error` set to one line when nothing walkable comes out, when the
    // geometry is beyond the budget, or when SIGINT / SIGTERM arrives meanwhile (the workers
    // stop between tiles; `error` then says "interrupted").
    static std::unique_ptr<NavSurface> build(const std::vector<Vec3>& vertices,
                                             const std::vector<int>& indices,
                                             const NavSettings& settings, std::string& error,
                                             int threads = 0);

    // The build's budget: a surface over the box `lo`..`hi` (the geometry's bounds) with these
    // settings may ask for at most kMaxTileCells cells a tile side, kMaxTiles tiles and kMaxCells
    // cells in all, within Recast's height range. "" when it stays inside, else the reason.
    static constexpr int kMaxTileCells = 1024;
    static constexpr long long kMaxTiles = 1 << 16;
    static constexpr long long kMaxCells = 1ll << 26;
    static std::string budget_error(const Vec3& lo, const Vec3& hi, const NavSettings& settings);

    // What a cache file is matched against: the geometry, the settings and the data format.
    static std::uint64_t build_key(const std::vector<Vec3>& vertices,
                                   const std::vector<int>& indices, const NavSettings& settings);
    // Writes the surface to `file` through a temporary file and a rename, so a reader never sees
    // half a file. False when the folder cannot be written.
    bool save(const std::filesystem::path& file) const;
    // Reads a surface saved under `key` (the build_key of these settings and the geometry). A
    // missing, truncated, damaged or mismatched file, or one Detour refuses, gives nullptr and
    // `why`; nothing in it reaches Detour before the header and the hash of the tiles match.
    static std::unique_ptr<NavSurface> load(const std::filesystem::path& file, std::uint64_t key,
                                            const NavSettings& settings, std::string& why);

    std::uint64_t key() const;
    const NavSettings& settings() const;
    int tile_count() const;
    int polygon_count() const;
    std::size_t data_bytes() const;
    // Hash of every tile's bytes: equal for equal surfaces (determinism checks, cache tests).
    std::uint64_t content_hash() const;

    // The nearest point of the surface within `radius` of `p` (a sphere), on areas in `mask`.
    bool sample_position(const Vec3& p, float radius, int area_mask, Vec3& out) const;
    // A point anywhere on the surface (areas in `mask`), uniform over its area.
    bool random_point(Random& rng, int area_mask, Vec3& out) const;
    // A point on the polygons that can be walked to from `from` within `radius` of travel,
    // uniform over their area; never on a part of the surface that `from` cannot reach.
    bool random_reachable_point(const Vec3& from, float radius, int area_mask, Random& rng,
                                Vec3& out) const;
    // Length of the shortest walk from `from` to `to` (both within a few metres of the
    // surface). False when there is no complete path.
    bool path_length(const Vec3& from, const Vec3& to, int area_mask, float& out) const;

    // The Detour side, for the navigation module's own files (internal/NavDetour.h).
    struct Impl;
    Impl& impl() const { return *impl_; }

private:
    NavSurface();
    std::unique_ptr<Impl> impl_;
};

}  // namespace sk
