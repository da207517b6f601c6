#pragma once
// Private to platform/nav: the Detour objects behind a NavSurface. Only the navigation
// module's .cpp files include this (it pulls in the Detour headers).
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/nav/NavSurface.h"

namespace sk {

static_assert(std::is_same_v<dtPolyRef, std::uint32_t>, "NavAgent keeps polygon refs as uint32");
static_assert(sizeof(Vec3) == 3 * sizeof(float), "triangles are handed to Recast as float triples");

inline const float* fp(const Vec3& v) { return &v.x; }
inline float* fp(Vec3& v) { return &v.x; }

struct NavMeshDeleter {
    void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct NavQueryDeleter {
    void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

struct NavSurface::Impl {
    // Search nodes of the one query object: enough for a path across a 2 km ground.
    static constexpr int kMaxNodes = 8192;
    // Longest corridor a path plan returns (polygons).
    static constexpr int kMaxPath = 4096;
    // Box searched around a point for "the surface under or near it": snapping an agent,
    // the ends of a path length. Destinations search deeper below, so a flying target still
    // gives the ground under it.
    static constexpr float kNearExtents[3] = {5.0f, 10.0f, 5.0f};
    static constexpr float kDestinationExtents[3] = {5.0f, 100.0f, 5.0f};

    // Detour turns a query point into tile numbers with a float-to-int conversion: a point (or a
    // search radius) far outside any surface the budget allows is answered "nothing here" first.
    static bool in_reach(const Vec3& p, float radius = 0.0f) {
        constexpr float kReach = 2.0e5f;
        return std::fabs(p.x) <= kReach && std::fabs(p.y) <= kReach && std::fabs(p.z) <= kReach &&
               radius <= kReach;
    }

    NavSettings settings;
    std::uint64_t key = 0;
    std::unique_ptr<dtNavMesh, NavMeshDeleter> mesh;
    std::unique_ptr<dtNavMeshQuery, NavQueryDeleter> query;
    int tiles = 0;
    int polygons = 0;
    std::size_t bytes = 0;

    // Scratch for plans and random picks (one thread uses a surface).
    std::vector<dtPolyRef> path_buf = std::vector<dtPolyRef>(kMaxPath);
    // Area-weighted table of polygons for random_point, built on first use for one mask.
    int cdf_mask = 0;
    bool cdf_ready = false;
    std::vector<dtPolyRef> cdf_refs;
    std::vector<double> cdf;

    // Agents walk every area.
    dtQueryFilter agent_filter = filter(kNavAllAreas);

    static dtQueryFilter filter(int area_mask);
    // Length along the corners of the straight path from `from` to `to` through `path`.
    bool corridor_length(const Vec3& from, const Vec3& to, const dtPolyRef* path, int n,
                         double& out) const;
    // Sets up mesh and query once tiles are added; false when Detour refuses.
    bool finish();
    // A uniform random point inside polygon `ref`.
    bool point_in_poly(dtPolyRef ref, Random& rng, Vec3& out) const;
    static double poly_area(const dtMeshTile* tile, const dtPoly* poly);
};

}  // namespace sk
