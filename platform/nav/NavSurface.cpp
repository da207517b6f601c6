/*
 * Answers point and path queries on a built surface by snapping world positions to polygons and
 * searching from there. Random points come from running sums of polygon area, and path lengths
 * from the straightened corridor of polygons. The methods are const but share the query object,
 * the path buffer and the area table in Impl and write to them, so two calls on one surface must
 * not overlap. Queries need a mesh that has been through finish().
 */
#include "platform/nav/NavSurface.h"

#include <DetourCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/nav/internal/NavDetour.h"

namespace sk {

NavSurface::NavSurface() : impl_(std::make_unique<Impl>()) {}
// Defined here, where Impl is a complete type, because unique_ptr must see the whole type to
// delete it.
NavSurface::~NavSurface() = default;

std::uint64_t NavSurface::key() const { return impl_->key; }
const NavSettings& NavSurface::settings() const { return impl_->settings; }
int NavSurface::tile_count() const { return impl_->tiles; }
int NavSurface::polygon_count() const { return impl_->polygons; }
std::size_t NavSurface::data_bytes() const { return impl_->bytes; }

// A polygon passes when it shares at least one flag bit with the mask. Only the low 16 bits count,
// so -1 becomes 0xffff and accepts any flagged polygon, while 0 accepts nothing.
dtQueryFilter NavSurface::Impl::filter(int area_mask) {
    dtQueryFilter f;
    f.setIncludeFlags(static_cast<unsigned short>(area_mask & 0xffff));
    f.setExcludeFlags(0);
    return f;
}

// Needs the mesh in place, since the query is bound to it here; build calls it once the last tile
// is in.
bool NavSurface::Impl::finish() {
    query.reset(dtAllocNavMeshQuery());
    return query && dtStatusSucceed(query->init(mesh.get(), kMaxNodes));
}

// Splits the convex polygon into a fan of triangles around its first vertex and sums them.
// dtTriArea2D returns twice the area, seen from above, so a 2 x 2 m square gives 8. The callers
// only compare and scale these sums, so the factor cancels out; halve the result before using it
// as square metres.
double NavSurface::Impl::poly_area(const dtMeshTile* tile, const dtPoly* poly) {
    double area = 0.0;
    const float* a = &tile->verts[poly->verts[0] * 3];
    for (int j = 2; j < poly->vertCount; ++j) {
        const float* b = &tile->verts[poly->verts[j - 1] * 3];
        const float* c = &tile->verts[poly->verts[j] * 3];
        area += std::fabs(static_cast<double>(dtTriArea2D(a, b, c)));
    }
    return area;
}

// Second half of both random queries: the caller has picked the polygon by area, this picks a
// point in it. A reference the mesh does not know returns before any random number is drawn.
bool NavSurface::Impl::point_in_poly(dtPolyRef ref, Random& rng, Vec3& out) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh->getTileAndPolyByRef(ref, &tile, &poly))) return false;
    float pts[3 * DT_VERTS_PER_POLYGON];
    float tri_areas[DT_VERTS_PER_POLYGON];
    for (int j = 0; j < poly->vertCount; ++j)
        dtVcopy(&pts[j * 3], &tile->verts[poly->verts[j] * 3]);
    const float s = rng.value();
    const float t = rng.value();
    dtRandomPointInConvexPoly(pts, poly->vertCount, tri_areas, s, t, fp(out));
    float h = out.y;
    // The drawn point lies on the flat polygon; the detail mesh follows the ground more closely,
    // so its height is preferred. When that lookup fails the polygon's own height stays.
    if (dtStatusSucceed(query->getPolyHeight(ref, fp(out), &h))) out.y = h;
    return true;
}

// 64-bit FNV-1a over the tiles in slot order. The order matters: the same tiles in other slots
// hash differently. Slots without a header hold no tile and are skipped.
std::uint64_t NavSurface::content_hash() const {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const dtNavMesh& m = *impl_->mesh;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (!t || !t->header) continue;
        for (int b = 0; b < t->dataSize; ++b) h = (h ^ t->data[b]) * 0x100000001b3ull;
    }
    return h;
}

