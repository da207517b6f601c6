// `skykin prefs list|get|set|export`: the saved progress in a data folder. Reading commands never
// create, lock or replace a store (they read one a game is playing on, a read-only one, an empty
// one); a store that is not ours is reported and left untouched (Prefs checks it).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <ostream>
#include <sstream>
#include <vector>

#include "app/Commands.h"
#include "app/StatePaths.h"
#include "client/KeyActions.h"
#include "client/SettingRules.h"
#include "game/state/Keys.h"
#include "platform/core/Compat.h"
#include "platform/core/InputLimits.h"
#include "platform/core/Printable.h"
#include "platform/prefs/Prefs.h"

namespace sk {

namespace fs = std::filesystem;

namespace {

// The store for reading: none when the folder has no store yet (an empty one, nothing created).
bool open_existing(const fs::path& data_dir, std::unique_ptr<Prefs>& prefs, std::ostream& err) {
    // True covers both an open store and a missing one, so callers must test prefs for null before
    // using it. False means the reason is already on err and the caller has only to return 2.
    try {
        prefs = Prefs::read(data_dir);
        return true;
    } catch (const PrefsError& e) {
        err << e.what() << "\n";
        return false;
    }
}

// Empty text counts as no digits; looks_float relies on that to refuse "5.", ".5" and "1e", where
// one side of the dot or the exponent is empty.
bool all_digits(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s)
        if (c < '0' || c > '9') return false;
    return true;
}

// "-12" yes; "+12", " 12", "0x10" no.
bool looks_int(std::string_view s) {
    // Only one leading minus is dropped, so "-" leaves empty text and "--5" leaves "-5", and both
    // fail. An empty s takes substr(0), which is valid.
    return all_digits(s.substr(!s.empty() && s[0] == '-' ? 1 : 0));
}

// A JSON-style number with a fraction or an exponent: "130.0", "-0.5", "1e3".
bool looks_float(std::string_view s) {
    if (!s.empty() && s[0] == '-') s.remove_prefix(1);
    const auto e = s.find_first_of("eE");
    // With no exponent e is npos, and substr(0, npos) is the whole text. "1.5e-3" splits into
    // "1.5" and "-3".
    std::string_view mant = s.substr(0, e),
                     exp = e == std::string_view::npos ? "" : s.substr(e + 1);
    const auto dot = mant.find('.');
    const bool mant_ok = dot == std::string_view::npos
                             ? all_digits(mant)
                             : all_digits(mant.substr(0, dot)) && all_digits(mant.substr(dot + 1));
    if (!mant_ok) return false;
    // Without an exponent the dot is what makes the text a float: "130" is false here and "130.0"
    // is true. With an exponent no dot is needed, so "1e3" passes.
    if (e == std::string_view::npos) return dot != std::string_view::npos;
    if (!exp.empty() && (exp[0] == '+' || exp[0] == '-')) exp.remove_prefix(1);
    return all_digits(exp);
}

// The whole text must be consumed, so "12abc" gives none although from_chars reads the 12. A
// number beyond 32 bits, such as 2147483648, gives none as well.
std::optional<std::int32_t> parse_int(std::string_view s) {
    std::int32_t v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// Same whole-text rule as parse_int, plus a finiteness test, so that an infinity or NaN is refused
// even when the parse itself succeeds.
std::optional<float> parse_float(std::string_view s) {
    float v = 0.0f;
    const auto r = sk::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A key the game reads, with the values it makes sense of: a hand-edited store should not hold a
// level past the story's end or a volume of 7.
struct KeyRule {
    // Both bounds are inclusive. For a number they limit the value; for a string they limit its
    // length, and a hi of 0 means no length limit. The message and the choices are borrowed text,
    // not copies, so what they point at must outlive the rule.
    PrefType type;
    double lo, hi;
    const char* what;                            // for the message: "the saved level"
    std::vector<std::string_view> choices = {};  // a string key's only values, when it has a list
};

// Finds the rule for a key: exact names first, then the settings table, the key bindings and the
// numbered flags. A numbered flag takes one to six digits with no leading zero: "unlock0" and
// "unlock12" match, "unlock", "unlock03" and "unlock1234567" do not.
std::optional<KeyRule> game_key(std::string_view key) {
    constexpr double kIntMax = std::numeric_limits<std::int32_t>::max();
    constexpr double kCoord = limits::kMaxCoordinate;
    if (key == keys::coins) return KeyRule{PrefType::Int, 0, kIntMax, "the coin balance"};
    if (key == keys::levelload)
        return KeyRule{PrefType::Int, 0, 10, "the saved level (10: the story is complete)"};
    if (key == keys::plr_x || key == keys::plr_y || key == keys::plr_z)
        return KeyRule{PrefType::Float, -kCoord, kCoord, "a coordinate in metres"};
    // The bar is full at 100; eating and refills may take the store a little past it.
    if (key == keys::health) return KeyRule{PrefType::Float, 0, 200, "health points"};
    if (key == keys::watergain) return KeyRule{PrefType::Float, 0, 1, "a bar fill"};
    if (key == keys::saddle) return KeyRule{PrefType::Int, 0, kIntMax, "a count of health refills"};
    if (key == keys::player_name) return KeyRule{PrefType::String, 0, 0, "the player's name"};
    if (key == keys::screen_on) return KeyRule{PrefType::Int, 0, 1, "a flag"};
    if (key == keys::music || key == keys::sound) return KeyRule{PrefType::Float, 0, 1, "a volume"};
    // The window's settings (client/SettingRules.h; this build may have no window).
    for (const client::SettingRule& r : client::setting_rules())
        if (key == r.key) return KeyRule{r.type, r.lo, r.hi, r.what, r.choices};
    // The prefix alone is not enough: the rest must be the id of a known action. A binding for an
    // unknown action falls through and ends as an unknown key.
    if (key.substr(0, client::kKeyBindingPrefix.size()) == client::kKeyBindingPrefix)
        for (const client::KeyAction& a : client::key_actions())
            if (key.substr(client::kKeyBindingPrefix.size()) == a.id) {
                // All actions share one binding rule, so its type and bounds hold whichever action
                // matched.
                const client::SettingRule& r = client::key_binding_rule();
                return KeyRule{r.type, r.lo, r.hi, r.what};
            }
    // The window's ad back-end (platform/ads/AdBackend.h) and the page "Rate us" opens.
    if (key == "ads")
        return KeyRule{PrefType::String, 0, 0, "the ad back-end", {"none", "simulated"}};
    // The window's first-run controls card has been seen (client/ControlsHint.h).
    if (key == "controls_hint_seen") return KeyRule{PrefType::Int, 0, 1, "a flag"};
    if (key == "rate_page") return KeyRule{PrefType::String, 0, 0, "the page Rate us opens"};
    if (key == keys::selected_unicorn)
        return KeyRule{PrefType::Int, 0, kIntMax, "a character's index"};
    // "unlock3": the owned flag of a character.
    if (key.substr(0, 6) == "unlock" && all_digits(key.substr(6)) && key.size() <= 12 &&
        (key.size() == 7 || key[6] != '0'))
        return KeyRule{PrefType::Int, 0, 1, "a flag"};
    // No rule means prefs_set_command refuses the key unless the caller passed new_key.
    return std::nullopt;
}

// Stream formatting drops trailing zeros, so a bound of 200.0 reads "200" in a message where
// std::to_string would give "200.000000".
std::string number(double d) {
    std::ostringstream s;
    s << d;
    return s.str();
}

}  // namespace

int prefs_list_command(const fs::path& data_dir, std::ostream& out, std::ostream& err) {
    std::unique_ptr<Prefs> prefs;
    if (!open_existing(data_dir, prefs, err)) return 2;
    // A folder without a store lists nothing and still succeeds; only a store that cannot be read
    // gives 2.
    if (!prefs) return 0;
    // One line per key: name, type and value, separated by tabs. The value is JSON, which escapes
    // line breaks inside a string, so a value cannot spill onto a second line.
    for (const auto& [key, v] : prefs->all())
        out << printable(key) << "\t" << to_string(v.type) << "\t" << pref_to_json(v).dump()
            << "\n";
    return 0;
}

int prefs_get_command(const fs::path& data_dir, const std::string& key, std::ostream& out,
                      std::ostream& err) {
    std::unique_ptr<Prefs> prefs;
    if (!open_existing(data_dir, prefs, err)) return 2;
    // A missing store and a missing key get the same answer, exit status 1, so a script can tell
    // "not set" from an unreadable store (2).
    const auto v = prefs ? prefs->get(key) : std::nullopt;
    if (!v) {
        err << printable((data_dir / Prefs::kFileName).string()) << ": no key '" << printable(key)
            << "'\n";
        return 1;
    }
    // The value is printed as JSON, so a string comes out in quotes.
    out << pref_to_json(*v).dump() << "\n";
    return 0;
}

// Every check on the arguments runs before the store is opened for writing, so a refused key or
// value returns 2 without touching the data folder. Keep new checks above Prefs::open.
int prefs_set_command(const fs::path& data_dir, const std::string& key, const std::string& value,
                      const PrefsSetOptions& options, std::ostream& /*out*/, std::ostream& err) {
    if (key.empty()) {
        err << "skykin prefs set: KEY: must not be empty\n";
        return 2;
    }
    // Every reader (list, export, the game's JSON output) needs text; refuse what is not.
    for (const auto& [what, text] : {std::pair{"KEY", &key}, std::pair{"VALUE", &value}})
        if (!valid_utf8(*text)) {
            err << "skykin prefs set: " << what << " '" << printable(*text)
                << "': not valid UTF-8\n";
            return 2;
        }
    // With force there is no rule, so each check below that starts with `rule` is skipped. new_key
    // does not do this: a key the game knows keeps its type and range checks even with it.
    const std::optional<KeyRule> rule = options.force ? std::nullopt : game_key(key);
    if (!rule && !options.force && !options.new_key) {
        err << "skykin prefs set: KEY '" << printable(key)
            << "': not a key of the game (--new writes a new key, --force anything)\n";
        return 2;
    }
    // For a known key, --type may only repeat the key's own type. A misspelt type is caught here
    // too; for other keys it reaches the last branch of the type switch below.
    if (rule && options.type && *options.type != to_string(rule->type)) {
        err << "skykin prefs set: --type " << printable(*options.type) << ": " << printable(key)
            << " is " << to_string(rule->type) << " (" << rule->what << ")\n";
        return 2;
    }
    // The rule's type wins, then --type, then the look of the text. For a new key "130" is an int,
    // "130.0" and "1e3" are floats, and "+5" or empty text is a string. For a key whose rule says
    // float, "130" is parsed as a float.
    const std::string kind = rule                 ? to_string(rule->type)
                             : options.type       ? *options.type
                             : looks_int(value)   ? "int"
                             : looks_float(value) ? "float"
                                                  : "string";
    PrefValue v;
    if (kind == "int") {
        // An inferred int that does not fit is an error and does not fall back to another type:
        // 3000000000 for a new key is refused unless --type float or string is given.
        const auto i = parse_int(value);
        if (!i) {
            err << "skykin prefs set: VALUE '" << printable(value) << "': not an int (32 bits)"
                << (rule ? std::string(", which ") + printable(key) + " is" : std::string())
                << "\n";
            return 2;
        }
        v = PrefValue::of_int(*i);
    } else if (kind == "float") {
        const auto f = parse_float(value);
        if (!f) {
            err << "skykin prefs set: VALUE '" << printable(value) << "': not a finite float"
                << (rule ? std::string(", which ") + printable(key) + " is" : std::string())
                << "\n";
            return 2;
        }
        v = PrefValue::of_float(*f);
    } else if (kind == "string") {
        v = PrefValue::of_string(value);
    } else {
        err << "skykin prefs set: --type '" << printable(kind)
            << "': expected int, float or string\n";
        return 2;
    }
    // The raw text is compared exactly, case included: for "ads", "None" is refused and the
    // message lists "none, simulated".
    if (rule && !rule->choices.empty() &&
        std::find(rule->choices.begin(), rule->choices.end(), value) == rule->choices.end()) {
        std::string list;
        for (std::string_view c : rule->choices)
            list += (list.empty() ? "" : ", ") + std::string(c);
        err << "skykin prefs set: VALUE '" << printable(value) << "': " << printable(key) << " ("
            << rule->what << ") is one of " << list << "\n";
        return 2;
    }
    // Length limits apply only when hi is above 0; the player's name has 0 and 0, so it takes any
    // length.
    if (rule && rule->type == PrefType::String && rule->hi > 0 &&
        !(static_cast<double>(value.size()) >= rule->lo &&
          static_cast<double>(value.size()) <= rule->hi)) {
        err << "skykin prefs set: VALUE '" << printable(value) << "': " << printable(key) << " ("
            << rule->what << ") must be " << number(rule->lo) << " to " << number(rule->hi)
            << " characters long\n";
        return 2;
    }
    if (rule && rule->type != PrefType::String) {
        // A double holds each 32-bit int and each float exactly, so one comparison serves both
        // types. For the saved level, 10 passes and 11 is refused with "must be 0 to 10"; for
        // coins, whose hi is the largest int, -1 gets "at least 0".
        const double d =
            v.type == PrefType::Int ? static_cast<double>(v.i) : static_cast<double>(v.f);
        if (!(d >= rule->lo && d <= rule->hi)) {
            err << "skykin prefs set: VALUE " << printable(value) << ": " << printable(key) << " ("
                << rule->what << ") must be "
                << (rule->hi >= std::numeric_limits<std::int32_t>::max()
                        ? "at least " + number(rule->lo)
                        : number(rule->lo) + " to " + number(rule->hi))
                << "\n";
            return 2;
        }
    }
    std::unique_ptr<Prefs> prefs;
    try {
        prefs = Prefs::open(data_dir);
    } catch (const PrefsError& e) {
        err << e.what() << "\n";
        return 2;
    }
    // A change of type is only a warning, and the new value still replaces the old one. Storing
    // "5.0" under a new key that held the int 5 reports int, now float.
    if (const auto old = prefs->get(key); old && old->type != v.type)
        err << "warning: " << printable(key) << " was stored as " << to_string(old->type)
            << ", now " << to_string(v.type) << "\n";
    prefs->set(key, v);
    // Status 1 and not 2: the arguments were good but the write did not succeed.
    if (!prefs->commit()) return 1;  // Prefs has said why, once
    return 0;
}

int prefs_export_command(const fs::path& data_dir, std::ostream& out, std::ostream& err) {
    std::unique_ptr<Prefs> prefs;
    if (!open_existing(data_dir, prefs, err)) return 2;
    // The block starts as an object, so a missing or empty store exports {} and the output is
    // valid JSON either way.
    Json block = Json::object();
    if (prefs)
        for (const auto& [key, v] : prefs->all()) block[key] = pref_to_json(v);
    out << block.dump(2) << "\n";
    return 0;
}

}  // namespace sk
