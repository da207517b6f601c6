// The surface on disk. A cache file is machine-local (native byte order):
//   magic "SKNAVSF\0", u32 format, u64 build key, f32 origin[3], f32 tile width, i32 tiles,
//   i32 polygons per tile (power of two), u64 payload bytes, u64 payload hash,
//   then per tile: u32 size, Detour tile data (size bytes).
// Nothing is handed to Detour before the magic, format, key, length and hash all match.
#include <DetourNavMesh.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "platform/core/Compat.h"
#include "platform/core/InputLimits.h"

#include "platform/nav/internal/NavDetour.h"

namespace sk {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'N', 'A', 'V', 'S', 'F', '\0'};
// Bump when the build pipeline or this layout changes: older files then stop matching.
constexpr std::uint32_t kFormat = 1;
// The narrowest tile a build makes is about a metre (NavSettings' tile_size); Detour divides a
// query's position by the width into an int, which a tiny width would overflow.
constexpr float kMinTileWidth = 0.5f;
// Tiles of that width within 100 km of the origin are numbered well inside this.
constexpr int kMaxTileCoord = 1 << 20;
// Adds up to 60. The fields are written one after another without padding, so this is both the
// size of a finished header and the offset where the tiles begin.
constexpr std::size_t kHeaderBytes = 8 + 4 + 8 + 12 + 4 + 4 + 4 + 8 + 8;

