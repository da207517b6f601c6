/*
 * Walks an object along a Detour navigation mesh. Planning finds the polygon nearest the
 * destination and stores a corridor of polygons from the one underfoot to the goal; each step
 * pulls a few corners out of that corridor, steers at the first one not yet reached, slides along
 * the surface and merges the polygons crossed back into the corridor. While the agent is on the
 * surface, corridor_[0] must be the polygon holding pos_, since the queries start there. The
 * transform is compared with the last position written, so moves made elsewhere are taken over
 * before steering or planning.
 */
#include "platform/nav/NavAgent.h"

#include <DetourCommon.h>
#include <DetourPathCorridor.h>

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Prefetch.h"
#include "platform/core/World.h"
#include "platform/core/detail/MemoryHint.h"
#include "platform/nav/NavSystem.h"
#include "platform/nav/internal/NavDetour.h"

namespace sk {

namespace {

// Steering looks only this many corners ahead, so the end of a long path, and with it braking and
// arrival, comes into play once it is among them.
constexpr int kMaxCorners = 4;
// Polygons one step may cross; a step longer than that stops at the last one.
constexpr int kMaxVisited = 16;
// Arrival tolerance on top of the stopping distance, m.
constexpr float kArriveEps = 0.01f;
// A move of the object by something else up to this far is followed along the surface; a longer
// one is a jump: the agent snaps to the surface there and plans again.
constexpr float kFollowDistance = 3.0f;
// A destination asked for again within this of the one planned for keeps the path it has, m.
constexpr float kSameDestination = 1e-4f;

// Distance on the ground plane; height is left out so that slopes and an offset origin do not
// count.
float dist2d(const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x, dz = b.z - a.z;
    return std::sqrt(dx * dx + dz * dz);
}

// The current polygon after a move over `visited` (Detour's corridor merge).
void merge_start(std::vector<std::uint32_t>& corridor, const dtPolyRef* visited, int nvisited) {
    if (nvisited <= 0) return;
    const int n = static_cast<int>(corridor.size());
    // The merge writes in place and needs room for both lists. With corridor A B C, visiting A B
    // leaves B C, while a sidestep over A X gives X A B C.
    corridor.resize(static_cast<std::size_t>(n) + static_cast<std::size_t>(nvisited));
    const int m = dtMergeCorridorStartMoved(corridor.data(), n, n + nvisited, visited, nvisited);
    corridor.resize(static_cast<std::size_t>(m));
}

}  // namespace

void NavAgent::describe(TypeBuilder<NavAgent>& t) {
    t.field("speed", &NavAgent::speed);
    t.field("acceleration", &NavAgent::acceleration);
    t.field("angular_speed", &NavAgent::angular_speed);
    t.field("stopping_distance", &NavAgent::stopping_distance);
    t.field("base_offset", &NavAgent::base_offset);
    t.field("auto_braking", &NavAgent::auto_braking);
    // Goes through a wrapper that drops the bool result; has_path() tells whether planning worked.
    t.op("SetDestination", &NavAgent::set_destination_op);
    t.op("Stop", &NavAgent::stop);
    t.op("Resume", &NavAgent::resume);
    t.op("ResetPath", &NavAgent::reset_path);
}

void NavAgent::awake() {
    detail::MemoryHint::set(*this, &NavAgent::warm);
    system_ = world().system<NavSystem>();
    if (!system_) return;
    system_->add_agent(this);
    // base_offset is taken off before the query and added back by write_transform, so pos_ is a
    // point on the surface and not the object's origin.
    if (system_->surface() && snap(transform().position() - Vec3(0.0f, base_offset, 0.0f)))
        write_transform();
}

void NavAgent::on_destroy() {
    if (system_) system_->remove_agent(this);
    system_ = nullptr;
}

// Sets only the agent's own state; the caller decides whether the object moves too. Failure drops
// the path. Success leaves has_path_ alone but cuts the corridor to one polygon, so a caller that
// had a path must call plan() afterwards.
bool NavAgent::snap(const Vec3& p) {
    const NavSurface* s = system_ ? system_->surface() : nullptr;
    dtPolyRef ref = 0;
    Vec3 nearest{};
    if (!s || !NavSurface::Impl::in_reach(p) ||
        dtStatusFailed(s->impl().query->findNearestPoly(
            fp(p), NavSurface::Impl::kNearExtents, &s->impl().agent_filter, &ref, fp(nearest))) ||
        ref == 0) {
        on_surface_ = false;
        has_path_ = false;
        corridor_.clear();
        return false;
    }
    pos_ = nearest;
    corridor_.assign(1, ref);
    on_surface_ = true;
    return true;
}

void NavAgent::write_transform() {
    transform().set_position(pos_ + Vec3(0.0f, base_offset, 0.0f));
    // Read back rather than computed, because sync_from_transform compares exactly and any
    // rounding in the transform would look like a move made by something else.
    written_ = transform().position();
}

void NavAgent::sync_from_transform() {
    const Vec3 p = transform().position();
    if (on_surface_ && p == written_) return;
    const Vec3 q = p - Vec3(0.0f, base_offset, 0.0f);
    // Only horizontal distance counts: a 2 m push slides along the surface and keeps the corridor,
    // while a 5 m one falls through to the snap below.
    if (on_surface_ && dist2d(pos_, q) <= kFollowDistance) {
        NavSurface::Impl& im = system_->surface()->impl();
        dtPolyRef visited[kMaxVisited];
        int nvisited = 0;
        Vec3 result{};
        if (dtStatusSucceed(im.query->moveAlongSurface(corridor_[0], fp(pos_), fp(q),
                                                       &im.agent_filter, fp(result), visited,
                                                       &nvisited, kMaxVisited))) {
            if (has_path_)
                merge_start(corridor_, visited, nvisited);
            else if (nvisited > 0)
                corridor_.assign(1, visited[nvisited - 1]);
            // moveAlongSurface does not project its result onto the surface height, so the height
            // is looked up on the polygon reached. If that lookup fails, the unprojected height
            // stays.
            float h = result.y;
            if (dtStatusSucceed(im.query->getPolyHeight(corridor_[0], fp(result), &h)))
                result.y = h;
            pos_ = result;
        }
        // The object stays where it was put; only pos_ follows. Recording p stops the same move
        // from being handled again on the next call.
        written_ = p;
        return;
    }
    const bool had_path = has_path_;
    written_ = p;
    if (snap(q) && had_path) plan();
}

bool NavAgent::plan() {
    const NavSurface* s = system_ ? system_->surface() : nullptr;
    if (!s || !on_surface_) {
        has_path_ = false;
        return false;
    }
    NavSurface::Impl& im = s->impl();
    const dtQueryFilter* f = &im.agent_filter;
    dtPolyRef end_ref = 0;
    Vec3 end{};
    // Without a polygon near the destination the old path is dropped too, so the agent does not
    // keep walking to an outdated goal.
    if (!NavSurface::Impl::in_reach(destination_) ||
        dtStatusFailed(im.query->findNearestPoly(
            fp(destination_), NavSurface::Impl::kDestinationExtents, f, &end_ref, fp(end))) ||
        end_ref == 0) {
        reset_path();
        return false;
    }
    // A destination that moved a short walk from the last one (a chased target, every frame)
    // extends the corridor instead of searching again.
    if (has_path_) {
        dtPolyRef visited[kMaxVisited];
        int nvisited = 0;
        Vec3 result{};
        // The shortcut counts only if the walk ends on the destination's own polygon and within 1
        // mm of the point. A wall in between makes the walk stop short, and the full search below
        // runs instead.
        if (dtStatusSucceed(im.query->moveAlongSurface(corridor_.back(), fp(target_), fp(end), f,
                                                       fp(result), visited, &nvisited,
                                                       kMaxVisited)) &&
            nvisited > 0 && visited[nvisited - 1] == end_ref && dist2d(result, end) < 1e-3f) {
            const int n = static_cast<int>(corridor_.size());
            corridor_.resize(static_cast<std::size_t>(n) + static_cast<std::size_t>(nvisited));
            const int m =
                dtMergeCorridorEndMoved(corridor_.data(), n, n + nvisited, visited, nvisited);
            corridor_.resize(static_cast<std::size_t>(m));
            target_ = end;
            planned_for_ = destination_;
            path_complete_ = true;
            return true;
        }
    }
    int n = 0;
    // The search fills a buffer that belongs to the surface, so the result is copied into
    // corridor_ before another search can overwrite it. An unreachable goal still succeeds here,
    // with a path that ends short of end_ref.
    const dtStatus st =
        im.query->findPath(corridor_[0], end_ref, fp(pos_), fp(end), f, im.path_buf.data(), &n,
                           static_cast<int>(im.path_buf.size()));
    if (dtStatusFailed(st) || n == 0) {
        reset_path();
        return false;
    }
    corridor_.assign(im.path_buf.begin(), im.path_buf.begin() + n);
    target_ = end;
    // Unreachable: walk to the nearest point of the last polygon the search reached.
    path_complete_ = corridor_.back() == end_ref;
    if (!path_complete_)
        im.query->closestPointOnPoly(corridor_.back(), fp(end), fp(target_), nullptr);
    // Keeps the point as asked for, not the snapped one, because set_destination compares it with
    // the next raw target.
    planned_for_ = destination_;
    has_path_ = true;
    return true;
}

bool NavAgent::set_destination(const Vec3& target) {
    // Stored before the sync, which may plan again and must already aim at the new point. It is
    // kept even when planning fails.
    destination_ = target;
    if (!system_ || !system_->surface()) {
        has_path_ = false;
        return false;
    }
    sync_from_transform();
    if (!on_surface_ && !snap(transform().position() - Vec3(0.0f, base_offset, 0.0f))) return false;
    // Callers that chase or patrol ask for the same point every frame; a complete path to it
    // is what planning again would give back.
    if (has_path_ && path_complete_) {
        const Vec3 d = target - planned_for_;
        if (glm::dot(d, d) <= kSameDestination * kSameDestination) return true;
    }
    return plan();
}

void NavAgent::stop() {
    stopped_ = true;
    velocity_ = steer_vel_ = Vec3(0.0f);
}

void NavAgent::resume() { stopped_ = false; }

void NavAgent::reset_path() {
    has_path_ = false;
    // The polygon underfoot stays, since later queries still start from corridor_[0].
    if (corridor_.size() > 1) corridor_.resize(1);
    velocity_ = steer_vel_ = Vec3(0.0f);
}

void NavAgent::arrive() { reset_path(); }

bool NavAgent::warp(const Vec3& p) {
    if (!system_ || !system_->surface()) return false;
    const bool had_path = has_path_;
    // When no surface is near p the object is not moved, but snap has already dropped the path.
    if (!snap(p - Vec3(0.0f, base_offset, 0.0f))) return false;
    write_transform();
    velocity_ = steer_vel_ = Vec3(0.0f);
    if (had_path) plan();
    return true;
}

// Measured from pos_ as last synced. 0 also comes back when the length cannot be worked out, so it
// does not prove arrival.
float NavAgent::remaining_distance() const {
    if (!has_path_ || !system_ || !system_->surface()) return 0.0f;
    double length = 0.0;
    if (!system_->surface()->impl().corridor_length(pos_, target_, corridor_.data(),
                                                    static_cast<int>(corridor_.size()), length))
        return 0.0f;
    return static_cast<float>(length);
}

void NavAgent::prefetch_step(int stage) const {
    // A corridor's first polygons: the one under the agent and those the step may walk into.
    constexpr std::size_t kCorridorHead = 16;
    // Each stage reads only what an earlier one asked for: the corridor gives the tile index, and
    // the tile gives the header and polygon addresses.
    if (stage >= 2) {
        if (attached()) prefetch(&game_object(), 2 * kCacheLine);
        prefetch(corridor_.data(), std::min(corridor_.size(), kCorridorHead) * sizeof(dtPolyRef));
        return;
    }
    if (corridor_.empty() || !system_ || !system_->surface()) return;
    const dtNavMesh* mesh = system_->surface()->impl().mesh.get();
    if (!mesh) return;
    unsigned int salt = 0, tile = 0, poly = 0;
    mesh->decodePolyId(corridor_.front(), salt, tile, poly);
    if (static_cast<int>(tile) >= mesh->getMaxTiles()) return;
    const dtMeshTile* t = mesh->getTile(static_cast<int>(tile));
    if (stage == 1) {
        prefetch(t, sizeof(dtMeshTile));
    } else if (t->header && t->polys) {
        // The tile's header and the polygon (the index is checked where it is used).
        prefetch(t->header, sizeof(dtMeshHeader));
        // The address is worked out as an integer because the polygon index is still unchecked,
        // and pointer arithmetic outside the array would be undefined.
        prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(t->polys) +
                                               poly * sizeof(dtPoly)),
                 sizeof(dtPoly));
    }
}

