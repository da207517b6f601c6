/*
 * Runs delayed calls, coroutine resumes and object destruction once they fall due. Timed work
 * passes through push() into one queue per distinct delay, and a heap holds only the front entry
 * of each non-empty queue. Resumes for the next frame wait in a separate list. run_due() takes
 * entries from both and gives them to dispatch(), which checks that the object still exists before
 * acting.
 */
#include "platform/core/Scheduler.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sk {

Scheduler::~Scheduler() { clear(); }

void Scheduler::clear() {
    // Queued handles are the ones to free here: emptying the containers alone would leak the
    // suspended coroutine frames.
    for (auto& q : queues_)
        for (auto& e : q.entries)
            if (e.kind == Kind::Resume && e.routine) e.routine.destroy();
    for (auto& e : next_frame_)
        if (e.routine) e.routine.destroy();
    queues_.clear();
    queue_of_delay_.clear();
    heap_.clear();
    next_frame_.clear();
    pending_.clear();
    live_calls_ = 0;
    size_ = 0;
}

void Scheduler::push_head(std::uint32_t q) {
    Queue& queue = queues_[q];
    if (queue.entries.empty()) {
        queue.in_heap = false;
        return;
    }
    const Entry& front = queue.entries.front();
    heap_.push_back({front.due, front.seq, q});
    std::push_heap(heap_.begin(), heap_.end(), later);
    queue.in_heap = true;
}

void Scheduler::push(Entry e, double delay) {
    e.seq = seq_++;
    auto [it, inserted] =
        queue_of_delay_.try_emplace(delay, static_cast<std::uint32_t>(queues_.size()));
    if (inserted) queues_.push_back(Queue{delay, {}, false});
    Queue& q = queues_[it->second];
    q.entries.push_back(std::move(e));
    ++size_;
    if (!q.in_heap) push_head(it->second);
}

void Scheduler::call(Component* target, void (Component::*op)(), double now, double delay,
                     std::uint64_t frame) {
    if (delay < 0.0) delay = 0.0;
    if (frame != kNoFrame) {
        const auto [it, fresh] = pending_.try_emplace(CallKey{target, op, now + delay},
                                                      Pending{&target->game_object(), frame});
        // Drops a repeat from a later frame that lands on the same due time, as when time stands
        // still: now 2.0 and delay 1.0 give key 3.0 in frames 10 and 11, and the second returns.
        // Repeats within one frame are all queued.
        if (!fresh) {
            if (it->second.object == &target->game_object() && it->second.frame < frame)
                return;  // already pending
            if (it->second.object != &target->game_object())
                it->second = Pending{&target->game_object(), frame};
        }
    }
    Entry e;
    e.due = now + delay;
    e.kind = Kind::Call;
    e.target = target;
    e.object = &target->game_object();
    e.op = op;
    ++target->pending_calls;
    ++live_calls_;
    push(std::move(e), delay);
}

void Scheduler::resume(Routine::Handle h, double now, double delay) {
    if (delay < 0.0) delay = 0.0;
    Entry e;
    e.due = now + delay;
    e.kind = Kind::Resume;
    e.target = h.promise().owner;
    e.object = &e.target->game_object();
    e.routine = h;
    e.epoch = h.promise().epoch;
    push(std::move(e), delay);
}

// Bypasses push(), so these entries need no running clock.
void Scheduler::resume_next_frame(Routine::Handle h, std::uint64_t frame) {
    Entry e;
    e.due = static_cast<double>(frame);  // the frame it was scheduled in
    e.kind = Kind::Resume;
    e.seq = seq_++;
    e.target = h.promise().owner;
    e.object = &e.target->game_object();
    e.routine = h;
    e.epoch = h.promise().epoch;
    next_frame_.push_back(std::move(e));
    ++size_;
}

void Scheduler::destroy_later(GameObject* obj, double now, double delay) {
    if (delay < 0.0) delay = 0.0;
    Entry e;
    e.due = now + delay;
    e.kind = Kind::Destroy;
    e.object = obj;
    push(std::move(e), delay);
}

// The entries stay queued and still count in size_; only the call counts drop.
void Scheduler::forget(Component* c) {
    live_calls_ -= c->pending_calls;
    c->pending_calls = 0;
}

bool Scheduler::entry_alive(const Entry& e) const {
    GameObject* obj = e.object.get();
    if (obj == nullptr) return false;
    // A routine also needs the epoch it recorded, so being active again is not enough.
    if (e.kind == Kind::Resume)
        return obj->active_in_hierarchy() && obj->activation_epoch() == e.epoch;
    return true;
}

void Scheduler::dispatch(Entry& e, World& world) {
    const bool alive = entry_alive(e);
    switch (e.kind) {
        case Kind::Call:
            // Erased before the call runs, so the method can schedule itself again under the same
            // key. The target serves only as a key here, not dereferenced.
            if (auto it = pending_.find(CallKey{e.target, e.op, e.due});
                it != pending_.end() && it->second.object == e.object.get())
                pending_.erase(it);
            if (alive) {
                --e.target->pending_calls;
                --live_calls_;
                (e.target->*e.op)();
            }
            break;
        case Kind::Resume:
            if (alive) {
                e.routine.resume();
                if (e.routine.done()) e.routine.destroy();
            } else {
                e.routine.destroy();
            }
            break;
        case Kind::Destroy:
            if (alive) world.mark_destroy(e.object.get());
            break;
    }
}

void Scheduler::run_due(double now, std::uint64_t frame, bool time_runs, World& world) {
    // Entries scheduled while this runs wait at least until the next frame.
    const std::uint64_t bound = seq_;
    if (!next_frame_.empty()) {
        std::vector<Entry> batch;
        // Dispatched routines may append to next_frame_, so the loop walks a detached batch.
        batch.swap(next_frame_);
        for (auto& e : batch) {
            if (static_cast<std::uint64_t>(e.due) >= frame) {
                next_frame_.push_back(std::move(e));  // scheduled this frame: not yet
                continue;
            }
            --size_;
            dispatch(e, world);
        }
    }
    if (!time_runs) return;
    while (!heap_.empty()) {
        const Head top = heap_.front();
        // Without the seq test, a call that reschedules itself with zero delay would keep this
        // loop going forever.
        if (top.due > now || top.seq >= bound) break;
        std::pop_heap(heap_.begin(), heap_.end(), later);
        heap_.pop_back();
        Queue& q = queues_[top.queue];
        Entry e = std::move(q.entries.front());
        q.entries.pop_front();
        --size_;
        // Must precede dispatch(): new work for an emptied queue reaches the heap only if in_heap
        // is already false.
        push_head(top.queue);
        dispatch(e, world);
    }
}

}  // namespace sk