// FNV-1a over 32-bit words, then a final mix: fast enough for a million triangles.
struct Hasher {
    std::uint64_t h = 0xcbf29ce484222325ull;
    void word(std::uint32_t w) { h = (h ^ w) * 0x100000001b3ull; }
    // Hashes the bit pattern, not the value, so 0.0 and -0.0 count as different input.
    void f(float v) {
        std::uint32_t w;
        std::memcpy(&w, &v, 4);
        word(w);
    }
    void bytes(const unsigned char* p, std::size_t n) {
        for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
    }
    // Multiplication carries a difference only towards higher bits, so the shifts fold the high
    // half back down. h itself stays as it is.
    std::uint64_t done() const {
        std::uint64_t z = h;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
};

// Appends the raw bytes of v, so T must be trivially copyable. Callers cast counts to fixed-width
// types first, which keeps the layout independent of the size of int or size_t.
template <class T>
void put(std::vector<unsigned char>& out, const T& v) {
    const auto* p = reinterpret_cast<const unsigned char*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

// Needs at <= in.size(), or the unsigned subtraction would wrap. On failure neither at nor v
// changes. The copy goes through memcpy because fields need not be aligned: the 64-bit build key
// sits at offset 12.
template <class T>
bool get(const std::vector<unsigned char>& in, std::size_t& at, T& v) {
    if (in.size() - at < sizeof(T)) return false;
    std::memcpy(&v, in.data() + at, sizeof(T));
    at += sizeof(T);
    return true;
}

bool finite_within(const float* v, int n) {
    for (int i = 0; i < n; ++i)
        if (!(std::fabs(v[i]) <= limits::kMaxCoordinate)) return false;
    return true;
}

// Everything Detour's addTile and the queries take from a tile's bytes without checking: the
// header's counts must lay the sections out to exactly `size` bytes, and every index inside
// (polygon corners and neighbours, detail meshes and triangles, the bounding-volume tree) must
// stay within its section. The hash only says the bytes are the ones written; a file can be made
// to match it, so this is what keeps a crafted cache from writing past a buffer.
std::string tile_problem(const unsigned char* data, std::size_t size, int max_polys) {
    if (size < sizeof(dtMeshHeader)) return "shorter than its header";
    dtMeshHeader h;
    std::memcpy(&h, data, sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return "not Detour tile data";
    if (h.layer != 0 || h.polyCount <= 0 || h.vertCount < 3 || h.maxLinkCount < 0 ||
        h.detailMeshCount != h.polyCount || h.detailVertCount < 0 || h.detailTriCount < 0 ||
        h.bvNodeCount < 0 || h.offMeshConCount != 0 || h.offMeshBase != h.polyCount ||
        h.polyCount > max_polys || h.vertCount > 0xffff)
        return "header counts out of range";
    // Detour links a tile to the eight around it at x +- 1, y +- 1, in int.
    if (h.x < -kMaxTileCoord || h.x > kMaxTileCoord || h.y < -kMaxTileCoord || h.y > kMaxTileCoord)
        return "tile coordinates out of range";
    if (!finite_within(h.bmin, 3) || !finite_within(h.bmax, 3) || !std::isfinite(h.bvQuantFactor) ||
        !std::isfinite(h.walkableHeight) || !std::isfinite(h.walkableRadius) ||
        !std::isfinite(h.walkableClimb))
        return "header bounds out of range";
    // The bounding-volume queries quantise a position in the tile to 16 bits with this factor.
    for (int k = 0; k < 3; ++k)
        if (!(h.bmin[k] <= h.bmax[k]) ||
            !(h.bvQuantFactor > 0.0f &&
              h.bvQuantFactor * (h.bmax[k] - h.bmin[k]) + 1.0f < 65535.0f))
            return "header bounds out of range";
    // Counts are below 2^31 each, so the sizes below fit a 64-bit sum.
    // dtAlign4 of each section, as addTile lays them out.
    const auto sec = [](std::size_t each, int n) {
        return (each * static_cast<std::size_t>(n) + 3) & ~std::size_t{3};
    };
    const std::size_t header = (sizeof(dtMeshHeader) + 3) & ~std::size_t{3};
    const std::size_t verts = sec(sizeof(float) * 3, h.vertCount);
    const std::size_t polys = sec(sizeof(dtPoly), h.polyCount);
    const std::size_t links = sec(sizeof(dtLink), h.maxLinkCount);
    const std::size_t dmeshes = sec(sizeof(dtPolyDetail), h.detailMeshCount);
    const std::size_t dverts = sec(sizeof(float) * 3, h.detailVertCount);
    const std::size_t dtris = sec(4, h.detailTriCount);
    const std::size_t bv = sec(sizeof(dtBVNode), h.bvNodeCount);
    if (header + verts + polys + links + dmeshes + dverts + dtris + bv != size)
        return "its sections do not add up to its size";

    const unsigned char* at = data + header;
    const auto* vert = reinterpret_cast<const float*>(at);
    at += verts;
    const unsigned char* poly_bytes = at;
    at += polys + links;
    const unsigned char* dmesh_bytes = at;
    const auto* dvert = reinterpret_cast<const float*>(at + dmeshes);
    at += dmeshes + dverts;
    const unsigned char* dtri = at;
    at += dtris;
    const unsigned char* bv_bytes = at;
    for (int i = 0; i < h.vertCount; ++i) {
        float v[3];
        std::memcpy(v, vert + 3 * i, sizeof v);
        if (!finite_within(v, 3)) return "a vertex out of range";
    }
    // Detail vertices too: a query's nearest edge is the one closer than any distance so far,
    // and a distance from a vertex at infinity is closer than none.
    for (int i = 0; i < h.detailVertCount; ++i) {
        float v[3];
        std::memcpy(v, dvert + 3 * i, sizeof v);
        if (!finite_within(v, 3)) return "a detail vertex out of range";
    }
    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly p;
        std::memcpy(&p, poly_bytes + i * sizeof(dtPoly), sizeof p);
        if (p.vertCount < 3 || p.vertCount > DT_VERTS_PER_POLYGON ||
            p.getType() != DT_POLYTYPE_GROUND)
            return "polygon " + std::to_string(i) + " is malformed";
        for (int k = 0; k < p.vertCount; ++k) {
            if (p.verts[k] >= h.vertCount)
                return "polygon " + std::to_string(i) + " names a vertex it lacks";
            const unsigned short n = p.neis[k];
            if (n != 0 && !(n & DT_EXT_LINK) && n > h.polyCount)
                return "polygon " + std::to_string(i) + " names a neighbour it lacks";
        }
        dtPolyDetail d;
        std::memcpy(&d, dmesh_bytes + i * sizeof(dtPolyDetail), sizeof d);
        if (static_cast<std::uint64_t>(d.vertBase) + d.vertCount >
                static_cast<std::uint64_t>(h.detailVertCount) ||
            static_cast<std::uint64_t>(d.triBase) + d.triCount >
                static_cast<std::uint64_t>(h.detailTriCount))
            return "detail mesh " + std::to_string(i) + " reaches past its section";
        // The closest-point queries take the nearest boundary edge of the detail triangles and
        // read its ends unchecked: a polygon without one would have them read through null.
        bool boundary = false;
        for (int t = 0; t < d.triCount; ++t) {
            const unsigned char* tri = dtri + 4 * (static_cast<std::size_t>(d.triBase) + t);
            for (int k = 0; k < 3; ++k) {
                if (tri[k] >= p.vertCount + d.vertCount)
                    return "detail mesh " + std::to_string(i) + " names a vertex it lacks";
                if (dtGetDetailTriEdgeFlags(tri[3], k) & DT_DETAIL_EDGE_BOUNDARY) boundary = true;
            }
        }
        if (!boundary)
            return "detail mesh " + std::to_string(i) + " has no edge on its polygon's boundary";
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode n;
        std::memcpy(&n, bv_bytes + i * sizeof(dtBVNode), sizeof n);
        if (n.i >= 0 ? n.i >= h.polyCount : -static_cast<long long>(n.i) > h.bvNodeCount - i)
            return "the bounding-volume tree reaches past its section";
    }
    return "";
}

// A name no other process can guess, beside `file`; keeps the .navcache extension, so one left
// by a crash is ignored like the rest.
std::filesystem::path temp_name(const std::filesystem::path& file) {
    std::uint64_t r = 0;
    if (!system_random(&r, sizeof r))
        r = std::random_device{}() ^ (static_cast<std::uint64_t>(::getpid()) << 32);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(r));
    std::filesystem::path tmp = file;
    tmp.replace_extension(std::string(".tmp") + hex + ".navcache");
    return tmp;
}

}  // namespace

