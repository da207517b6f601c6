/*
 * Finds what a ray may meet through a grid of x/z columns kept beside Bullet's broad-phase tree,
 * and answers simple shapes in closed form. RayGrid files each object's tree box under the columns
 * it covers, or in one wide list when it covers too many or has no finite extent. GridBroadphase
 * forwards proxy changes to Bullet and mirrors them in the grid while tracking is on; turning
 * tracking on rebuilds the grid from the live proxies. A ray goes to the grid first and falls back
 * to the world's own ray test when tracking is off or the grid declines it.
 */
#include "platform/physics/detail/RayGrid.h"

#include <algorithm>

#include "platform/core/Prefetch.h"
#include "platform/physics/detail/PhysicsImpl.h"
#include "platform/physics/detail/RayShapes.h"

namespace sk::physics_detail {

// Rounds down rather than towards zero, so a coordinate just below zero lands in column -1 and not
// in column 0 with its positive neighbours. A NaN fails the first comparison and takes the lower
// limit, so the cast at the end never sees one.
int RayGrid::column(float v) {
    const float c = std::floor(v / kCell);
    constexpr float kLimit = 1.0e9f;  // far beyond any world; keeps the index an int
    if (!(c > -kLimit)) return -static_cast<int>(kLimit);
    if (!(c < kLimit)) return static_cast<int>(kLimit);
    return static_cast<int>(c);
}

// Linear probing from the block's home slot. Slots hold the block's index plus one, so 0 is an
// empty slot and ends the search. The loop has no other way out for an absent block: it relies on
// cell() keeping at least half of the slots empty.
const RayGrid::Block* RayGrid::find_block(int bx, int bz) const {
    if (block_slots_.empty()) return nullptr;
    const std::size_t mask = block_slots_.size() - 1;
    for (std::size_t i = home(bx, bz, mask);; i = (i + 1) & mask) {
        const BlockSlot& s = block_slots_[i];
        if (s.block == 0) return nullptr;
        if (s.bx == bx && s.bz == bz) return &blocks_[s.block - 1];
    }
}

// Read-only lookup that, unlike cell(), creates nothing. The cursor remembers the last block asked
// for, even when there was none, so neighbouring columns cost one hash probe per block.
const RayGrid::Cell* RayGrid::find(int x, int z, BlockCursor& at) const {
    const int bx = x >> kBlockShift, bz = z >> kBlockShift;
    if (!at.valid || at.bx != bx || at.bz != bz) {
        at.block = find_block(bx, bz);
        at.bx = bx;
        at.bz = bz;
        at.valid = true;
    }
    if (!at.block) return nullptr;
    const std::uint32_t i = at.block->cell[local(x, z)];
    return i ? &cells_[i - 1] : nullptr;
}

// Meant to be called twice for a point: first with a stage above 0, which asks for the cell's
// memory, then with stage 0, which reads that cell and asks for the objects and short forms it
// lists.
void RayGrid::prefetch_column(const btVector3& p, int stage) const {
    BlockCursor at;
    const Cell* c = find(column(p.x()), column(p.z()), at);
    if (!c) return;
    if (stage > 0) {
        prefetch(c, sizeof(Cell));
    } else if (c->n > 0) {
        prefetch(c->first.object, 2 * kCacheLine);  // its pose
        prefetch(c->first.solid, sizeof(RaySolid));
        if (c->n > 1) prefetch(more_[c->more - 1].data(), (c->n - 1) * sizeof(Entry));
    }
}

// The size starts at 64 and doubles, staying a power of two as the probe mask requires. A slot's
// home depends on the mask, so every used slot is probed into the new table again instead of being
// copied across.
void RayGrid::grow() {
    std::vector<BlockSlot> old = std::move(block_slots_);
    block_slots_.assign(old.empty() ? 64 : old.size() * 2, BlockSlot{});
    const std::size_t mask = block_slots_.size() - 1;
    for (const BlockSlot& s : old) {
        if (s.block == 0) continue;
        std::size_t i = home(s.bx, s.bz, mask);
        while (block_slots_[i].block != 0) i = (i + 1) & mask;
        block_slots_[i] = s;
    }
}

// Finds the column's cell, making its block and the cell on first use. Links are indices plus one,
// so a zeroed entry reads as "none yet".
RayGrid::Cell& RayGrid::cell(int x, int z) {
    const int bx = x >> kBlockShift, bz = z >> kBlockShift;
    // Must come before the probe, since growing moves the slots. With 64 slots, 31 blocks still
    // pass (32 * 2 = 64), while 32 blocks give 66 and double the table to 128.
    if ((blocks_.size() + 1) * 2 > block_slots_.size()) grow();
    const std::size_t mask = block_slots_.size() - 1;
    std::size_t i = home(bx, bz, mask);
    for (; block_slots_[i].block != 0; i = (i + 1) & mask)
        if (block_slots_[i].bx == bx && block_slots_[i].bz == bz) break;
    BlockSlot& s = block_slots_[i];
    if (s.block == 0) {
        blocks_.emplace_back();
        s = {bx, bz, static_cast<std::uint32_t>(blocks_.size())};
    }
    std::uint32_t& c = blocks_[s.block - 1].cell[local(x, z)];
    if (c == 0) {
        cells_.emplace_back();
        c = static_cast<std::uint32_t>(cells_.size());
    }
    return cells_[c - 1];
}

// The first entry sits in the cell itself and later ones go to an overflow list, so a cell with n
// > 0 has n - 1 entries in that list. The list stays linked after the cell empties and is used
// again.
void RayGrid::add(Cell& c, const Entry& e) {
    if (c.n++ == 0) {
        c.first = e;
        return;
    }
    if (c.more == 0) {
        more_.emplace_back();
        c.more = static_cast<std::uint32_t>(more_.size());
    }
    more_[c.more - 1].push_back(e);
}

// Removes the object's entry, if there is one. The overflow's last entry fills a gap in the first
// place, so the order of entries is not kept.
void RayGrid::drop(Cell& c, const btCollisionObject* o) {
    if (c.n == 0) return;
    if (c.first.object == o) {
        if (c.n > 1) {
            std::vector<Entry>& rest = more_[c.more - 1];
            c.first = rest.back();
            rest.pop_back();
        }
        --c.n;
        return;
    }
    if (c.n > 1) {
        std::vector<Entry>& rest = more_[c.more - 1];
        const std::size_t before = rest.size();
        drop(rest, o);
        // Counts what was really removed: an object that is not in the list leaves n as it was.
        c.n -= static_cast<std::uint32_t>(before - rest.size());
    }
}

// Stops at the first match, which is enough because set() files an object at most once per list.
void RayGrid::drop(std::vector<Entry>& list, const btCollisionObject* o) {
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].object == o) {
            list[i] = list.back();
            list.pop_back();
            return;
        }
}

