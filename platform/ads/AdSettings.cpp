/*
 * Turns a scene's JSON ads block into a filled-in settings struct by looking each key up in one
 * table of names and member pointers. The type of the member found decides which JSON type is
 * accepted and how the value is checked, so the parsing loop names no individual setting. The
 * result starts from the struct's defaults, and the first bad key or value throws, so a caller
 * gets a complete struct or none.
 */
#include "platform/ads/AdSettings.h"

#include <variant>

#include "platform/core/Scene.h"

namespace sk {

namespace {

using Member = std::variant<bool AdSettings::*, float AdSettings::*, double AdSettings::*,
                            std::string AdSettings::*, std::vector<std::string> AdSettings::*>;

struct Key {
    const char* name;
    // The alternative held here selects the parsing branch. A setting of a new type needs both
    // another alternative in the variant and its own branch in from_json, since the last branch
    // there assumes a list of strings.
    Member member;
};

// A field missing from this table cannot be set from a scene: its key is rejected as unknown.
// Table order is also the order of names in that error message.
const Key kKeys[] = {
    {"android", &AdSettings::android},
    {"load_delay", &AdSettings::load_delay},
    {"show_duration", &AdSettings::show_duration},
    {"fail_banner", &AdSettings::fail_banner},
    {"fail_interstitial", &AdSettings::fail_interstitial},
    {"fail_rewarded", &AdSettings::fail_rewarded},
    {"fail_rewarded_interstitial", &AdSettings::fail_rewarded_interstitial},
    {"fail_video", &AdSettings::fail_video},
    {"fail_show", &AdSettings::fail_show},
    {"reward_amount", &AdSettings::reward_amount},
    {"reward_type", &AdSettings::reward_type},
    {"test_banner_id", &AdSettings::test_banner_id},
    {"test_interstitial_id", &AdSettings::test_interstitial_id},
    {"placements", &AdSettings::placements},
    {"rewarded_placements", &AdSettings::rewarded_placements},
};

// Seconds: finite and at most a day, so a typo cannot stall an ad for ever.
constexpr double kMaxSeconds = 86400.0;

}  // namespace

// An empty object yields the plain defaults, while null or an array throws.
AdSettings AdSettings::from_json(const Json& block, const std::string& where) {
    if (!block.is_object())
        throw SceneError(where + ": expected an object, got " + json_kind(block));
    AdSettings s;
    for (auto item = block.begin(); item != block.end(); ++item) {
        const std::string& name = item.key();
        const Json& value = item.value();
        const Key* key = nullptr;
        for (const Key& k : kKeys)
            if (name == k.name) key = &k;
        const std::string at = where + "/" + escape_json_pointer(name);
        if (!key) {
            std::string known;
            for (const Key& k : kKeys) known += std::string(known.empty() ? "" : ", ") + k.name;
            throw SceneError(at + ": unknown ads setting (known: " + known + ")");
        }
        // Throws every time, so the conversions after each type check run only on a value of the
        // right type.
        auto bad = [&](const char* want) {
            throw SceneError(at + ": expected " + want + ", got " + json_kind(value));
        };
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, bool>) {
                    if (!value.is_boolean()) bad("a bool");
                    s.*member = value.get<bool>();
                } else if constexpr (std::is_same_v<T, float>) {
                    if (!value.is_number()) bad("a number");
                    const double v = value.get<double>();
                    // Written as a negated range so that NaN, which fails both comparisons, is
                    // rejected too. 0 and 86400 pass; -1 and 86400.5 throw.
                    if (!(v >= 0.0 && v <= kMaxSeconds))
                        throw SceneError(at + ": " + value.dump() + " is outside 0..86400 seconds");
                    s.*member = static_cast<float>(v);
                } else if constexpr (std::is_same_v<T, double>) {
                    // No range check here: a reward_amount of -5 is accepted as it stands.
                    if (!value.is_number()) bad("a number");
                    s.*member = value.get<double>();
                } else if constexpr (std::is_same_v<T, std::string>) {
                    if (!value.is_string()) bad("a string");
                    s.*member = value.get<std::string>();
                } else {
                    if (!value.is_array()) bad("an array of strings");
                    // The list replaces the default instead of adding to it: placements given as
                    // ["A"] leaves one placement, and [] leaves none.
                    T list;
                    for (const Json& e : value) {
                        if (!e.is_string()) bad("an array of strings");
                        list.push_back(e.get<std::string>());
                    }
                    s.*member = std::move(list);
                }
            },
            key->member);
    }
    return s;
}

}  // namespace sk
