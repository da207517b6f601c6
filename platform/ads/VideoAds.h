#pragma once
// The second ad network as the game sees it: video placements by name. After `initialize` the
// network loads its placements and tells its listeners as each one becomes ready; `show` plays a
// placement and reports how it ended. Listener calls come in the frame's delivery step, never
// inside the call that caused them.
#include <functional>
#include <string>

#include "platform/ads/AdTypes.h"

namespace sk {

// What a listener hears; any member may be left empty.
struct VideoAdsListener {
    std::function<void(const std::string& placement)> on_ready;
    std::function<void(const std::string& placement, VideoResult result)> on_finished;
    std::function<void(const std::string& message)> on_error;
    std::function<void(const std::string& placement)> on_started;
};

class VideoAds {
public:
    virtual ~VideoAds() = default;
    virtual void initialize(const std::string& game_id, bool test_mode) = 0;
    virtual void add_listener(VideoAdsListener listener) = 0;
    virtual bool is_ready(const std::string& placement) const = 0;
    virtual void show(const std::string& placement) = 0;
    virtual void hide_banner() = 0;
};

}  // namespace sk