void RayGrid::store(Entry& e, const btVector3& mn, const btVector3& mx) {
    for (int a = 0; a < 3; ++a) {
        e.mn[a] = mn[a];
        e.mx[a] = mx[a];
    }
}

// Undoes the placing by walking the same column range that set() recorded. It reads the object
// through the proxy, so the proxy must still exist.
void RayGrid::unplace(Rec& r) {
    const btCollisionObject* o = object_of(r.proxy);
    if (r.wide) {
        drop(wide_, o);
    } else {
        for (int x = r.x0; x <= r.x1; ++x)
            for (int z = r.z0; z <= r.z1; ++z) drop(cell(x, z), o);
    }
    // An empty range (x1 below x0) is how set() recognises a record that is not placed.
    r.x1 = r.x0 - 1;
    r.wide = false;
}

// Files a proxy's box, or moves it if already filed. Records are indexed by the proxy's unique id;
// one left by another proxy under the same id is taken out of the grid first.
void RayGrid::set(btBroadphaseProxy* p, const btVector3& mn, const btVector3& mx) {
    const auto id = static_cast<std::size_t>(p->m_uniqueId);
    if (id >= recs_.size()) recs_.resize(std::max(id + 1, recs_.size() * 2));
    Rec& r = recs_[id];
    if (r.proxy != p) {
        if (r.proxy) unplace(r);
        r = Rec{};
        r.proxy = p;
    }
    const btCollisionObject* o = object_of(p);
    // Height is not checked because columns depend on x and z alone.
    const bool finite = std::isfinite(mn.x()) && std::isfinite(mn.z()) && std::isfinite(mx.x()) &&
                        std::isfinite(mx.z());
    const int x0 = finite ? column(mn.x()) : 0, x1 = finite ? column(mx.x()) : 0;
    const int z0 = finite ? column(mn.z()) : 0, z1 = finite ? column(mx.z()) : 0;
    // The limits in column() keep this arithmetic in range: a side is at most 2,000,000,001
    // columns, which fits an int, and the product of two, about 4e18, fits a long long.
    const bool wide = !finite || static_cast<long long>(x1 - x0 + 1) * (z1 - z0 + 1) > kMaxCells;
    const bool placed = r.wide || r.x1 >= r.x0;
    if (placed && wide == r.wide &&
        (wide || (x0 == r.x0 && x1 == r.x1 && z0 == r.z0 && z1 == r.z1))) {
        // Same columns: only the boxes change.
        auto restore = [&](std::vector<Entry>& list) {
            for (Entry& e : list)
                if (e.object == o) {
                    store(e, mn, mx);
                    return;
                }
        };
        if (wide) {
            restore(wide_);
        } else {
            for (int x = x0; x <= x1; ++x)
                for (int z = z0; z <= z1; ++z) {
                    Cell& c = cell(x, z);
                    // The count is checked first because drop() leaves the old entry in place when
                    // a cell becomes empty.
                    if (c.n > 0 && c.first.object == o)
                        store(c.first, mn, mx);
                    else if (c.n > 1)
                        restore(more_[c.more - 1]);
                }
        }
        return;
    }
    if (placed) unplace(r);
    Entry e{};
    store(e, mn, mx);
    e.object = o;
    const auto* tag = static_cast<const ObjectTag*>(o->getUserPointer());
    // Read only when the object is placed; the path above that just changes boxes keeps the old
    // pointer. The object's tag should therefore be set before its proxy gets here.
    e.solid = tag ? tag->solid : nullptr;
    if (wide) {
        wide_.push_back(e);
        r.wide = true;
        return;
    }
    r.x0 = x0;
    r.x1 = x1;
    r.z0 = z0;
    r.z1 = z1;
    for (int x = x0; x <= x1; ++x)
        for (int z = z0; z <= z1; ++z) add(cell(x, z), e);
}

