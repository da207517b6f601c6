#pragma once
// Private to platform/physics: the broad phase the game's rays go through. Bullet's tree broad
// phase stays in charge of pairs; beside it a grid of square columns over the ground plane (x, z)
// holds the same boxes (the tree's own leaf boxes, so a ray meets every object the tree would
// give it), and a ray visits only the few columns it crosses, nearest first, stopping once its
// closest hit lies before the next column. A short ray then costs the same in a world of a
// hundred creatures as in one of ten thousand; walking the tree from its root costs more and
// more as the world grows, and most of it is cache misses.
//
// Boxes wider than a few columns (the ground, the terrain, the sea) sit in one list every ray
// tests. Rays longer than the grid is good for go to the tree.
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletCollisionCommon.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace sk::physics_detail {

struct RayCallback;
struct RaySolid;

class RayGrid {
public:
    static constexpr float kCell = 8.0f;      // m, side of a column
    static constexpr int kMaxCells = 16;      // columns a box may cover before it counts as wide
    static constexpr int kMaxRayCells = 256;  // longer rays ask the tree instead

    // A box came, moved or went. Boxes are keyed by the proxy's unique id.
    void set(btBroadphaseProxy* p, const btVector3& mn, const btVector3& mx);
    void remove(btBroadphaseProxy* p);
    void clear();

    // One box: the proxy's own object (a ray need not read the proxy; it also names the box,
    // one to an object) and the short form of its compound, if it is a body's.
    struct Entry {
        float mn[3], mx[3];
        const btCollisionObject* object;
        const RaySolid* solid;
        bool holds(const float p[3]) const {
            return p[0] >= mn[0] && p[0] <= mx[0] && p[1] >= mn[1] && p[1] <= mx[1] &&
                   p[2] >= mn[2] && p[2] <= mx[2];
        }
    };

    // Calls visit(entry) for every box the segment from -> to crosses within the fraction
    // `limit()` returns (re-read after each visit: a hit shortens the ray), columns nearest
    // first. False when the ray is too long for the grid (nothing visited).
    template <class Visit, class Limit>
    bool ray(const btVector3& from, const btVector3& to, Visit&& visit, Limit&& limit) const;

    std::size_t wide_count() const { return wide_.size(); }

    // A memory hint ahead of rays from `p` (Prefetch.h): stage 1 asks for the cell of the column
    // holding it, stage 0 for what the cell holds (the first box's object and solid, the list of
    // the rest). A creature's rays start there, inside its own body; asking for more columns
    // cost more than it saved.
    void prefetch_column(const btVector3& p, int stage) const;

private:
    struct Rec {
        btBroadphaseProxy* proxy = nullptr;
        int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // columns covered (x1 < x0: none)
        bool wide = false;
    };
    // A column's boxes: the first one in place (most columns hold one box or none), the rest in
    // a list of their own.
    struct Cell {
        Entry first{};
        std::uint32_t n = 0;     // boxes in the column
        std::uint32_t more = 0;  // index into more_ + 1 of the rest; 0: none yet
    };
    // Columns come in square blocks; a block names the cell of each of its columns (index into
    // cells_ + 1; 0: no box ever reached it). The blocks of a large world fit in a core's own
    // cache, so a ray's look-up of an empty column (most of them) costs no trip to memory.
    static constexpr int kBlockShift = 4;
    static constexpr int kBlock = 1 << kBlockShift;
    struct Block {
        std::uint32_t cell[kBlock * kBlock] = {};
    };
    struct BlockSlot {
        std::int32_t bx = 0, bz = 0;
        std::uint32_t block = 0;  // index into blocks_ + 1; 0: free slot
    };
    // The block a ray is in, so that the columns of one block ask the table once.
    struct BlockCursor {
        std::int32_t bx = 0, bz = 0;
        const Block* block = nullptr;
        bool valid = false;
    };

    static int column(float v);
    static const btCollisionObject* object_of(const btBroadphaseProxy* p) {
        return static_cast<const btCollisionObject*>(p->m_clientObject);
    }
    static std::size_t home(int bx, int bz, std::size_t mask) {
        return ((static_cast<std::uint32_t>(bx) * 0x85EBCA6Bu +
                 static_cast<std::uint32_t>(bz) * 0x9E3779B1u) >>
                7) &
               mask;
    }
    static int local(int x, int z) {
        return ((z & (kBlock - 1)) << kBlockShift) | (x & (kBlock - 1));
    }
    const Block* find_block(int bx, int bz) const;
    const Cell* find(int x, int z, BlockCursor& at) const;
    Cell& cell(int x, int z);
    void grow();
    void add(Cell& c, const Entry& e);
    void drop(Cell& c, const btCollisionObject* o);
    static void drop(std::vector<Entry>& list, const btCollisionObject* o);
    static void store(Entry& e, const btVector3& mn, const btVector3& mx);
    void unplace(Rec& r);
    template <class F>
    void each(const Cell& c, F&& f) const {
        if (c.n == 0) return;
        f(c.first);
        if (c.n > 1)
            for (const Entry& e : more_[c.more - 1]) f(e);
    }

    std::vector<Rec> recs_;  // by proxy unique id
    std::vector<BlockSlot> block_slots_;
    std::vector<Block> blocks_;
    std::vector<Cell> cells_;
    std::vector<std::vector<Entry>> more_;
    std::vector<Entry> wide_;
};

// Bullet's tree broad phase that also keeps a RayGrid of its leaf boxes. Tracking can be paused
// (a benchmark times the bare tree on the same world); resuming reads every box again.
class GridBroadphase final : public btDbvtBroadphase {
public:
    btBroadphaseProxy* createProxy(const btVector3& mn, const btVector3& mx, int shape_type,
                                   void* user, int group, int mask, btDispatcher* d) override;
    void destroyProxy(btBroadphaseProxy* p, btDispatcher* d) override;
    void setAabb(btBroadphaseProxy* p, const btVector3& mn, const btVector3& mx,
                 btDispatcher* d) override;

    void set_tracking(bool on);
    // Boxes, spheres and capsules in closed form (RayShapes.h) rather than by Bullet's
    // iteration, which stops a few millimetres short of grazing hits. On unless a test compares
    // the grid with the tree.
    void set_exact_primitives(bool on) { exact_ = on; }
    bool tracking() const { return tracking_; }
    const RayGrid& grid() const { return grid_; }

    // btCollisionWorld::rayTest through the grid (through the tree for a very long ray): the
    // same narrow phase, callback and filtering, so the same closest hit.
    void ray_test(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  btCollisionWorld::RayResultCallback& cb) const;
    // The same for the engine's own callback, which asks the grid's box, not the proxy's,
    // whether the ray may start inside an object.
    void ray_test(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                  RayCallback& cb) const;

private:
    void track(btBroadphaseProxy* p);
    // The narrow phase of one object the ray reached.
    void narrow(const btCollisionObject& obj, const btVector3& from, const btVector3& to,
                btCollisionWorld::RayResultCallback& cb) const;
    // Walks the grid with visit(entry) (the tree for a long ray, or while not tracking).
    template <class Visit>
    void ray_test_with(const btCollisionWorld& world, const btVector3& from, const btVector3& to,
                       btCollisionWorld::RayResultCallback& cb, Visit&& visit) const;

    RayGrid grid_;
    std::vector<btBroadphaseProxy*> live_;  // by unique id, for resuming
    bool tracking_ = true;
    bool exact_ = true;
};

// --- template body ------------------------------------------------------------------------------

template <class Visit, class Limit>
bool RayGrid::ray(const btVector3& from, const btVector3& to, Visit&& visit, Limit&& limit) const {
    const float o[3] = {from.x(), from.y(), from.z()};
    const float d[3] = {to.x() - from.x(), to.y() - from.y(), to.z() - from.z()};
    float inv[3];
    for (int a = 0; a < 3; ++a) inv[a] = d[a] != 0.0f ? 1.0f / d[a] : 0.0f;
    // The fraction range [t0, t1] of the segment inside a box, as the tree's own test would find.
    auto crosses = [&](const Entry& e, float lim) {
        float t0 = 0.0f, t1 = lim;
        for (int a = 0; a < 3; ++a) {
            if (d[a] == 0.0f) {
                if (o[a] < e.mn[a] || o[a] > e.mx[a]) return false;
                continue;
            }
            float ta = (e.mn[a] - o[a]) * inv[a];
            float tb = (e.mx[a] - o[a]) * inv[a];
            if (ta > tb) std::swap(ta, tb);
            if (ta > t0) t0 = ta;
            if (tb < t1) t1 = tb;
            if (t0 > t1) return false;
        }
        return true;
    };
    const int cx0 = column(o[0]), cz0 = column(o[2]);
    const int cx1 = column(to.x()), cz1 = column(to.z());
    const long long span =
        (cx1 > cx0 ? cx1 - cx0 : cx0 - cx1) + (cz1 > cz0 ? cz1 - cz0 : cz0 - cz1);
    if (span + 1 > kMaxRayCells) return false;

    // The boxes already visited by this ray (a box may cover several columns); few.
    const btCollisionObject* seen_small[32];
    std::vector<const btCollisionObject*> seen_more;
    int seen_n = 0;
    auto seen = [&](const btCollisionObject* p) {
        const int n = seen_n < 32 ? seen_n : 32;
        for (int i = 0; i < n; ++i)
            if (seen_small[i] == p) return true;
        for (const btCollisionObject* q : seen_more)
            if (q == p) return true;
        if (seen_n < 32)
            seen_small[seen_n] = p;
        else
            seen_more.push_back(p);
        ++seen_n;
        return false;
    };

    for (const Entry& e : wide_) {
        const float lim = limit();
        if (lim <= 0.0f) return true;
        if (crosses(e, lim)) visit(e);
    }

    // Columns in the order the segment enters them (2D digital differential analyser).
    int x = cx0, z = cz0;
    const int sx = d[0] > 0.0f ? 1 : -1, sz = d[2] > 0.0f ? 1 : -1;
    const float inf = std::numeric_limits<float>::infinity();
    float next_x = inf, next_z = inf, step_x = inf, step_z = inf;
    if (d[0] != 0.0f) {
        const float edge = static_cast<float>(sx > 0 ? x + 1 : x) * kCell;
        next_x = (edge - o[0]) * inv[0];
        step_x = kCell * std::abs(inv[0]);
    }
    if (d[2] != 0.0f) {
        const float edge = static_cast<float>(sz > 0 ? z + 1 : z) * kCell;
        next_z = (edge - o[2]) * inv[2];
        step_z = kCell * std::abs(inv[2]);
    }
    // The cells of the next few columns are asked for before any is read: in a large world
    // each is a cache miss, and they then overlap instead of queueing.
    constexpr int kAhead = 8;
    struct Ahead {
        const Cell* cell;
        float enter;
        bool last;
    };
    Ahead ahead[kAhead];
    int ahead_n = 0, ahead_at = 0;
    bool walked_out = false;
    float enter_next = 0.0f;
    BlockCursor cursor;
    auto refill = [&] {
        ahead_n = ahead_at = 0;
        while (ahead_n < kAhead && !walked_out) {
            const bool last = x == cx1 && z == cz1;
            const Cell* c = find(x, z, cursor);
            if (c) __builtin_prefetch(c);
            ahead[ahead_n++] = {c, enter_next, last};
            if (last) {
                walked_out = true;
                break;
            }
            // Never past the last column on either axis, whatever the rounding.
            if (z == cz1 || (x != cx1 && next_x < next_z)) {
                enter_next = next_x;
                next_x += step_x;
                x += sx;
            } else {
                enter_next = next_z;
                next_z += step_z;
                z += sz;
            }
        }
    };
    // A box first met in a column is entered no earlier than the column; the slack covers the
    // rounding of the column edges.
    constexpr float kSlack = 1e-5f;
    for (long long k = 0; k <= span; ++k) {
        if (ahead_at == ahead_n) {
            if (walked_out) break;
            refill();
        }
        const Ahead& a = ahead[ahead_at++];
        const float lim = limit();
        if (lim <= 0.0f || a.enter - kSlack > lim) break;
        if (a.cell) {
            bool stop = false;
            each(*a.cell, [&](const Entry& e) {
                const float l = limit();
                if (l <= 0.0f) stop = true;
                if (!stop && crosses(e, l) && !seen(e.object)) visit(e);
            });
            if (stop) return true;
        }
        if (a.last) break;
    }
    return true;
}

}  // namespace sk::physics_detail
