#pragma once
// A scene's handle on the simulated ad networks: scenes and scenarios that carry one can change
// how the networks behave while the game runs (`set` a field) and act as the viewer would (close
// or skip the full-screen ad, click a banner). Its fields are the networks' live settings: a
// value the scene gives wins over the scene's "settings"/"ads" block.
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/ads/AdNetworks.h"
#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

template <class>
struct AdSettingType;
template <class T>
struct AdSettingType<T AdSettings::*> {
    using type = T;
};

class AdSimulation : public Component {
public:
    template <auto M>
    typename AdSettingType<decltype(M)>::type setting() const {
        const AdNetworks* n = awake_ ? networks() : nullptr;
        if (!n) return {};
        return n->settings().*M;
    }
    template <auto M>
    void set_setting(typename AdSettingType<decltype(M)>::type v) {
        if constexpr (std::is_same_v<decltype(v), float>)
            v = v > 0.0f ? v : 0.0f;  // NaN and negatives: none
        apply([v](AdNetworks& n) { n.settings().*M = v; });
    }
    bool auto_close() const;
    void set_auto_close(bool on);

    // The viewer closes the ad that has ended, or skips the one still playing.
    void close_ad();
    void skip_ad();
    void click_banner(int id);

    void awake() override;

    static void describe(TypeBuilder<AdSimulation>& t);

private:
    AdNetworks* networks() const;
    void apply(std::function<void(AdNetworks&)> change);

    // Values the scene gave, kept until awake: the networks read the scene's settings block after
    // the fields are set, and a file check sets fields on a component that has no world at all.
    std::vector<std::function<void(AdNetworks&)>> given_;
    bool awake_ = false;
};

}  // namespace sk
