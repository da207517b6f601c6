/*
 * Simulates a mobile ad network and a video ad network for one World, timed by its unscaled clock.
 * Both networks and the ad objects they hand out work on one shared Impl: a load becomes a timer,
 * and a callback to the game becomes a queued event. Each advance() makes one pass that fires due
 * timers, ends the full-screen ad whose time is up and delivers events. Unloading a scene empties
 * this state and raises the epoch, which cuts off ad objects made earlier. Without fill the same
 * path runs, but loads end in errors.
 */
#include "platform/ads/AdNetworks.h"

#include <algorithm>
#include <deque>
#include <set>

#include "platform/core/FieldTraits.h"
#include "platform/core/Scene.h"

namespace sk {

const char* ad_size_name(AdSize s) {
    switch (s) {
        case AdSize::SmartBanner:
            return "smart_banner";
        case AdSize::Banner:
            return "banner";
        case AdSize::MediumRectangle:
            return "medium_rectangle";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // that checks switches can point out an enumerator added without a name.
    return "?";
}

const char* ad_position_name(AdPosition p) {
    switch (p) {
        case AdPosition::Top:
            return "top";
        case AdPosition::Bottom:
            return "bottom";
        case AdPosition::TopLeft:
            return "top_left";
        case AdPosition::TopRight:
            return "top_right";
        case AdPosition::BottomLeft:
            return "bottom_left";
        case AdPosition::BottomRight:
            return "bottom_right";
        case AdPosition::Center:
            return "center";
    }
    return "?";
}

const char* video_result_name(VideoResult r) {
    switch (r) {
        case VideoResult::Failed:
            return "failed";
        case VideoResult::Skipped:
            return "skipped";
        case VideoResult::Finished:
            return "finished";
    }
    return "?";
}

// state_json() names the ad on screen with these strings but spells its shown_by_kind keys out
// itself, so a renamed kind has to be changed in both places.
const char* ad_kind_name(AdKind k) {
    switch (k) {
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::RewardedInterstitial:
            return "rewarded_interstitial";
        case AdKind::Video:
            return "video";
    }
    return "?";
}

namespace {
// Unscaled time is a sum of frame times and delays are single precision (0.2f is a little over
// 0.2): a due time met to within a microsecond counts as reached.
constexpr double kTimeSlack = 1e-6;
}  // namespace

// AdNetworks holds the owning pointer; the networks and ad objects keep weak ones. Closures stored
// in here may hold a raw Impl pointer because they are destroyed together with it.
struct AdNetworks::Impl {
    // `seq` is the order of creation and decides between timers with equal due times.
    struct Timer {
        double due;
        std::uint64_t seq;
        std::function<void()> fire;
    };
    // The full-screen ad now up. `ended` divides its life: before it the ad can only be skipped,
    // after it only closed. on_end runs when the time is up, on_close when the ad leaves by either
    // way; a scene change drops the ad without running them.
    struct Showing {
        AdKind kind;
        std::string unit;
        double end;
        bool ended = false;
        std::function<void()> on_end;
        std::function<void(bool completed)> on_close;
    };

    Impl(AdNetworks& o, World& w) : owner(o), world(w) {}

    AdNetworks& owner;
    World& world;
    // Bumped when a scene goes: ad objects of an older scene do nothing.
    std::uint64_t epoch = 1;
    std::uint64_t seq = 0;
    std::uint64_t next_banner_id = 1;
    std::vector<Timer> timers;
    // Callbacks to the game, delivered in the order they were raised.
    std::deque<std::function<void()>> events;
    std::optional<Showing> showing;

    bool used = false;  // across scenes
    bool mobile_init = false;
    bool video_init = false;
    std::string game_id;
    bool test_mode = false;
    // Emptied with the scene, so listeners have to be added again in the next one.
    std::vector<VideoAdsListener> listeners;
    // Placements whose video has loaded and has not been shown since.
    std::set<std::string> ready;

    std::unique_ptr<MobileAds> mobile;
    std::unique_ptr<VideoAds> video;

    class SimBanner;
    std::vector<std::shared_ptr<SimBanner>> banners;

    const AdSettings& settings() const { return owner.settings_; }
    // Load results ask this when the delay is over, not when the load starts, so the back-end in
    // force at that moment decides.
    bool no_fill() const { return owner.backend_ == AdBackend::NoFill; }
    AdNetworks::Counters& counters() { return owner.counters_; }
    double now() const { return world.clock().unscaled_time(); }
    // Measured in unscaled time, so a load goes on while the game has time stopped. A delay of 2
    // asked for at 10 falls due at 12.
    void after(double delay, std::function<void()> fire) {
        timers.push_back({now() + delay, seq++, std::move(fire)});
    }
    // Callbacks are queued, not called, so the game is not re-entered from inside its own call to
    // an ad object.
    void post(std::function<void()> fn) { events.push_back(std::move(fn)); }

    // Puts a full-screen ad up; false while another one is showing.
    bool present(AdKind kind, std::string unit, std::function<void()> on_end,
                 std::function<void(bool)> on_close) {
        // A refusal changes nothing here, and callers give up their loaded state and count the
        // show only after success, so a refused ad can be tried again.
        if (showing) return false;
        showing = Showing{kind,  std::move(unit),   now() + settings().show_duration,
                          false, std::move(on_end), std::move(on_close)};
        return true;
    }
    // Needs an ad in `showing`, which is read unchecked. `completed` is false for a skipped ad.
    void close(bool completed) {
        // The record is moved out and cleared first, so on_close runs with the screen already
        // free.
        Showing s = std::move(*showing);
        showing.reset();
        if (s.on_close) s.on_close(completed);
    }

    // Ends a placement's load. A failure is reported through on_error only, and no further attempt
    // is scheduled from here.
    void video_ready(const std::string& placement) {
        if (settings().fail_video || no_fill()) {
            post([this, placement] {
                // Loops over a copy because a handler may add a listener, which could move the
                // vector's storage under the loop. The newcomer is first told of the next event.
                for (const auto& l : std::vector(listeners))
                    if (l.on_error)
                        l.on_error("placement " + placement +
                                   (no_fill() ? " failed to load: no fill" : " failed to load"));
            });
            return;
        }
        // Marked before the event goes out, so an on_ready handler can show the placement straight
        // away.
        ready.insert(placement);
        post([this, placement] {
            for (const auto& l : std::vector(listeners))
                if (l.on_ready) l.on_ready(placement);
        });
    }
    void video_finished(const std::string& placement, VideoResult r) {
        post([this, placement, r] {
            for (const auto& l : std::vector(listeners))
                if (l.on_finished) l.on_finished(placement, r);
        });
    }
    void video_error(const std::string& message) {
        post([this, message] {
            for (const auto& l : std::vector(listeners))
                if (l.on_error) l.on_error(message);
        });
    }

    // The frame's single delivery step. The order matters: timers and the end of an ad raise
    // events, and the loop at the bottom delivers them.
    void pass() {
        // The slack is added to the clock: a timer due at 10.200000003 fires in a pass at 10.2,
        // not a frame later.
        const double t = now() + kTimeSlack;
        std::vector<Timer> due;
        // Waiting timers move to the front and due ones to the back. The due ones leave the vector
        // before one fires, so a timer added by a firing one would wait for a later pass and not
        // disturb the loop.
        auto split = std::stable_partition(timers.begin(), timers.end(),
                                           [t](const Timer& x) { return x.due > t; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(timers.end()));
        timers.erase(split, timers.end());
        // The partition leaves creation order, not due order. Timers due at 1.0 (seq 4), 1.0 (seq
        // 2) and 0.5 (seq 7) fire as 7, 2, 4.
        std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) {
            return a.due < b.due || (a.due == b.due && a.seq < b.seq);
        });
        // The event loop takes its count after this, so a load that falls due and the callback it
        // posts belong to the same pass.
        for (auto& x : due) x.fire();

        // An ended ad may stay up for many frames until it is closed; the flag keeps on_end, and
        // with it the reward, to a single run.
        if (showing && !showing->ended && showing->end <= t) {
            showing->ended = true;
            if (showing->on_end) showing->on_end();
            // Closing after on_end puts the reward event in the queue ahead of the closed event.
            if (owner.auto_close_) close(true);
        }

        // Only what was raised before the pass: a handler's own events wait for the next frame.
        for (std::size_t n = events.size(); n > 0 && !events.empty(); --n) {
            // Taken off the queue before it runs, since the handler may post more events. If a
            // handler empties the queue, the loop's second condition ends it.
            auto fn = std::move(events.front());
            events.pop_front();
            fn();
        }
    }

    // Pending timers and events are dropped undelivered, and an ad on screen goes without a reward
    // or a closed event. `used`, the counters and the banner ids carry on, so an id is not given
    // out twice.
    void forget_scene() {
        ++epoch;
        timers.clear();
        events.clear();
        showing.reset();
        banners.clear();
        listeners.clear();
        ready.clear();
        mobile_init = false;
        video_init = false;
        game_id.clear();
        test_mode = false;
    }
};

namespace {

using Impl = AdNetworks::Impl;

// Common to every simulated ad object: the network it belongs to and the scene it was made in.
class SimAd {
public:
    SimAd(std::weak_ptr<Impl> net, std::uint64_t epoch) : net_(std::move(net)), epoch_(epoch) {}

protected:
    // The network, while the World and the scene the ad was made in still exist.
    std::shared_ptr<Impl> net() const {
        // An ad made in epoch 3 gets null from here once the epoch is 4, just as it does when the
        // World is gone. Methods test this first, so an ad kept across a scene change does nothing
        // when asked to load or show.
        auto n = net_.lock();
        return n && n->epoch == epoch_ ? n : nullptr;
    }

private:
    std::weak_ptr<Impl> net_;
    std::uint64_t epoch_;
};

// No value means the load succeeded. The empty id is tested first, so it is reported as such even
// when there is no fill.
std::optional<std::string> load_error(const std::string& unit_id, bool fail) {
    if (unit_id.empty()) return "ad unit id is empty";
    if (fail) return "no fill";
    return std::nullopt;
}

}  // namespace

// The network's list shares ownership, so a banner stays up after the game drops its own pointer,
// until destroy() or the end of the scene.
class AdNetworks::Impl::SimBanner final : public BannerView,
                                          public SimAd,
                                          public std::enable_shared_from_this<SimBanner> {
public:
    SimBanner(std::weak_ptr<Impl> net, std::uint64_t epoch, std::uint64_t id, std::string unit,
              AdSize size, AdPosition pos)
        : SimAd(std::move(net), epoch), info{id, std::move(unit), size, pos, false, false} {}

    void load(const AdRequest& /*request*/) override {
        auto n = net();
        if (!n || destroyed) return;
        auto self = shared_from_this();
        // The closure keeps the banner alive for the delay. destroy() may come before the timer
        // fires or between the timer and its event, so `destroyed` is tested at both points.
        n->after(n->settings().load_delay, [self, raw = n.get()] {
            if (self->destroyed) return;
            // A failure leaves `loaded` as it was, so a banner that loaded earlier stays visible
            // when a later load fails.
            if (auto err =
                    load_error(self->info.unit_id, raw->settings().fail_banner || raw->no_fill())) {
                raw->post([self, e = AdError{*err}] {
                    if (!self->destroyed) self->on_failed_to_load.raise(e);
                });
                return;
            }
            self->info.loaded = true;
            raw->post([self] {
                if (!self->destroyed) self->on_loaded.raise();
            });
        });
    }
    void show() override {
        if (net()) hidden = false;
    }
    // Independent of loading: a banner hidden during its load stays off the screen when the load
    // completes, until show().
    void hide() override {
        if (net()) hidden = true;
    }
    void destroy() override {
        auto n = net();
        if (!n || destroyed) return;
        destroyed = true;
        // Counts explicit calls, once per banner because of the flag; banners dropped with their
        // scene are not included.
        ++n->counters().banners_destroyed;
        auto& list = n->banners;
        // The list may hold the last other reference to this banner, so no member is used after
        // the erase.
        list.erase(std::remove(list.begin(), list.end(), shared_from_this()), list.end());
    }
    // The three events go out back to back from one queued step. `destroyed` is tested once before
    // them, so a handler that destroys the banner does not stop the rest.
    void click() {
        auto n = net();
        if (!n) return;
        auto self = shared_from_this();
        n->post([self] {
            if (self->destroyed) return;
            self->on_opening.raise();
            self->on_leaving_application.raise();
            self->on_closed.raise();
        });
    }

    bool visible() const { return info.loaded && !hidden && !destroyed; }

    // Its `visible` stays false here; banners() fills it in on the copies it returns.
    AdNetworks::Banner info;
    bool hidden = false;
    bool destroyed = false;
};

namespace {

// Full-screen ad without a reward. The object can be loaded again after a show.
class SimInterstitial final : public InterstitialAd,
                              public SimAd,
                              public std::enable_shared_from_this<SimInterstitial> {
public:
    SimInterstitial(std::weak_ptr<Impl> net, std::uint64_t epoch, std::string unit)
        : SimAd(std::move(net), epoch), unit_(std::move(unit)) {}

    void load(const AdRequest& /*request*/) override {
        auto n = net();
        if (!n || destroyed_) return;
        auto self = shared_from_this();
        n->after(n->settings().load_delay, [self, raw = n.get()] {
            if (self->destroyed_) return;
            if (auto err =
                    load_error(self->unit_, raw->settings().fail_interstitial || raw->no_fill())) {
                raw->post([self, e = AdError{*err}] { self->on_failed_to_load.raise(e); });
                return;
            }
            self->loaded_ = true;
            raw->post([self] { self->on_loaded.raise(); });
        });
    }
    bool is_loaded() const override { return loaded_ && !destroyed_ && net(); }
    void show() override {
        auto n = net();
        // A show that cannot take place is dropped without an event, whereas the rewarded kinds
        // report the reason.
        if (!n || !is_loaded()) return;
        auto self = shared_from_this();
        Impl* raw = n.get();
        // There is nothing to do at the end of the time, and the closed event follows a skip as
        // well as a full run.
        if (!n->present(AdKind::Interstitial, unit_, nullptr,
                        [self, raw](bool) { raw->post([self] { self->on_closed.raise(); }); }))
            return;
        loaded_ = false;  // one show per load
        ++n->counters().interstitials_shown;
        n->post([self] { self->on_opening.raise(); });
    }
    void destroy() override {
        destroyed_ = true;
        loaded_ = false;
    }

private:
    std::string unit_;
    bool loaded_ = false;
    bool destroyed_ = false;
};

// Like the interstitial, but it reports failed shows and pays a reward when its full time has run.
class SimRewarded final : public RewardedAd,
                          public SimAd,
                          public std::enable_shared_from_this<SimRewarded> {
public:
    SimRewarded(std::weak_ptr<Impl> net, std::uint64_t epoch, std::string unit)
        : SimAd(std::move(net), epoch), unit_(std::move(unit)) {}

    void load(const AdRequest& /*request*/) override {
        auto n = net();
        if (!n) return;
        auto self = shared_from_this();
        n->after(n->settings().load_delay, [self, raw = n.get()] {
            if (auto err =
                    load_error(self->unit_, raw->settings().fail_rewarded || raw->no_fill())) {
                raw->post([self, e = AdError{*err}] { self->on_failed_to_load.raise(e); });
                return;
            }
            self->loaded_ = true;
            raw->post([self] { self->on_loaded.raise(); });
        });
    }
    bool is_loaded() const override { return loaded_ && net(); }
    void show() override {
        auto n = net();
        if (!n) return;
        auto self = shared_from_this();
        Impl* raw = n.get();
        auto fail = [&](const char* why) {
            n->post([self, e = AdError{why}] { self->on_failed_to_show.raise(e); });
        };
        // The reasons are tested in a fixed order and one is reported per call. None of them uses
        // up the load, so the ad stays ready if it was.
        if (!loaded_) return fail("ad is not loaded");
        if (n->settings().fail_show) return fail("ad failed to show");
        const AdReward reward{n->settings().reward_amount, n->settings().reward_type};
        // Runs only if the ad reaches its end. skip_ad() closes it before that, so a skipped ad
        // raises the closed event but neither counts nor raises a reward.
        auto on_end = [self, raw, reward] {
            ++raw->counters().rewards_paid;
            raw->post([self, reward] { self->on_earned_reward.raise(reward); });
        };
        auto on_close = [self, raw](bool) { raw->post([self] { self->on_closed.raise(); }); };
        if (!n->present(AdKind::Rewarded, unit_, on_end, on_close))
            return fail("another ad is showing");
        loaded_ = false;
        ++n->counters().rewarded_shown;
        n->post([self] { self->on_opening.raise(); });
    }

private:
    std::string unit_;
    bool loaded_ = false;
};

// Handed over already loaded and good for one successful show; another show needs another object.
class SimRewardedInterstitial final : public RewardedInterstitialAd,
                                      public SimAd,
                                      public std::enable_shared_from_this<SimRewardedInterstitial> {
public:
    SimRewardedInterstitial(std::weak_ptr<Impl> net, std::uint64_t epoch, std::string unit)
        : SimAd(std::move(net), epoch), unit_(std::move(unit)) {}

    void show(std::function<void(const AdReward&)> on_earned_reward) override {
        auto n = net();
        if (!n) return;
        auto self = shared_from_this();
        Impl* raw = n.get();
        auto fail = [&](const char* why) {
            n->post([self, e = AdError{why}] { self->on_failed_to_present.raise(e); });
        };
        if (shown_) return fail("ad has already been shown");
        if (n->settings().fail_show) return fail("ad failed to present");
        const AdReward reward{n->settings().reward_amount, n->settings().reward_type};
        // The reward is counted even when no callback was given. The callback itself is queued
        // like an event.
        auto on_end = [raw, reward, cb = std::move(on_earned_reward)] {
            ++raw->counters().rewards_paid;
            if (cb) raw->post([cb, reward] { cb(reward); });
        };
        auto on_close = [self, raw](bool) { raw->post([self] { self->on_did_dismiss.raise(); }); };
        if (!n->present(AdKind::RewardedInterstitial, unit_, std::move(on_end), on_close))
            return fail("another ad is showing");
        // Set only after present() accepted the ad, so one refused because the screen was taken
        // can still be shown.
        shown_ = true;
        ++n->counters().rewarded_interstitials_shown;
        // Both are raised for the showing itself, so the paid event comes even if the ad is
        // skipped later; the viewer's reward is separate.
        n->post([self] {
            self->on_did_present.raise();
            self->on_paid_event.raise(AdValue{10000, "USD"});
        });
    }

private:
    std::string unit_;
    bool shown_ = false;
};

// Owned by the Impl it points to, hence the weak pointer: a shared one would form a cycle and keep
// both alive. It carries no epoch, so it serves scene after scene and stamps each ad with the
// current one.
class SimMobileAds final : public MobileAds {
public:
    explicit SimMobileAds(std::weak_ptr<Impl> net) : net_(std::move(net)) {}