// A proxy without a record of its own is ignored, so this may be called for one that was never
// tracked.
void RayGrid::remove(btBroadphaseProxy* p) {
    const auto id = static_cast<std::size_t>(p->m_uniqueId);
    if (id >= recs_.size() || recs_[id].proxy != p) return;
    unplace(recs_[id]);
    recs_[id] = Rec{};
}

void RayGrid::clear() {
    recs_.clear();
    block_slots_.clear();
    blocks_.clear();
    cells_.clear();
    more_.clear();
    wide_.clear();
}

// --- the broad phase ----------------------------------------------------------------------------

namespace {

// The tree's box may be larger than the bounds last given to setAabb, and the grid files this
// larger one. An origin outside it is therefore outside the proxy's bounds too.
const btDbvtVolume& leaf_box(const btBroadphaseProxy* p) {
    return static_cast<const btDbvtProxy*>(p)->leaf->volume;
}

}  // namespace

void GridBroadphase::track(btBroadphaseProxy* p) {
    const btDbvtVolume& v = leaf_box(p);
    grid_.set(p, v.Mins(), v.Maxs());
}

btBroadphaseProxy* GridBroadphase::createProxy(const btVector3& mn, const btVector3& mx,
                                               int shape_type, void* user, int group, int mask,
                                               btDispatcher* d) {
    btBroadphaseProxy* p = btDbvtBroadphase::createProxy(mn, mx, shape_type, user, group, mask, d);
    // The id exists only once Bullet has made the proxy. The live list is kept up even while
    // tracking is off, since set_tracking() rebuilds the grid from it.
    const auto id = static_cast<std::size_t>(p->m_uniqueId);
    if (id >= live_.size()) live_.resize(std::max(id + 1, live_.size() * 2), nullptr);
    live_[id] = p;
    if (tracking_) track(p);
    return p;
}

void GridBroadphase::destroyProxy(btBroadphaseProxy* p, btDispatcher* d) {
    // Both removals need the proxy's id, so they come before Bullet destroys it. The grid is told
    // even when tracking is off, so no record keeps a pointer to a dead proxy.
    grid_.remove(p);
    live_[static_cast<std::size_t>(p->m_uniqueId)] = nullptr;
    btDbvtBroadphase::destroyProxy(p, d);
}

void GridBroadphase::setAabb(btBroadphaseProxy* p, const btVector3& mn, const btVector3& mx,
                             btDispatcher* d) {
    const btDbvtNode* before = static_cast<const btDbvtProxy*>(p)->leaf;
    // A copy, because Bullet may change the volume in place during the call below.
    const btDbvtVolume old = before->volume;
    btDbvtBroadphase::setAabb(p, mn, mx, d);
    if (!tracking_) return;
    const btDbvtVolume& now = leaf_box(p);
    // Most calls leave the tree's box as it was: a box that still holds the new bounds.
    if (static_cast<const btDbvtProxy*>(p)->leaf == before && now.Mins() == old.Mins() &&
        now.Maxs() == old.Maxs())
        return;
    track(p);
}

void GridBroadphase::set_tracking(bool on) {
    if (on == tracking_) return;
    tracking_ = on;
    if (!on) return;
    // Moves made while tracking was off never reached the grid, so its old contents are dropped
    // rather than patched.
    grid_.clear();
    for (btBroadphaseProxy* p : live_)
        if (p) track(p);
}

