// NavSurface::build: Recast's pipeline run once per tile (rasterise, filter, compact, erode,
// regions, contours, polygons, detail), each tile turned into Detour data and added in tile order.
#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <thread>

#include "platform/core/InputLimits.h"
#include "platform/device/ShutdownSignal.h"
#include "platform/nav/internal/NavDetour.h"

namespace sk {

namespace {

// Recast reports failures through its context's log; keep the first error line.
class CaptureContext : public rcContext {
public:
    // Logging has to be on for Recast to call doLog at all; timers are switched off since nothing
    // reads them.
    CaptureContext() : rcContext(true) { enableTimer(false); }
    std::string error;

protected:
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR && error.empty())
            error.assign(msg, static_cast<std::size_t>(len));
    }
};

// Recast objects must go back through Recast's own free functions. Held with these deleters, they
// are released on each early return of build_tile.
struct HeightfieldDel {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
};
struct CompactDel {
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
};
struct ContourDel {
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
};
struct PolyMeshDel {
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
struct DetailDel {
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};

// The tile grid over the geometry's bounds, and which triangles reach into each tile
// (with its border), stored as one flat list per tile (offsets into `tri_list`).
struct Grid {
    rcConfig cfg{};
    float bmin[3]{}, bmax[3]{};
    int tiles_x = 0, tiles_z = 0;
    float tile_world = 0.0f;
    // Tile i owns the entries of tri_list from tri_start[i] up to, but not including, tri_start[i
    // + 1]. A triangle that reaches several tiles is listed once in each.
    std::vector<int> tri_start;  // tiles_x * tiles_z + 1 offsets
    std::vector<int> tri_list;
};

// The default state, no data and no error, is a valid result meaning an empty tile. The data is a
// raw pointer with no destructor behind it: build must either pass it to the mesh or free it.
struct TileOut {
    unsigned char* data = nullptr;  // Detour tile data (dtAlloc), or nullptr for an empty tile
    int size = 0;
    int polys = 0;
    std::string error;
};

// Whole metres; a value no long long holds (the budget refuses those, this only reports them)
// as JSON shows it.
std::string metres(double v) {
    // llround is undefined for results outside long long, whose limit is about 9.22e18. NaN and
    // infinity fail the comparison and take the JSON route.
    if (std::fabs(v) < 9e18) return std::to_string(std::llround(v));
    return Json(v).dump();
}

std::string tile_place(const Grid& g, int tx, int tz) {
    const auto at = [](float v) { return metres(v); };
    return "the tile at x " + at(g.bmin[0] + tx * g.tile_world) + ".." +
           at(g.bmin[0] + (tx + 1) * g.tile_world) + ", z " + at(g.bmin[2] + tz * g.tile_world) +
           ".." + at(g.bmin[2] + (tz + 1) * g.tile_world);
}

// One tile through Recast into Detour data. Scratch vectors are the worker's own.
void build_tile(const Grid& g, const std::vector<Vec3>& verts, const std::vector<int>& indices,
                const std::vector<unsigned char>& areas, int tx, int tz, std::vector<int>& tris,
                std::vector<unsigned char>& tri_areas, TileOut& out) {
    const int tile = tz * g.tiles_x + tx;
    const int first = g.tri_start[tile], last = g.tri_start[tile + 1];
    // No triangle reaches this tile, so `out` stays an empty tile, which is not an error.
    if (first == last) return;

    rcConfig cfg = g.cfg;
    const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
    // The tile is built with a margin of its neighbours' ground, so that erosion and region edges
    // near the seam see the same geometry from both sides. With the defaults the border is 5 cells
    // or 1.5 m, and the first tile spans -1.5..49.5 m from the grid's origin.
    cfg.bmin[0] = g.bmin[0] + tx * g.tile_world - border;
    cfg.bmin[1] = g.bmin[1];
    cfg.bmin[2] = g.bmin[2] + tz * g.tile_world - border;
    cfg.bmax[0] = g.bmin[0] + (tx + 1) * g.tile_world + border;
    cfg.bmax[1] = g.bmax[1];
    cfg.bmax[2] = g.bmin[2] + (tz + 1) * g.tile_world + border;

    // Clearing keeps the capacity, so a worker stops allocating here once it has met its largest
    // tile.
    tris.clear();
    tri_areas.clear();
    for (int i = first; i < last; ++i) {
        const int t = g.tri_list[i];
        tris.insert(tris.end(), {indices[3 * t], indices[3 * t + 1], indices[3 * t + 2]});
        tri_areas.push_back(areas[t]);
    }

    CaptureContext ctx;
    auto fail = [&](const char* step) {
        out.error = tile_place(g, tx, tz) + ": " + step + " failed" +
                    (ctx.error.empty() ? "" : " (" + ctx.error + ")");
    };
    std::unique_ptr<rcHeightfield, HeightfieldDel> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return fail("the height field");
    // The full vertex array goes in with global indices; only the triangle list is cut down to
    // this tile. Triangles marked unwalkable are rasterised too, since they still block the space
    // they fill.
    if (!rcRasterizeTriangles(&ctx, fp(verts[0]), static_cast<int>(verts.size()), tris.data(),
                              tri_areas.data(), static_cast<int>(tri_areas.size()), *solid,
                              cfg.walkableClimb))
        return fail("rasterising");
    // The order counts: this filter can make a low obstacle's top walkable again, while the next
    // two only take walkable spans away. Run later, it could bring back spans that they had ruled
    // out.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    std::unique_ptr<rcCompactHeightfield, CompactDel> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("the compact height field");
    // Nothing below reads the solid field, so it is freed now to keep each worker's peak memory
    // down.
    solid.reset();
    if (chf->spanCount == 0) return;
    // Moves the walkable edge inwards by the agent's radius, so that paths can treat the agent as
    // a point. It has to come before the distance field and the regions, which are derived from
    // what remains.
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf))
        return fail("eroding by the agent radius");
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("the distance field");
    // The regions grow from the distance field, so that call must come first. Passing the border
    // size keeps the margin out of the regions, and polygons therefore end at the tile's own edge.
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("the regions");

    std::unique_ptr<rcContourSet, ContourDel> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("the contours");
    if (cset->nconts == 0) return;
    std::unique_ptr<rcPolyMesh, PolyMeshDel> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh))
        return fail("the polygons");
    std::unique_ptr<rcPolyMeshDetail, DetailDel> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist,
                                         cfg.detailSampleMaxError, *dmesh))
        return fail("the detail mesh");
    if (pmesh->npolys == 0) return;
    // Detour stores vertex indices in 16 bits and refuses tiles this large; testing first gives an
    // error that names the setting to change.
    if (pmesh->nverts >= 0xffff) {
        out.error = tile_place(g, tx, tz) + ": " + std::to_string(pmesh->nverts) +
                    " vertices, more than a tile holds; lower tile_size";
        return;
    }

    // Every walkable polygon becomes area 0 with flag bit 0, so area mask 1 selects it.
    for (int i = 0; i < pmesh->npolys; ++i) {
        pmesh->areas[i] = 0;
        // Recast leaves the flags at zero, and a polygon without flags passes no filter, so every
        // query would miss it.
        pmesh->flags[i] = 1;
    }
    dtNavMeshCreateParams p{};
    p.verts = pmesh->verts;
    p.vertCount = pmesh->nverts;
    p.polys = pmesh->polys;
    p.polyAreas = pmesh->areas;
    p.polyFlags = pmesh->flags;
    p.polyCount = pmesh->npolys;
    p.nvp = pmesh->nvp;
    p.detailMeshes = dmesh->meshes;
    p.detailVerts = dmesh->verts;
    p.detailVertsCount = dmesh->nverts;
    p.detailTris = dmesh->tris;
    p.detailTriCount = dmesh->ntris;
    // Detour wants world units. These are converted back from whole cells, so they state what the
    // tile was really built with: a max_climb of 0.9 m at 0.2 m cells is 4 cells, stored as 0.8 m.
    p.walkableHeight = static_cast<float>(cfg.walkableHeight) * cfg.ch;
    p.walkableRadius = static_cast<float>(cfg.walkableRadius) * cfg.cs;
    p.walkableClimb = static_cast<float>(cfg.walkableClimb) * cfg.ch;
    p.tileX = tx;
    p.tileY = tz;
    p.tileLayer = 0;
    // The polygon mesh's bounds leave out the border, unlike those in cfg, and its vertices are
    // counted from them.
    rcVcopy(p.bmin, pmesh->bmin);
    rcVcopy(p.bmax, pmesh->bmax);
    p.cs = cfg.cs;
    p.ch = cfg.ch;
    p.buildBvTree = true;
    // On success Detour allocates the block and `out` holds it until build hands it on. Everything
    // `p` points to belongs to Recast objects that are freed when this function returns, which is
    // fine because the block holds copies.
    if (!dtCreateNavMeshData(&p, &out.data, &out.size)) {
        out.error = tile_place(g, tx, tz) + ": Detour refused the tile data";
        return;
    }
    out.polys = pmesh->npolys;
}