// Depends on the order of vertices and indices as well as their values. The format and Detour's
// own mesh version go in first, so a change of either makes every older key miss. Each list is
// preceded by its length, so moving data across the border between the two changes the input.
std::uint64_t NavSurface::build_key(const std::vector<Vec3>& vertices,
                                    const std::vector<int>& indices, const NavSettings& s) {
    Hasher h;
    h.word(kFormat);
    h.word(static_cast<std::uint32_t>(DT_NAVMESH_VERSION));
    for (float v : {s.cell_size, s.cell_height, s.agent_radius, s.agent_height, s.max_climb,
                    s.max_slope, s.tile_size})
        h.f(v);
    h.word(static_cast<std::uint32_t>(vertices.size()));
    for (const Vec3& v : vertices) {
        h.f(v.x);
        h.f(v.y);
        h.f(v.z);
    }
    h.word(static_cast<std::uint32_t>(indices.size()));
    for (int i : indices) h.word(static_cast<std::uint32_t>(i));
    return h.done();
}

bool NavSurface::save(const std::filesystem::path& file) const {
    const dtNavMesh& m = *impl_->mesh;
    std::vector<unsigned char> payload;
    payload.reserve(impl_->bytes + 4 * static_cast<std::size_t>(impl_->tiles));
    int tiles = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        if (!t || !t->header) continue;
        put(payload, static_cast<std::uint32_t>(t->dataSize));
        payload.insert(payload.end(), t->data, t->data + t->dataSize);
        ++tiles;
    }
    Hasher ph;
    ph.bytes(payload.data(), payload.size());
    const dtNavMeshParams* params = m.getParams();

    std::vector<unsigned char> head(kMagic, kMagic + 8);
    head.reserve(kHeaderBytes);
    put(head, kFormat);
    put(head, impl_->key);
    for (float v : {params->orig[0], params->orig[1], params->orig[2], params->tileWidth})
        put(head, v);
    put(head, static_cast<std::int32_t>(tiles));
    put(head, static_cast<std::int32_t>(params->maxPolys));
    put(head, static_cast<std::uint64_t>(payload.size()));
    put(head, ph.done());

    // Created new (never through a link, never over someone's file), then renamed into place.
    std::error_code ec;
    std::filesystem::path tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        tmp = temp_name(file);
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;
    bool ok = true;
    for (const auto* part : {&head, &payload}) {
        const unsigned char* p = part->data();
        std::size_t left = part->size();
        while (ok && left > 0) {
            const ssize_t n = ::write(fd, p, left);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                ok = false;
                break;
            }
            p += n;
            left -= static_cast<std::size_t>(n);
        }
    }
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

