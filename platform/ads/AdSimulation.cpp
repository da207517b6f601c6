/*
 * Forwards a scene component's properties and operations to the world's AdNetworks system. Setting
 * changes go through apply(), which queues them until awake() and runs them at once from then on,
 * while viewer actions before awake() are dropped. The component offers no view of queued values:
 * reads ask the networks, and before awake() they give the type's zero value, or true for
 * auto_close.
 */
#include "platform/ads/AdSimulation.h"

#include "platform/core/World.h"

namespace sk {

void AdSimulation::describe(TypeBuilder<AdSimulation>& t) {
    using S = AdSimulation;
    t.property("android", &S::setting<&AdSettings::android>, &S::set_setting<&AdSettings::android>);
    t.property("load_delay", &S::setting<&AdSettings::load_delay>,
               &S::set_setting<&AdSettings::load_delay>);
    t.property("show_duration", &S::setting<&AdSettings::show_duration>,
               &S::set_setting<&AdSettings::show_duration>);
    t.property("fail_banner", &S::setting<&AdSettings::fail_banner>,
               &S::set_setting<&AdSettings::fail_banner>);
    t.property("fail_interstitial", &S::setting<&AdSettings::fail_interstitial>,
               &S::set_setting<&AdSettings::fail_interstitial>);
    t.property("fail_rewarded", &S::setting<&AdSettings::fail_rewarded>,
               &S::set_setting<&AdSettings::fail_rewarded>);
    t.property("fail_rewarded_interstitial", &S::setting<&AdSettings::fail_rewarded_interstitial>,
               &S::set_setting<&AdSettings::fail_rewarded_interstitial>);
    t.property("fail_video", &S::setting<&AdSettings::fail_video>,
               &S::set_setting<&AdSettings::fail_video>);
    t.property("fail_show", &S::setting<&AdSettings::fail_show>,
               &S::set_setting<&AdSettings::fail_show>);
    t.property("auto_close", &S::auto_close, &S::set_auto_close);
    t.op("close_ad", &S::close_ad);
    t.op("skip_ad", &S::skip_ad);
    t.op("click_banner", &S::click_banner);
}

// Needs a world, so callers test awake_ first.
AdNetworks* AdSimulation::networks() const { return world().system<AdNetworks>(); }

void AdSimulation::apply(std::function<void(AdNetworks&)> change) {
    if (!awake_) {
        given_.push_back(std::move(change));
    } else if (AdNetworks* n = networks()) {
        change(*n);
    }
}

void AdSimulation::awake() {
    // Set before the replay, so that apply() cannot add to given_ while the loop walks it.
    awake_ = true;
    // Replayed in the order given, so of two values for one field the later wins. With no networks
    // in the world the queue is dropped.
    if (AdNetworks* n = networks())
        for (auto& change : given_) change(*n);
    given_.clear();
}

bool AdSimulation::auto_close() const {
    const AdNetworks* n = awake_ ? networks() : nullptr;
    return n ? n->auto_close() : true;
}

void AdSimulation::set_auto_close(bool on) {
    apply([on](AdNetworks& n) { n.set_auto_close(on); });
}

void AdSimulation::close_ad() {
    if (AdNetworks* n = awake_ ? networks() : nullptr) n->close_ad();
}

void AdSimulation::skip_ad() {
    if (AdNetworks* n = awake_ ? networks() : nullptr) n->skip_ad();
}

void AdSimulation::click_banner(int id) {
    // Cast to the unsigned type, an id of -1 would become a huge number, so 0 and negatives stop
    // here.
    if (AdNetworks* n = awake_ ? networks() : nullptr; n && id > 0)
        n->click_banner(static_cast<std::uint64_t>(id));
}

}  // namespace sk