bool NavSurface::sample_position(const Vec3& p, float radius, int area_mask, Vec3& out) const {
    if (!(radius >= 0.0f) || !Impl::in_reach(p, radius)) return false;
    const dtQueryFilter f = Impl::filter(area_mask);
    const float ext[3] = {radius, radius, radius};
    dtPolyRef ref = 0;
    Vec3 nearest{};
    if (dtStatusFailed(impl_->query->findNearestPoly(fp(p), ext, &f, &ref, fp(nearest))) ||
        ref == 0)
        return false;
    // The search box reaches past the sphere at its corners: with radius 2, a point 1.5 m off on
    // each axis is inside the box but about 2.6 m away. This test cuts the box down to the sphere.
    if (distance(p, nearest) > radius) return false;
    out = nearest;
    return true;
}

bool NavSurface::random_point(Random& rng, int area_mask, Vec3& out) const {
    Impl& im = *impl_;
    // The table of running area sums is kept for one mask at a time, so calls that alternate
    // between masks rebuild it each time. It also assumes that the mesh has not changed since.
    if (!im.cdf_ready || im.cdf_mask != area_mask) {
        im.cdf_refs.clear();
        im.cdf.clear();
        // dtQueryFilter's own test is not exported by the library; this is the same rule.
        const auto include = static_cast<unsigned short>(area_mask & 0xffff);
        const dtNavMesh& m = *im.mesh;
        double total = 0.0;
        for (int i = 0; i < m.getMaxTiles(); ++i) {
            const dtMeshTile* t = m.getTile(i);
            if (!t || !t->header) continue;
            const dtPolyRef base = m.getPolyRefBase(t);
            for (int j = 0; j < t->header->polyCount; ++j) {
                const dtPoly* poly = &t->polys[j];
                if (poly->getType() != DT_POLYTYPE_GROUND || (poly->flags & include) == 0) continue;
                total += Impl::poly_area(t, poly);
                // A polygon's index fills the low bits of its reference and the tile's base leaves
                // them zero, so OR joins the two.
                im.cdf_refs.push_back(base | static_cast<dtPolyRef>(j));
                im.cdf.push_back(total);
            }
        }
        im.cdf_mask = area_mask;
        im.cdf_ready = true;
    }
    if (im.cdf.empty() || im.cdf.back() <= 0.0) return false;
    const double r = static_cast<double>(rng.value()) * im.cdf.back();
    // Picks the first running sum not below r, which makes the chance of a polygon proportional to
    // its area. Areas 2, 3 and 5 give sums 2, 5 and 10; r = 4 lands on the second.
    const auto it = std::lower_bound(im.cdf.begin(), im.cdf.end(), r);
    const std::size_t k =
        std::min<std::size_t>(static_cast<std::size_t>(it - im.cdf.begin()), im.cdf.size() - 1);
    return im.point_in_poly(im.cdf_refs[k], rng, out);
}

bool NavSurface::random_reachable_point(const Vec3& from, float radius, int area_mask, Random& rng,
                                        Vec3& out) const {
    Impl& im = *impl_;
    if (!(radius > 0.0f) || !Impl::in_reach(from, radius)) return false;
    const dtQueryFilter f = Impl::filter(area_mask);
    dtPolyRef start = 0;
    Vec3 on{};
    if (dtStatusFailed(
            im.query->findNearestPoly(fp(from), Impl::kNearExtents, &f, &start, fp(on))) ||
        start == 0)
        return false;
    int n = 0;
    // Searches outward from the start polygon through connected ones, so an island nearby is not
    // found. The buffer's size caps how many polygons take part. Whole polygons are sampled
    // afterwards, so the point itself can lie farther away than radius.
    im.query->findPolysAroundCircle(start, fp(on), radius, &f, im.path_buf.data(), nullptr, nullptr,
                                    &n, static_cast<int>(im.path_buf.size()));
    if (n == 0) return false;
    double total = 0.0;
    std::vector<double> cdf(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        const dtMeshTile* t = nullptr;
        const dtPoly* p = nullptr;
        if (dtStatusSucceed(
                im.mesh->getTileAndPolyByRef(im.path_buf[static_cast<std::size_t>(i)], &t, &p)) &&
            p->getType() == DT_POLYTYPE_GROUND)
            total += Impl::poly_area(t, p);
        // Written even for a skipped polygon, to keep the sums aligned with path_buf; a repeated
        // sum gives that polygon no share of the draw.
        cdf[static_cast<std::size_t>(i)] = total;
    }
    if (total <= 0.0) return false;
    const double r = static_cast<double>(rng.value()) * total;
    const auto it = std::lower_bound(cdf.begin(), cdf.end(), r);
    const std::size_t k =
        std::min<std::size_t>(static_cast<std::size_t>(it - cdf.begin()), cdf.size() - 1);
    return im.point_in_poly(im.path_buf[k], rng, out);
}