    void initialize(std::function<void()> on_complete) override {
        auto n = net_.lock();
        if (!n) return;
        n->used = true;
        // Only recorded for mobile_initialized(); creating and loading ads does not depend on it.
        n->mobile_init = true;
        if (on_complete) n->post(std::move(on_complete));
    }
    std::shared_ptr<BannerView> create_banner(const std::string& unit_id, AdSize size,
                                              AdPosition position) override {
        auto n = net_.lock();
        if (!n) return nullptr;
        n->used = true;
        auto b = std::make_shared<Impl::SimBanner>(net_, n->epoch, n->next_banner_id++, unit_id,
                                                   size, position);
        n->banners.push_back(b);
        ++n->counters().banners_created;
        return b;
    }
    std::shared_ptr<InterstitialAd> create_interstitial(const std::string& unit_id) override {
        auto n = net_.lock();
        if (!n) return nullptr;
        n->used = true;
        return std::make_shared<SimInterstitial>(net_, n->epoch, unit_id);
    }
    std::shared_ptr<RewardedAd> create_rewarded(const std::string& unit_id) override {
        auto n = net_.lock();
        if (!n) return nullptr;
        n->used = true;
        return std::make_shared<SimRewarded>(net_, n->epoch, unit_id);
    }
    void load_rewarded_interstitial(const std::string& unit_id, const AdRequest& /*request*/,
                                    RewardedInterstitialLoaded on_loaded) override {
        auto n = net_.lock();
        if (!n) return;
        n->used = true;
        auto ad = std::make_shared<SimRewardedInterstitial>(net_, n->epoch, unit_id);
        // The object is made before the load is decided and discarded if it fails. The callback
        // gets either the ad and no error, or null and the error text.
        n->after(n->settings().load_delay, [ad, unit_id, raw = n.get(), cb = std::move(on_loaded)] {
            // With no callback there is no one to take the ad, so neither outcome is posted.
            if (!cb) return;
            if (auto err = load_error(
                    unit_id, raw->settings().fail_rewarded_interstitial || raw->no_fill())) {
                raw->post([cb, e = *err] { cb(nullptr, e); });
                return;
            }
            raw->post([cb, ad] { cb(ad, std::nullopt); });
        });
    }

private:
    std::weak_ptr<Impl> net_;
};

// One placement moves from loading to ready to shown, and closing the video starts its next load.
// Results go to all the scene's listeners, which tell placements apart by the name passed to them.
class SimVideoAds final : public VideoAds {
public:
    explicit SimVideoAds(std::weak_ptr<Impl> net) : net_(std::move(net)) {}