std::unique_ptr<NavSurface> NavSurface::load(const std::filesystem::path& file, std::uint64_t key,
                                             const NavSettings& settings, std::string& why) {
    why.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) {
        why = "no cache file";
        return nullptr;
    }
    std::vector<unsigned char> in;
    {
        std::ifstream f(file, std::ios::binary);
        if (!f) {
            why = "cannot be read";
            return nullptr;
        }
        in.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        if (f.bad()) {
            why = "cannot be read";
            return nullptr;
        }
    }
    if (in.size() < kHeaderBytes || std::memcmp(in.data(), kMagic, 8) != 0) {
        why = "not a navigation cache (bad magic)";
        return nullptr;
    }
    std::size_t at = 8;
    std::uint32_t format = 0;
    std::uint64_t file_key = 0, payload_bytes = 0, payload_hash = 0;
    dtNavMeshParams params{};
    std::int32_t tiles = 0, max_polys = 0;
    get(in, at, format);
    get(in, at, file_key);
    get(in, at, params.orig[0]);
    get(in, at, params.orig[1]);
    get(in, at, params.orig[2]);
    get(in, at, params.tileWidth);
    get(in, at, tiles);
    get(in, at, max_polys);
    get(in, at, payload_bytes);
    get(in, at, payload_hash);
    if (format != kFormat) {
        why = "written by another version";
        return nullptr;
    }
    if (file_key != key) {
        why = "built from other geometry or settings";
        return nullptr;
    }
    if (payload_bytes != in.size() - at) {
        why = "truncated or padded";
        return nullptr;
    }
    Hasher ph;
    ph.bytes(in.data() + at, in.size() - at);
    if (ph.done() != payload_hash) {
        why = "damaged (hash of the tiles does not match)";
        return nullptr;
    }
    if (tiles <= 0 || max_polys <= 0 || (max_polys & (max_polys - 1)) != 0) {
        why = "damaged header";
        return nullptr;
    }
    // Each tile takes at least its size word and a header: a count beyond that would have Detour
    // set aside room for tiles that are not there.
    if (static_cast<std::uint64_t>(tiles) > payload_bytes / (4 + sizeof(dtMeshHeader)) ||
        tiles > kMaxTiles || !finite_within(params.orig, 3) ||
        !(params.tileWidth >= kMinTileWidth && params.tileWidth <= 2048.0f) ||
        max_polys > (1 << 22)) {
        why = "damaged header";
        return nullptr;
    }
    params.tileHeight = params.tileWidth;
    params.maxTiles = tiles;
    params.maxPolys = max_polys;

    std::unique_ptr<NavSurface> surface(new NavSurface());
    Impl& im = *surface->impl_;
    im.key = key;
    im.settings = settings;
    im.mesh.reset(dtAllocNavMesh());
    if (!im.mesh || dtStatusFailed(im.mesh->init(&params))) {
        why = "Detour refuses its parameters";
        return nullptr;
    }
    for (int i = 0; i < tiles; ++i) {
        std::uint32_t size = 0;
        if (!get(in, at, size) || size < sizeof(dtMeshHeader) || in.size() - at < size) {
            why = "tile " + std::to_string(i) + " is cut short";
            return nullptr;
        }
        if (const std::string bad = tile_problem(in.data() + at, size, max_polys); !bad.empty()) {
            why = "tile " + std::to_string(i) + ": " + bad;
            return nullptr;
        }
        auto* data = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
        if (!data) {
            why = "out of memory";
            return nullptr;
        }
        std::memcpy(data, in.data() + at, size);
        at += size;
        if (dtStatusFailed(
                im.mesh->addTile(data, static_cast<int>(size), DT_TILE_FREE_DATA, 0, nullptr))) {
            dtFree(data);
            why = "Detour refuses tile " + std::to_string(i);
            return nullptr;
        }
        const dtMeshTile* t = im.mesh->getTileAt(reinterpret_cast<const dtMeshHeader*>(data)->x,
                                                 reinterpret_cast<const dtMeshHeader*>(data)->y, 0);
        im.polygons += t && t->header ? t->header->polyCount : 0;
        im.bytes += size;
    }
    if (at != in.size()) {
        why = "trailing bytes after the tiles";
        return nullptr;
    }
    im.tiles = tiles;
    if (!im.finish()) {
        why = "Detour could not set up the navigation query";
        return nullptr;
    }
    return surface;
}

}  // namespace sk