// Smallest power of two not below v: 5 gives 8, and 0 or 1 gives 1.
unsigned int next_pow2(unsigned int v) {
    unsigned int p = 1;
    while (p < v) p <<= 1;
    return p;
}
// Bits needed to number v things: 8 gives 3. A value between powers rounds up, so 5 gives 3 as
// well.
int ilog2(unsigned int v) {
    int r = 0;
    while ((1u << r) < v) ++r;
    return r;
}

}  // namespace

// Returns the first limit that is broken. The coordinate test leads, and its negated form catches
// NaN, so the later sums work on finite, ordered bounds. Counting in double lets an oversized
// ground be refused before build does its grid arithmetic in int.
std::string NavSurface::budget_error(const Vec3& lo, const Vec3& hi, const NavSettings& s) {
    for (int a = 0; a < 3; ++a)
        if (!(std::fabs(static_cast<double>(lo[a])) <= limits::kMaxCoordinate &&
              std::fabs(static_cast<double>(hi[a])) <= limits::kMaxCoordinate) ||
            !(lo[a] <= hi[a]))
            return std::string("the geometry reaches ") + "xyz"[a] + " " + metres(lo[a]) + ".." +
                   metres(hi[a]) + " m, beyond the " + metres(limits::kMaxCoordinate) +
                   " m from the origin the engine handles";
    // The same allowances the build makes below and above the geometry, in double.
    const double tall = static_cast<double>(hi.y) - lo.y + 0.99 * s.cell_height + s.agent_height;
    // Recast keeps span heights in a fixed number of bits, so a taller grid could not tell its
    // upper levels apart.
    if (tall / s.cell_height > RC_SPAN_MAX_HEIGHT)
        return "the geometry is " + metres(tall) + " m tall, more than " +
               std::to_string(RC_SPAN_MAX_HEIGHT) + " cells of cell_height " +
               float_json(s.cell_height).dump() + " m";
    // Uses the rounded side that the build will use: tile_size 2048 at cell_size 0.3 is 6827 cells
    // and is refused, while the default is 160.
    const int side = s.tile_cells();
    if (side > kMaxTileCells)
        return "tile_size " + float_json(s.tile_size).dump() + " m is " + std::to_string(side) +
               " cells of cell_size " + float_json(s.cell_size).dump() + " m a side, more than " +
               std::to_string(kMaxTileCells) + "; lower tile_size or raise cell_size";
    // rcCalcGridSize's rounding, in double.
    const double gw = std::floor((static_cast<double>(hi.x) - lo.x) / s.cell_size + 0.5);
    const double gh = std::floor((static_cast<double>(hi.z) - lo.z) / s.cell_size + 0.5);
    // At least one tile and one cell per axis, so a very narrow ground still counts. At the
    // defaults 100 x 100 m is 333 cells a side, or 2.08 tiles rounded up to 3: 9 tiles and 110889
    // cells.
    const double tiles = std::max(1.0, std::ceil(gw / side)) * std::max(1.0, std::ceil(gh / side));
    const double cells = std::max(gw, 1.0) * std::max(gh, 1.0);
    const std::string area = metres(static_cast<double>(hi.x) - lo.x) + " x " +
                             metres(static_cast<double>(hi.z) - lo.z) + " m";
    if (tiles > static_cast<double>(kMaxTiles))
        return "the ground (" + area + ") needs " + metres(tiles) + " tiles, more than " +
               std::to_string(kMaxTiles) + "; raise tile_size";
    if (cells > static_cast<double>(kMaxCells))
        return "the ground (" + area + ") is " + metres(cells) + " cells of cell_size " +
               float_json(s.cell_size).dump() + " m, more than " + std::to_string(kMaxCells) +
               "; raise cell_size or make the ground smaller";
    return "";
}

