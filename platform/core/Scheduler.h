#pragma once
// Delayed calls, routine resumptions and timed destroys, run in order of (due scaled time,
// sequence). Calls with the same delay come due in the order they were made, so each distinct
// delay keeps a FIFO queue and a small heap orders the queue heads: O(log k) per call for k
// distinct delays, and nothing per frame per pending entry. A call identical to one still pending
// that was asked for in an earlier frame (same component, operation and due time, so the clock
// has not moved since; calls take no arguments) is that call again and is not queued twice: a
// component asking for the same call every frame while the time scale is 0 would otherwise pile
// up one entry a frame for as long as the game stays paused. Within one frame every call counts.
#include <cstdint>
#include <deque>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Routine.h"

namespace sk {

class World;

class Scheduler {
public:
    enum class Kind : std::uint8_t { Call, Resume, Destroy };
    struct Entry {
        double due = 0.0;
        std::uint64_t seq = 0;
        Kind kind = Kind::Call;
        Component* target = nullptr;        // Call, Resume: the owning component
        ObjRef object;                      // the target's object (liveness), or the one to destroy
        void (Component::*op)() = nullptr;  // Call
        Routine::Handle routine;            // Resume
        std::uint32_t epoch = 0;            // Resume: the object's activation epoch at start
    };

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;
    ~Scheduler();

    // `frame` is the frame the call is asked for in; without it the call is always queued.
    static constexpr std::uint64_t kNoFrame = ~std::uint64_t{0};
    void call(Component* target, void (Component::*op)(), double now, double delay,
              std::uint64_t frame = kNoFrame);
    void resume(Routine::Handle h, double now, double delay);
    void resume_next_frame(Routine::Handle h, std::uint64_t frame);
    void destroy_later(GameObject* obj, double now, double delay);

    // Runs everything due at `now` that was scheduled before this call started; `time_runs` is
    // false while the time scale is 0 (then only next-frame resumptions run).
    void run_due(double now, std::uint64_t frame, bool time_runs, World& world);

    // Live delayed calls (of components that still exist).
    std::uint64_t live_calls() const { return live_calls_; }
    std::size_t size() const { return size_; }
    // Drops bookkeeping for a component that is going away (its entries are skipped later).
    void forget(Component* c);
    // Destroys every suspended routine and empties the queues.
    void clear();

private:
    struct Queue {
        double delay = 0.0;
        std::deque<Entry> entries;
        bool in_heap = false;
    };
    struct Head {
        double due;
        std::uint64_t seq;
        std::uint32_t queue;
    };
    static bool later(const Head& a, const Head& b) {
        return a.due > b.due || (a.due == b.due && a.seq > b.seq);
    }
    void push(Entry e, double delay);
    void push_head(std::uint32_t q);
    bool entry_alive(const Entry& e) const;
    void dispatch(Entry& e, World& world);

    struct CallKey {
        Component* target;
        void (Component::*op)();
        double due;
        bool operator==(const CallKey& o) const {
            return target == o.target && op == o.op && due == o.due;
        }
    };
    struct CallKeyHash {
        std::size_t operator()(const CallKey& k) const {
            return std::hash<const void*>()(k.target) ^ (std::hash<double>()(k.due) * 31u);
        }
    };
    // Pending calls by what they do, with the object each was made for (a gone object's call is
    // no longer pending: a new one is queued) and the frame it was asked for in.
    struct Pending {
        ObjRef object;
        std::uint64_t frame;
    };
    std::unordered_map<CallKey, Pending, CallKeyHash> pending_;

    std::vector<Queue> queues_;
    std::unordered_map<double, std::uint32_t> queue_of_delay_;
    std::vector<Head> heap_;
    std::vector<Entry> next_frame_;
    std::uint64_t seq_ = 0;
    std::uint64_t live_calls_ = 0;
    std::size_t size_ = 0;
};

}  // namespace sk