bool NavSurface::path_length(const Vec3& from, const Vec3& to, int area_mask, float& out) const {
    Impl& im = *impl_;
    if (!Impl::in_reach(from) || !Impl::in_reach(to)) return false;
    const dtQueryFilter f = Impl::filter(area_mask);
    dtPolyRef a = 0, b = 0;
    Vec3 pa{}, pb{};
    if (dtStatusFailed(im.query->findNearestPoly(fp(from), Impl::kNearExtents, &f, &a, fp(pa))) ||
        a == 0)
        return false;
    if (dtStatusFailed(im.query->findNearestPoly(fp(to), Impl::kNearExtents, &f, &b, fp(pb))) ||
        b == 0)
        return false;
    int n = 0;
    const dtStatus st = im.query->findPath(a, b, fp(pa), fp(pb), &f, im.path_buf.data(), &n,
                                           static_cast<int>(im.path_buf.size()));
    // Detour reports success for a partial path too, one that ends at the polygon closest to the
    // goal or fills the buffer. Only a corridor whose last polygon is b reaches the target.
    if (dtStatusFailed(st) || n == 0 || im.path_buf[static_cast<std::size_t>(n - 1)] != b)
        return false;
    double length = 0.0;
    if (!im.corridor_length(pa, pb, im.path_buf.data(), n, length)) return false;
    out = static_cast<float>(length);
    return true;
}

// Pulls the corridor straight and adds up the distances between corners. Neighbouring batches
// share a corner, so none of the length is lost or counted twice: 100 corners come as 64 and then
// 37, giving 63 + 36 segments.
bool NavSurface::Impl::corridor_length(const Vec3& from, const Vec3& to, const dtPolyRef* path,
                                       int n, double& out) const {
    // Corners in batches: each batch restarts from the last corner reached.
    constexpr int kBatch = 64;
    float corners[3 * kBatch];
    unsigned char flags[kBatch];
    dtPolyRef refs[kBatch];
    double length = 0.0;
    Vec3 at = from;
    int first = 0;
    for (;;) {
        int nc = 0;
        query->findStraightPath(fp(at), fp(to), path + first, n - first, corners, flags, refs, &nc,
                                kBatch);
        if (nc == 0) return false;
        for (int i = 1; i < nc; ++i)
            length += static_cast<double>(dtVdist(&corners[(i - 1) * 3], &corners[i * 3]));
        if (flags[nc - 1] & DT_STRAIGHTPATH_END) break;
        // A lone corner that is not the end means no progress; going on would repeat the same
        // batch forever.
        if (nc < 2) return false;
        at = Vec3{corners[(nc - 1) * 3], corners[(nc - 1) * 3 + 1], corners[(nc - 1) * 3 + 2]};
        // The corridor resumes at the polygon of the last corner. The search starts at `first`, so
        // it cannot move backwards.
        const dtPolyRef* it = std::find(path + first, path + n, refs[nc - 1]);
        if (it == path + n) return false;
        first = static_cast<int>(it - path);
    }
    out = length;
    return true;
}

}  // namespace sk