    void initialize(const std::string& game_id, bool test_mode) override {
        auto n = net_.lock();
        if (!n) return;
        n->used = true;
        if (n->video_init) return;  // once per scene, as the network allows
        n->video_init = true;
        n->game_id = game_id;
        n->test_mode = test_mode;
        // All placements get the same delay, so they normally finish in one pass, in the order the
        // settings list them.
        for (const std::string& p : n->settings().placements)
            n->after(n->settings().load_delay, [raw = n.get(), p] { raw->video_ready(p); });
    }
    void add_listener(VideoAdsListener listener) override {
        auto n = net_.lock();
        if (!n) return;
        n->used = true;
        n->listeners.push_back(std::move(listener));
    }
    bool is_ready(const std::string& placement) const override {
        auto n = net_.lock();
        return n && n->ready.count(placement) > 0;
    }
    void show(const std::string& placement) override {
        auto n = net_.lock();
        if (!n) return;
        n->used = true;
        Impl* raw = n.get();
        // Raises two events, on_error with the reason and then on_finished with Failed, so a
        // listener that waits only for on_finished also learns of it.
        auto fail = [&](const std::string& why) {
            n->video_error(why);
            n->video_finished(placement, VideoResult::Failed);
        };
        if (!n->ready.count(placement)) return fail("placement " + placement + " is not ready");
        if (n->settings().fail_show) return fail("placement " + placement + " failed to show");
        auto on_close = [raw, placement](bool completed) {
            const auto& rp = raw->settings().rewarded_placements;
            // Only a listed placement watched to the end counts as a reward. The listeners hear
            // Finished for an unlisted one too, with the counter unchanged.
            if (completed && std::find(rp.begin(), rp.end(), placement) != rp.end())
                ++raw->counters().rewards_paid;
            raw->video_finished(placement,
                                completed ? VideoResult::Finished : VideoResult::Skipped);
            // The network fetches the next video for the placement.
            raw->after(raw->settings().load_delay,
                       [raw, placement] { raw->video_ready(placement); });
        };
        if (!n->present(AdKind::Video, placement, nullptr, on_close))
            return fail("another ad is showing");
        // From here until the load that follows the close, is_ready() is false and another show of
        // this placement fails.
        n->ready.erase(placement);
        ++n->counters().videos_shown;
        n->post([raw, placement] {
            for (const auto& l : std::vector(raw->listeners))
                if (l.on_started) l.on_started(placement);
        });
    }
    void hide_banner() override {
        auto n = net_.lock();
        if (!n) return;
        n->used = true;
        // Only the call is counted; the mobile network's banners are not touched.
        ++n->counters().video_banner_hides;
    }

private:
    std::weak_ptr<Impl> net_;
};

}  // namespace

// The Impl must already be held by a shared_ptr before the two networks are made, because each
// takes a weak pointer to it.
AdNetworks::AdNetworks(World& world) : impl_(std::make_shared<Impl>(*this, world)) {
    impl_->mobile = std::make_unique<SimMobileAds>(impl_);
    impl_->video = std::make_unique<SimVideoAds>(impl_);
}

AdNetworks::~AdNetworks() = default;

MobileAds& AdNetworks::mobile() { return *impl_->mobile; }
VideoAds& AdNetworks::video() { return *impl_->video; }

std::vector<AdNetworks::Banner> AdNetworks::banners() const {
    std::vector<Banner> out;
    for (const auto& b : impl_->banners) {
        // Works on a copy, so callers can keep the list while banners come and go.
        Banner info = b->info;
        info.visible = b->visible();
        out.push_back(std::move(info));
    }
    return out;
}

int AdNetworks::banners_on_screen() const {
    int n = 0;
    for (const auto& b : impl_->banners) n += b->visible() ? 1 : 0;
    return n;
}

std::optional<AdNetworks::ShownAd> AdNetworks::shown_ad() const {
    const auto& s = impl_->showing;
    if (!s) return std::nullopt;
    // An ad ending at 17 has 1.5 seconds left at 15.5. The clamp covers the time between reaching
    // the end and the pass that sets `ended`.
    const double left = s->ended ? 0.0 : std::max(0.0, s->end - impl_->now());
    return ShownAd{s->kind, s->unit, static_cast<float>(left), s->ended};
}

bool AdNetworks::close_ad() {
    // Together with skip_ad() this covers an ad's whole life: for the ad on screen exactly one of
    // the two acts, and both return false when there is none.
    if (!impl_->showing || !impl_->showing->ended) return false;
    impl_->close(true);
    return true;
}

bool AdNetworks::skip_ad() {
    if (!impl_->showing || impl_->showing->ended) return false;
    impl_->close(false);
    return true;
}

bool AdNetworks::click_banner(std::uint64_t id) {
    for (const auto& b : impl_->banners)
        if (b->info.id == id && b->visible()) {
            // The click only queues its events, so the banner list does not change under this
            // loop.
            b->click();
            return true;
        }
    return false;
}

bool AdNetworks::used() const { return impl_->used; }
bool AdNetworks::mobile_initialized() const { return impl_->mobile_init; }
bool AdNetworks::video_initialized() const { return impl_->video_init; }
std::string AdNetworks::video_game_id() const { return impl_->game_id; }
bool AdNetworks::video_test_mode() const { return impl_->test_mode; }

nlohmann::ordered_json AdNetworks::state_json() const {
    using OJson = nlohmann::ordered_json;
    // Banners appear in creation order, since new ones are appended and removal keeps the order.
    OJson banners = OJson::array();
    for (const Banner& b : this->banners())
        banners.push_back(OJson{{"id", b.id},
                                {"unit_id", b.unit_id},
                                {"size", ad_size_name(b.size)},
                                {"position", ad_position_name(b.position)},
                                {"loaded", b.loaded},
                                {"visible", b.visible}});
    // Stays a JSON null while no full-screen ad is up, so the key is present either way.
    OJson shown = nullptr;
    if (auto s = shown_ad())
        shown = OJson{{"kind", ad_kind_name(s->kind)},
                      {"unit", s->unit},
                      {"time_left", OJson::parse(float_json(s->time_left).dump())},
                      {"can_close", s->can_close}};
    const Counters& c = counters_;
    return OJson{{"banners", std::move(banners)},
                 {"shown", std::move(shown)},
                 {"shown_by_kind", OJson{{"interstitial", c.interstitials_shown},
                                         {"rewarded", c.rewarded_shown},
                                         {"rewarded_interstitial", c.rewarded_interstitials_shown},
                                         {"video", c.videos_shown}}},
                 {"ads_shown", c.ads_shown()},
                 {"rewards_paid", c.rewards_paid},
                 {"banners_created", c.banners_created},
                 {"banners_destroyed", c.banners_destroyed},
                 {"video_banner_hides", c.video_banner_hides}};
}

// The step is ignored because due times are absolute and compared with the unscaled clock.
void AdNetworks::advance(float /*dt*/) { impl_->pass(); }

void AdNetworks::scene_loaded(const SceneDesc& scene) {
    // A scene without an "ads" entry goes back to the defaults and does not inherit the previous
    // scene's settings.
    settings_ = scene.settings.contains("ads")
                    ? AdSettings::from_json(scene.settings["ads"], scene.file + ":/settings/ads")
                    : AdSettings{};
}

void AdNetworks::scene_unloading() { impl_->forget_scene(); }

}  // namespace sk