// Checks the input and lays out the grid on the calling thread, lets workers build the tiles, then
// assembles the mesh on the calling thread again. The budget check has to stay ahead of the grid
// and tile arrays, since it bounds their size. Each failure after the workers have run must free
// the tile data that the mesh does not own yet.
std::unique_ptr<NavSurface> NavSurface::build(const std::vector<Vec3>& vertices,
                                              const std::vector<int>& indices, const NavSettings& s,
                                              std::string& error, int threads) {
    error.clear();
    if (indices.size() < 3 || vertices.empty()) {
        error = "no static geometry to build on (no triangles)";
        return nullptr;
    }
    if (indices.size() % 3 != 0) {
        error = "the triangle list has " + std::to_string(indices.size()) +
                " indices, not a multiple of 3";
        return nullptr;
    }
    const int nv = static_cast<int>(vertices.size());
    const int nt = static_cast<int>(indices.size() / 3);

    // Bounds over the vertices triangles use; a walkable/obstacle flag per triangle. Slopes are
    // judged on both faces, since colliders give no winding.
    Grid g;
    // Inverted infinities let the first vertex set both ends. Vertices that no triangle uses do
    // not widen the bounds.
    g.bmin[0] = g.bmin[1] = g.bmin[2] = INFINITY;
    g.bmax[0] = g.bmax[1] = g.bmax[2] = -INFINITY;
    // Triangles start as obstacles and are marked walkable below; the rest stay in the build, as
    // walls.
    std::vector<unsigned char> areas(static_cast<std::size_t>(nt), RC_NULL_AREA);
    const float walkable_cos = std::cos(s.max_slope / 180.0f * 3.14159265f);
    int walkable = 0;
    for (int t = 0; t < nt; ++t) {
        const Vec3* v[3];
        for (int k = 0; k < 3; ++k) {
            const int i = indices[3 * t + k];
            if (i < 0 || i >= nv) {
                error = "triangle " + std::to_string(t) + " uses vertex " + std::to_string(i) +
                        " of " + std::to_string(nv);
                return nullptr;
            }
            v[k] = &vertices[static_cast<std::size_t>(i)];
            for (int a = 0; a < 3; ++a) {
                const float c = (*v[k])[a];
                if (!std::isfinite(c)) {
                    error = "vertex " + std::to_string(i) + " is not a finite point";
                    return nullptr;
                }
                g.bmin[a] = std::min(g.bmin[a], c);
                g.bmax[a] = std::max(g.bmax[a], c);
            }
        }
        const Vec3 n = glm::cross(*v[1] - *v[0], *v[2] - *v[0]);
        const float len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Compares the normal's vertical share with the cosine without dividing, and the absolute
        // value makes a floor wound downwards count. At 45 degrees the limit is about 0.707, so a
        // 30 degree ramp with 0.866 passes. A triangle of zero area has len 0 and stays an
        // obstacle.
        if (len > 0.0f && std::fabs(n.y) > walkable_cos * len) {
            areas[static_cast<std::size_t>(t)] = RC_WALKABLE_AREA;
            ++walkable;
        }
    }
    if (walkable == 0) {
        error = "no walkable triangles (none is flatter than max_slope " +
                float_json(s.max_slope).dump() + " degrees)";
        return nullptr;
    }

    rcConfig& cfg = g.cfg;
    cfg.cs = s.cell_size;
    cfg.ch = s.cell_height;
    cfg.walkableSlopeAngle = s.max_slope;
    // Cells round to the cautious side: height and radius up, climb down. With the defaults, 2 m
    // of height is 10 cells, 0.5 m of radius becomes 2 cells (0.6 m), and 0.9 m of climb becomes 4
    // cells (0.8 m).
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agent_height / cfg.ch));
    cfg.walkableClimb = static_cast<int>(std::floor(s.max_climb / cfg.ch));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agent_radius / cfg.cs));
    cfg.maxEdgeLen = static_cast<int>(12.0f / cfg.cs);
    cfg.maxSimplificationError = 1.3f;
    // Region sizes count cells, so their size on the ground follows cell_size: 64 cells of 0.3 m
    // are 5.76 square metres. Isolated regions below the minimum are dropped; those below the
    // merge size are joined to a neighbour where possible.
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.tileSize = s.tile_cells();
    // The border must be wider than the erosion, or the cut-off edge of the grid would eat into
    // the tile itself. The defaults give 2 + 3 = 5 cells, hence a grid of 160 + 10 = 170 cells a
    // side.
    cfg.borderSize = cfg.walkableRadius + 3;
    cfg.width = cfg.tileSize + 2 * cfg.borderSize;
    cfg.height = cfg.tileSize + 2 * cfg.borderSize;
    cfg.detailSampleDist = 6.0f * cfg.cs;
    cfg.detailSampleMaxError = cfg.ch;

    // Passes the bounds before they are extended below, because budget_error adds both allowances
    // itself; moved further down, it would count them twice.
    const std::string over = budget_error(Vec3(g.bmin[0], g.bmin[1], g.bmin[2]),
                                          Vec3(g.bmax[0], g.bmax[1], g.bmax[2]), s);
    if (!over.empty()) {
        error = over;
        return nullptr;
    }
    // Recast tops a span at the next cell boundary above the triangle, and one cell higher when
    // the triangle lies exactly on a boundary. Starting the grid just under one cell below the
    // lowest point puts ground that lies a whole number of cells above it 1% of a cell above
    // its true height, and anything else less than a cell above, never below.
    g.bmin[1] -= 0.99f * s.cell_height;
    // Room above the highest walkable point for the agent (budget_error has allowed for both).
    g.bmax[1] += s.agent_height;
    // Taken from whole cells, not from tile_size: a tile_size of 1 at 0.3 m cells is raised to 16
    // cells, so its tiles are 4.8 m wide. Tile positions must use this value to line up with the
    // voxels.
    g.tile_world = static_cast<float>(cfg.tileSize) * cfg.cs;
    int gw = 0, gh = 0;
    rcCalcGridSize(g.bmin, g.bmax, cfg.cs, &gw, &gh);
    // Integer division rounded up: 333 cells in tiles of 160 give (333 + 159) / 160 = 3. A partly
    // covered last tile is kept, and a flat extent still gets one.
    g.tiles_x = std::max(1, (gw + cfg.tileSize - 1) / cfg.tileSize);
    g.tiles_z = std::max(1, (gh + cfg.tileSize - 1) / cfg.tileSize);
    const long long tile_total = static_cast<long long>(g.tiles_x) * g.tiles_z;

    // Which triangles reach into which tile (border included): count, then fill.
    const float reach = static_cast<float>(cfg.borderSize) * cfg.cs;
    // Gives the inclusive range of tiles whose bordered area the triangle's bounding box can
    // touch. With 48 m tiles and 1.5 m of reach, a triangle at x 47..47.5 from the origin widens
    // to 45.5..49 and falls in tiles 0 and 1. Clamping keeps the widened box inside the grid.
    auto tile_range = [&](int t, int& x0, int& x1, int& z0, int& z1) {
        float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
        for (int k = 0; k < 3; ++k) {
            const Vec3& v = vertices[static_cast<std::size_t>(indices[3 * t + k])];
            lo[0] = std::min(lo[0], v.x);
            hi[0] = std::max(hi[0], v.x);
            lo[1] = std::min(lo[1], v.z);
            hi[1] = std::max(hi[1], v.z);
        }
        auto cell = [&](float w, float origin, int n) {
            return std::clamp(static_cast<int>(std::floor((w - origin) / g.tile_world)), 0, n - 1);
        };
        x0 = cell(lo[0] - reach, g.bmin[0], g.tiles_x);
        x1 = cell(hi[0] + reach, g.bmin[0], g.tiles_x);
        z0 = cell(lo[1] - reach, g.bmin[2], g.tiles_z);
        z1 = cell(hi[1] + reach, g.bmin[2], g.tiles_z);
    };
    // Counts go one slot to the right so that the running sum turns them into start offsets.
    // Counts 2, 0, 3 are stored as 0, 2, 0, 3 and become 0, 2, 2, 5, where the second tile's range
    // is empty.
    g.tri_start.assign(static_cast<std::size_t>(tile_total) + 1, 0);
    for (int t = 0; t < nt; ++t) {
        int x0, x1, z0, z1;
        tile_range(t, x0, x1, z0, z1);
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x)
                ++g.tri_start[static_cast<std::size_t>(z * g.tiles_x + x) + 1];
    }
    for (std::size_t i = 1; i < g.tri_start.size(); ++i) g.tri_start[i] += g.tri_start[i - 1];
    g.tri_list.resize(static_cast<std::size_t>(g.tri_start.back()));
    {
        // A copy of the offsets serves as each tile's write position, leaving tri_start intact.
        // This pass must visit the same tiles as the counting pass, or entries would spill into
        // the next tile's range. Triangles end up in ascending order within a tile.
        std::vector<int> fill(g.tri_start.begin(), g.tri_start.end() - 1);
        for (int t = 0; t < nt; ++t) {
            int x0, x1, z0, z1;
            tile_range(t, x0, x1, z0, z1);
            for (int z = z0; z <= z1; ++z)
                for (int x = x0; x <= x1; ++x)
                    g.tri_list[static_cast<std::size_t>(fill[z * g.tiles_x + x]++)] = t;
        }
    }

    // Tiles are independent, so workers take them in any order; results land by tile index and
    // are added in that order, which keeps the surface the same for any number of threads.
    std::vector<TileOut> out(static_cast<std::size_t>(tile_total));
    // Shared counter that hands each tile index to exactly one worker. Each worker writes only to
    // its own index's slot in `out`, so the results need no lock.
    std::atomic<int> next{0};
    auto work = [&] {
        std::vector<int> tris;
        std::vector<unsigned char> tri_areas;
        for (int i = next++; i < tile_total && !shutdown_requested(); i = next++)
            build_tile(g, vertices, indices, areas, i % g.tiles_x, i / g.tiles_x, tris, tri_areas,
                       out[static_cast<std::size_t>(i)]);
    };
    int n_threads =
        threads > 0
            ? threads
            : static_cast<int>(std::min(8u, std::max(1u, std::thread::hardware_concurrency())));
    // More threads than tiles would find nothing to do; a single one runs on the calling thread.
    n_threads = static_cast<int>(std::min<long long>(n_threads, tile_total));
    if (n_threads <= 1) {
        work();
    } else {
        std::vector<std::thread> pool;
        for (int i = 0; i < n_threads; ++i) pool.emplace_back(work);
        // All workers must be finished before `out` is read, and before the locals they capture by
        // reference go away.
        for (auto& t : pool) t.join();
    }
    // Frees the tiles not yet handed to the mesh; those handed over have been set to null and are
    // left alone.
    auto release = [&] {
        for (auto& o : out) {
            dtFree(o.data);  // null-safe
            o.data = nullptr;
        }
    };
    // Tiles skipped by a stop look just like empty ones, so without this test a partial surface
    // could pass for a complete one.
    if (shutdown_requested()) {
        error = "interrupted";
        release();
        return nullptr;
    }
    int used_tiles = 0, max_polys = 0, total_polys = 0;
    // Scanning by index reports the lowest failing tile, whichever worker failed first, so the
    // message does not depend on thread timing.
    for (const auto& o : out) {
        if (!o.error.empty()) {
            error = o.error;
            release();
            return nullptr;
        }
        if (!o.data) continue;
        ++used_tiles;
        max_polys = std::max(max_polys, o.polys);
        total_polys += o.polys;
    }
    if (used_tiles == 0) {
        error = "nothing walkable is left once agent_radius " + float_json(s.agent_radius).dump() +
                " m and agent_height " + float_json(s.agent_height).dump() + " m are allowed for";
        return nullptr;
    }
    // Detour's 32-bit polygon ids share 22 bits between the tile and the polygon in the tile.
    const int tile_bits = ilog2(next_pow2(static_cast<unsigned>(used_tiles)));
    const int poly_bits = ilog2(next_pow2(static_cast<unsigned>(max_polys)));
    if (tile_bits + poly_bits > 22) {
        error = std::to_string(used_tiles) + " tiles of up to " + std::to_string(max_polys) +
                " polygons are more than Detour's polygon ids can number; change tile_size";
        release();
        return nullptr;
    }

    std::unique_ptr<NavSurface> surface(new NavSurface());
    Impl& im = *surface->impl_;
    im.settings = s;
    // Hashes the caller's input rather than the finished tiles, so a later run can work out the
    // same key without building anything.
    im.key = build_key(vertices, indices, s);
    im.mesh.reset(dtAllocNavMesh());
    dtNavMeshParams params{};
    // Must be the origin that build_tile placed the tiles from; otherwise Detour would look for a
    // position in the wrong tile.
    rcVcopy(params.orig, g.bmin);
    params.tileWidth = g.tile_world;
    params.tileHeight = g.tile_world;
    // Slots only for tiles that hold polygons; empty ones are not added and need none.
    params.maxTiles = used_tiles;
    params.maxPolys = 1 << poly_bits;
    if (!im.mesh || dtStatusFailed(im.mesh->init(&params))) {
        error = "Detour could not set up the navigation mesh";
        release();
        return nullptr;
    }
    for (auto& o : out) {
        if (!o.data) continue;
        // With DT_TILE_FREE_DATA the mesh takes over the block, but only if the call succeeds. A
        // refused tile is still ours and release() frees it, while clearing the pointer after
        // success prevents a second free when a later tile fails.
        if (dtStatusFailed(im.mesh->addTile(o.data, o.size, DT_TILE_FREE_DATA, 0, nullptr))) {
            error = "Detour refused a tile";
            release();
            return nullptr;
        }
        im.bytes += static_cast<std::size_t>(o.size);
        o.data = nullptr;  // the mesh owns it now
    }
    im.tiles = used_tiles;
    im.polygons = total_polys;
    // No release() is needed on failure here: the mesh owns all the tile data by now and goes away
    // with `surface`.
    if (!im.finish()) {
        error = "Detour could not set up the navigation query";
        return nullptr;
    }
    return surface;
}

}  // namespace sk
