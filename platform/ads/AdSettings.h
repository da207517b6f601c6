#pragma once
// How the simulated ad networks behave in a scene: the platform they pretend to run on, how long
// loads and shown ads take (unscaled seconds, so they go on while the game's time is stopped),
// which kinds of ad fail, the reward the first network pays, the published test unit ids and the
// second network's placements. Read from the scene's "settings"/"ads" block; tests change the
// live copy through AdNetworks::settings().
#include <string>
#include <vector>

#include "platform/core/FieldTraits.h"

namespace sk {

struct AdSettings {
    // The platform check the game makes before it picks a unit id.
    bool android = true;
    float load_delay = 1.0f;
    float show_duration = 5.0f;
    bool fail_banner = false;
    bool fail_interstitial = false;
    bool fail_rewarded = false;
    bool fail_rewarded_interstitial = false;
    bool fail_video = false;
    // Every show of a full-screen ad fails (the network's "failed to show/present").
    bool fail_show = false;
    double reward_amount = 10.0;
    std::string reward_type = "coins";
    std::string test_banner_id = "ca-app-pub-3940256099942544/6300978111";
    std::string test_interstitial_id = "ca-app-pub-3940256099942544/1033173712";
    std::vector<std::string> placements = {"Banner_Android", "Interstitial_Android",
                                           "Rewarded_Android"};
    // Placements whose finished views count as rewards paid.
    std::vector<std::string> rewarded_placements = {"Rewarded_Android"};

    // The defaults with the block's keys applied; `where` is "file:/settings/ads". Throws
    // SceneError naming the key and the reason.
    static AdSettings from_json(const Json& block, const std::string& where);
};

}  // namespace sk