void NavAgent::step(float dt) {
    if (!has_path_ || stopped_) {
        velocity_ = steer_vel_ = Vec3(0.0f);
        return;
    }
    sync_from_transform();
    // The sync can lose the path, when the object was moved off the surface or planning again
    // failed.
    if (!has_path_) return;
    NavSurface::Impl& im = system_->surface()->impl();
    const dtQueryFilter* f = &im.agent_filter;

    float cv[3 * kMaxCorners];
    unsigned char cf[kMaxCorners];
    dtPolyRef cr[kMaxCorners];
    int nc = 0;
    im.query->findStraightPath(fp(pos_), fp(target_), corridor_.data(),
                               static_cast<int>(corridor_.size()), cv, cf, cr, &nc, kMaxCorners, 0);
    // The first corner is where the agent stands; drop corners it has already reached.
    int first = 0;
    while (first < nc && !(cf[first] & DT_STRAIGHTPATH_END) &&
           dist2d(pos_, Vec3(cv[first * 3], cv[first * 3 + 1], cv[first * 3 + 2])) < kArriveEps)
        ++first;
    // No corners at all counts as the end, which makes left at most 0 and ends the path below.
    const bool end_seen = nc == 0 || (cf[nc - 1] & DT_STRAIGHTPATH_END);
    float along = 0.0f;
    Vec3 prev = pos_;
    for (int i = first; i < nc; ++i) {
        const Vec3 c(cv[i * 3], cv[i * 3 + 1], cv[i * 3 + 2]);
        along += distance(prev, c);
        prev = c;
    }
    const float left = along - stopping_distance;
    if (end_seen && left <= kArriveEps) {
        arrive();
        return;
    }

    const Vec3 steer =
        first < nc ? Vec3(cv[first * 3], cv[first * 3 + 1], cv[first * 3 + 2]) : target_;
    Vec3 dir(steer.x - pos_.x, 0.0f, steer.z - pos_.z);
    const float dlen = std::sqrt(dir.x * dir.x + dir.z * dir.z);
    dir = dlen > 0.0f ? dir / dlen : Vec3(0.0f);
    float want = speed;
    // The highest speed that can still stop within left. At 8 m/s², 0.25 m allows 2 m/s, and a 3.5
    // m/s agent starts braking about 0.77 m out.
    if (auto_braking && end_seen) want = std::min(want, std::sqrt(2.0f * acceleration * left));
    Vec3 dv = dir * want - steer_vel_;
    const float dvl = std::sqrt(dv.x * dv.x + dv.z * dv.z);
    const float max_dv = acceleration * dt;
    // One limit covers speeding up, braking and changing direction: 8 m/s² over 0.02 s allows a
    // change of 0.16 m/s.
    if (dvl > max_dv) dv *= max_dv / dvl;
    steer_vel_ += dv;
    Vec3 move = steer_vel_ * dt;
    const float mlen = std::sqrt(move.x * move.x + move.z * move.z);
    if (end_seen && mlen > left) move *= left / mlen;  // never past the stopping point

    dtPolyRef visited[kMaxVisited];
    int nvisited = 0;
    Vec3 result{};
    const Vec3 goal = pos_ + move;
    if (dtStatusFailed(im.query->moveAlongSurface(corridor_[0], fp(pos_), fp(goal), f, fp(result),
                                                  visited, &nvisited, kMaxVisited))) {
        velocity_ = steer_vel_ = Vec3(0.0f);
        return;
    }
    merge_start(corridor_, visited, nvisited);
    float h = result.y;
    if (dtStatusSucceed(im.query->getPolyHeight(corridor_[0], fp(result), &h))) result.y = h;
    const Vec3 moved = result - pos_;
    // Taken from the distance really covered, so speed lost against a wall is not carried into the
    // next step. dt must be above zero.
    velocity_ = moved / dt;
    steer_vel_ = Vec3(velocity_.x, 0.0f, velocity_.z);
    pos_ = result;
    write_transform();

    // Face the motion, turning at most angular_speed.
    if (moved.x * moved.x + moved.z * moved.z > 1e-10f) {
        const Quat cur = transform().rotation();
        const Quat goal_rot = look_rotation(Vec3(moved.x, 0.0f, moved.z), kWorldUp, cur);
        // The dot product is the cosine of half the angle. fabs treats q and -q as the same
        // rotation, and min keeps rounding above 1 from turning acos into NaN.
        const float c = std::min(1.0f, std::fabs(glm::dot(cur, goal_rot)));
        const float angle = 2.0f * std::acos(c) * (180.0f / 3.14159265f);
        // At 120 degrees/s and 0.02 s the limit is 2.4 degrees, so a 90 degree turn slerps by
        // about 0.027 this step.
        const float max_turn = angular_speed * dt;
        transform().set_rotation(angle <= max_turn ? goal_rot
                                                   : slerp(cur, goal_rot, max_turn / angle));
    }

    // Arrival in this step when the end was the corner steered at.
    if (end_seen && nc - first <= 1 && distance(pos_, target_) - stopping_distance <= kArriveEps)
        arrive();
}

}  // namespace sk
