#pragma once
// The two simulated ad networks of a headless or desktop build, as one engine system. The game
// reaches them through the MobileAds and VideoAds interfaces; front ends and tests read what
// they would show (banners on screen, the full-screen ad being shown, counters) and act as the
// viewer would (close an ad once it has ended, skip it, click a banner).
//
// Loads finish after `load_delay` and shown ads end after `show_duration`, both counted in
// unscaled time, so an ad shown on a stopped-time panel still ends. Every event is raised in
// the system's delivery pass, never inside the call that caused it: the World gives systems no
// hook in step 6, so the pass runs at the start of this system's step-7 advance, right after the
// frame's delayed calls and before any late hook. Events raised by a handler during a pass wait
// for the next frame's pass. Headless, an ad that has ended closes by itself in the same pass;
// a window turns that off and calls close_ad() when the viewer closes it.
//
// Nothing of a scene's ads outlives it: when the scene goes, every ad object, listener, pending
// load and event is forgotten (no handler runs on a component that is gone).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/ads/AdBackend.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/MobileAds.h"
#include "platform/ads/VideoAds.h"
#include "platform/core/World.h"

namespace sk {

enum class AdKind { Interstitial, Rewarded, RewardedInterstitial, Video };
const char* ad_kind_name(AdKind k);

class AdNetworks : public WorldSystem {
public:
    explicit AdNetworks(World& world);
    ~AdNetworks() override;

    // --- for the game ------------------------------------------------------------------------
    MobileAds& mobile();
    VideoAds& video();
    // The platform check: true when the game runs on Android (a setting here).
    bool runs_on_android() const { return settings_.android; }
    const AdSettings& settings() const { return settings_; }
    // The live settings; changes apply to the next load or show.
    AdSettings& settings() { return settings_; }
    // Simulated (the default: headless runs, tests) or no fill: every load then fails with
    // "no fill" whatever the scene's settings, after the same delay and through the same
    // callbacks, so nothing is ever shown. Set before the scene's ads ask for anything.
    void set_backend(AdBackend b) { backend_ = b; }
    AdBackend backend() const { return backend_; }

    // --- for front ends and tests ------------------------------------------------------------
    struct Banner {
        std::uint64_t id = 0;
        std::string unit_id;
        AdSize size = AdSize::SmartBanner;
        AdPosition position = AdPosition::Top;
        bool loaded = false;
        bool visible = false;  // loaded, not hidden, not destroyed
    };
    // Every banner view created and not destroyed, oldest first.
    std::vector<Banner> banners() const;
    int banners_on_screen() const;

    struct ShownAd {
        AdKind kind = AdKind::Interstitial;
        std::string unit;  // unit id, or the placement on the second network
        float time_left = 0.0f;
        bool can_close = false;  // it has ended
    };
    std::optional<ShownAd> shown_ad() const;
    // Closes the shown ad once it has ended; false when there is none or it is still playing.
    bool close_ad();
    // Closes the shown ad before its end: no reward, "skipped" on the second network.
    bool skip_ad();
    // Clicks a visible banner: opening, leaving the application, then closed.
    bool click_banner(std::uint64_t id);
    // Headless default true: an ad that ends closes at once. A window sets it false.
    void set_auto_close(bool on) { auto_close_ = on; }
    bool auto_close() const { return auto_close_; }

    struct Counters {
        std::uint64_t interstitials_shown = 0;
        std::uint64_t rewarded_shown = 0;
        std::uint64_t rewarded_interstitials_shown = 0;
        std::uint64_t videos_shown = 0;
        std::uint64_t rewards_paid = 0;  // earned-reward events and finished rewarded placements
        std::uint64_t banners_created = 0;
        std::uint64_t banners_destroyed = 0;
        std::uint64_t video_banner_hides = 0;
        std::uint64_t ads_shown() const {
            return interstitials_shown + rewarded_shown + rewarded_interstitials_shown +
                   videos_shown;
        }
    };
    // Since the app started, across scenes.
    const Counters& counters() const { return counters_; }

    // Whether anything has asked either network for anything since the app started.
    bool used() const;
    bool mobile_initialized() const;
    bool video_initialized() const;
    std::string video_game_id() const;
    bool video_test_mode() const;
    // The banners, the shown ad and the counters as one JSON object (the scenario output).
    nlohmann::ordered_json state_json() const;

    // --- WorldSystem -------------------------------------------------------------------------
    void advance(float dt) override;
    void scene_loaded(const SceneDesc& scene) override;
    void scene_unloading() override;

    struct Impl;

private:
    AdSettings settings_;
    AdBackend backend_ = AdBackend::Simulated;
    Counters counters_;
    bool auto_close_ = true;
    std::shared_ptr<Impl>
        impl_;  // ad objects keep a weak handle: a call after the World is gone does nothing
};

}  // namespace sk
