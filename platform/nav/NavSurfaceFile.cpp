// The surface on disk. A cache file is machine-local (native byte order):
//   magic "SKNAVSF\0", u32 format, u64 build key, f32 origin[3], f32 tile width, i32 tiles,
//   i32 polygons per tile (power of two), u64 payload bytes, u64 payload hash,
//   then per tile: u32 size, Detour tile data (size bytes).
// Nothing is handed to Detour before the magic, format, key, length and hash all match.
#include <DetourNavMesh.h>

#include <cstring>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "platform/nav/internal/NavDetour.h"

namespace sk {

namespace {

constexpr char kMagic[8] = {'S', 'K', 'N', 'A', 'V', 'S', 'F', '\0'};
// Bump when the build pipeline or this layout changes: older files then stop matching.
constexpr std::uint32_t kFormat = 1;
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
    // Four extra bytes per tile make room for the size in front of each.
    payload.reserve(impl_->bytes + 4 * static_cast<std::size_t>(impl_->tiles));
    int tiles = 0;
    for (int i = 0; i < m.getMaxTiles(); ++i) {
        const dtMeshTile* t = m.getTile(i);
        // Slots in the mesh can be empty. Only filled ones are written and counted, because load
        // uses the stored count both as its loop limit and as the capacity of the new mesh.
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

    // A unique temporary name per process, so two runs saving at once never mix their bytes;
    // it keeps the .navcache extension, so one left by a crash is ignored like the rest.
    std::filesystem::path tmp = file;
    // In process 4711, "town.navcache" is first written as "town.tmp4711.navcache" in the same
    // directory, so the rename below stays within one file system.
    tmp.replace_extension(".tmp" + std::to_string(static_cast<long>(::getpid())) + ".navcache");
    std::error_code ec;
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(head.data()),
                  static_cast<std::streamsize>(head.size()));
        out.write(reinterpret_cast<const char*>(payload.data()),
                  static_cast<std::streamsize>(payload.size()));
        // Pushes out buffered bytes now, so that a full disk shows in the stream state before the
        // rename and not in the destructor, where it would go unnoticed.
        out.flush();
        if (!out) {
            out.close();
            std::filesystem::remove(tmp, ec);
            return false;
        }
    }
    // The stream is closed by the end of its scope. On POSIX the rename replaces an existing file
    // in one step, so a reader finds either the old cache or the complete new one.
    std::filesystem::rename(tmp, file, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// Returns nullptr with the reason in why, or a surface with why left empty. The key must come from
// build_key over the current geometry and settings; settings are only stored in the surface, since
// the key already stands for them.
std::unique_ptr<NavSurface> NavSurface::load(const std::filesystem::path& file, std::uint64_t key,
                                             const NavSettings& settings, std::string& why) {
    why.clear();
    std::error_code ec;
    // With the error_code overload, a path that cannot be examined counts as absent and does not
    // throw.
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
    // The size test also guarantees that the header reads below succeed, which is why their
    // results are ignored.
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
    // at is now 60, so a file of 1060 bytes must state a payload of exactly 1000.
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
    // The payload hash does not cover the header, so the counts get their own test. A power of two
    // shares no bit with its predecessor: 256 & 255 is 0, while 384 & 383 is 256 and is rejected.
    if (tiles <= 0 || max_polys <= 0 || (max_polys & (max_polys - 1)) != 0) {
        why = "damaged header";
        return nullptr;
    }
    // Tiles are square, so the file stores one width for both directions.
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
        // The minimum size keeps the header reads after addTile inside the block. The last test
        // compares what remains with size, which avoids an overflow in at + size.
        if (!get(in, at, size) || size < sizeof(dtMeshHeader) || in.size() - at < size) {
            why = "tile " + std::to_string(i) + " is cut short";
            return nullptr;
        }
        // Must come from dtAlloc: with DT_TILE_FREE_DATA the mesh takes ownership once addTile
        // succeeds and releases the block with dtFree. If addTile fails, the block still belongs
        // to this function.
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
        // Counts tile data without the four-byte sizes, which save adds back when it reserves its
        // buffer.
        im.bytes += size;
    }
    // The loop stops after the stated number of tiles, so leftover bytes mean that the count and
    // the payload disagree.
    if (at != in.size()) {
        why = "trailing bytes after the tiles";
        return nullptr;
    }
    im.tiles = tiles;
    // Has to follow the last addTile, as it sets up the query over the filled mesh.
    if (!im.finish()) {
        why = "Detour could not set up the navigation query";
        return nullptr;
    }
    return surface;
}

}  // namespace sk