namespace {

// A primitive, or a compound of primitives only, answered in closed form and reported to the
// callback as Bullet's own narrow phase reports it (a compound child by its index). False when
// the object has another kind of shape: Bullet's narrow phase takes it.
bool ray_primitives(const btCollisionObject& obj, const btVector3& from, const btVector3& to,
                    btCollisionWorld::RayResultCallback& cb) {
    const btCollisionShape& shape = *obj.getCollisionShape();
    const btTransform& pose = obj.getWorldTransform();
    btScalar t = 0.0f;
    btVector3 n;
    if (is_primitive(shape)) {
        if (ray_primitive(shape, pose, from, to, t, n) && t < cb.m_closestHitFraction) {
            btCollisionWorld::LocalRayResult r(&obj, nullptr, n, t);
            cb.addSingleResult(r, true);
        }
        return true;
    }
    if (shape.getShapeType() != COMPOUND_SHAPE_PROXYTYPE) return false;
    const auto& compound = static_cast<const btCompoundShape&>(shape);
    const int count = compound.getNumChildShapes();
    // All children are checked before any is tested: returning false after reporting a hit would
    // have Bullet's narrow phase report the same child again.
    for (int i = 0; i < count; ++i)
        if (!is_primitive(*compound.getChildShape(i))) return false;
    // The closest fraction is read afresh for each child. An accepted hit at 0.4 rules out a later
    // child at 0.6, but if the callback refuses the hit at 0.4, the fraction stays and the one at
    // 0.6 still counts.
    for (int i = 0; i < count; ++i) {
        if (!(ray_primitive(*compound.getChildShape(i), pose * compound.getChildTransform(i), from,
                            to, t, n) &&
              t < cb.m_closestHitFraction))
            continue;
        btCollisionWorld::LocalShapeInfo info;
        info.m_shapePart = -1;
        // RayCallback::addSingleResult reads this index to find the child's collider.
        info.m_triangleIndex = i;
        btCollisionWorld::LocalRayResult r(&obj, &info, n, t);
        cb.addSingleResult(r, true);
    }
    return true;
}

}  // namespace

void GridBroadphase::narrow(const btCollisionObject& obj, const btVector3& from,
                            const btVector3& to, btCollisionWorld::RayResultCallback& cb) const {
    if (exact_ && ray_primitives(obj, from, to, cb)) return;
    const btTransform from_t(btQuaternion::getIdentity(), from);
    const btTransform to_t(btQuaternion::getIdentity(), to);
    btCollisionWorld::rayTestSingle(from_t, to_t, const_cast<btCollisionObject*>(&obj),
                                    obj.getCollisionShape(), obj.getWorldTransform(), cb);
}

template <class Visit>
void GridBroadphase::ray_test_with(const btCollisionWorld& world, const btVector3& from,
                                   const btVector3& to, btCollisionWorld::RayResultCallback& cb,
                                   Visit&& visit) const {
    // Passed as a function so that the grid can see the fraction shrink as hits are accepted
    // during the walk.
    auto limit = [&] { return cb.m_closestHitFraction; };
    if (tracking_ && grid_.ray(from, to, visit, limit)) return;
    world.rayTest(from, to, cb);
}

void GridBroadphase::ray_test(const btCollisionWorld& world, const btVector3& from,
                              const btVector3& to, btCollisionWorld::RayResultCallback& cb) const {
    ray_test_with(world, from, to, cb, [&](const RayGrid::Entry& e) {
        if (cb.needsCollision(const_cast<btCollisionObject*>(e.object)->getBroadphaseHandle()))
            narrow(*e.object, from, to, cb);
    });
}

// Same walk as above, but it uses the entry's box and short form to refuse an object or test its
// parts without going through the proxy and the compound.
void GridBroadphase::ray_test(const btCollisionWorld& world, const btVector3& from,
                              const btVector3& to, RayCallback& cb) const {
    const float o[3] = {from.x(), from.y(), from.z()};
    ray_test_with(world, from, to, cb, [&](const RayGrid::Entry& e) {
        const btCollisionObject& obj = *e.object;
        // The grid's box holds the proxy's: outside it, the ray starts outside every collider.
        if (!cb.needs_object(obj, e.solid, !e.holds(o))) return;
        // A body's few primitives, from their short form: its parts name their colliders.
        if (exact_ && e.solid && e.solid->valid) {
            // Used only while the short form is valid; after mark_compound_changed() the object
            // goes to narrow() instead. Hits go straight to accept(), which still refuses disabled
            // colliders and those that hold the origin.
            e.solid->ray(
                obj.getWorldTransform(), from, to, [&] { return cb.m_closestHitFraction; },
                [&](int part, btScalar t, const btVector3& n) {
                    cb.accept(&obj, static_cast<ColliderRec*>(e.solid->parts[part].user), t, n);
                });
            return;
        }
        narrow(obj, from, to, cb);
    });
}

}  // namespace sk::physics_detail
