/*
 * Moves the player's settings between the preference store and a Settings value. On loading, each
 * key is looked up in the rule table and passed through checked(), which yields either a usable
 * value or nothing, and the small getters then fill in the default. Saving writes the same keys
 * and the same words back, so a word changed on one side must change on the other and in the
 * table. Key bindings follow the same path with one shared rule and a key built from the action's
 * id.
 */
#include "client/Settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <ostream>

#include "client/KeyActions.h"
#include "client/SettingRules.h"
#include "platform/prefs/Prefs.h"

namespace sk::client {

namespace {

// The reference stays valid for the whole run, since both the table and the fallback are static. A
// key that is not in the table gets the fallback rule: type Int, range 0 to 0.
const SettingRule& rule(std::string_view key) {
    for (const SettingRule& r : setting_rules())
        if (r.key == key) return r;
    static const SettingRule none;
    return none;
}

std::string type_name(PrefType t) { return to_string(t); }

// The stored value of a rule's key when it is usable; else nothing, with one warning if a value
// was there at all.
std::optional<PrefValue> checked(const Prefs& prefs, std::string_view key, const SettingRule& r,
                                 std::ostream& warn) {
    // A missing key is normal, as on a first run, and gives no warning. The type is compared first
    // because the later checks read the field that belongs to the rule's type.
    std::optional<PrefValue> v = prefs.get(key);
    if (!v) return std::nullopt;
    std::string why;
    if (v->type != r.type) {
        why = "stored as " + type_name(v->type) + ", expected " + type_name(r.type);
    } else if (r.type == PrefType::String) {
        // A list of choices is matched exactly, case included. The length check applies only when
        // hi is above 0, so for a key binding (1 to 32) an empty name is refused.
        if (!r.choices.empty() &&
            std::find(r.choices.begin(), r.choices.end(), v->s) == r.choices.end())
            why = "'" + v->s + "' is not one of its values";
        else if (r.hi > 0 && (static_cast<double>(v->s.size()) < r.lo ||
                              static_cast<double>(v->s.size()) > r.hi))
            why = "not a usable length";
    } else {
        const double d =
            v->type == PrefType::Int ? static_cast<double>(v->i) : static_cast<double>(v->f);
        // Written as a negated "inside" test so that a NaN, for which both comparisons are false,
        // is refused as well.
        if (!(d >= r.lo && d <= r.hi)) why = "out of its range";
    }
    if (why.empty()) return v;
    warn << "settings: " << Prefs::kFileName << ": " << key << ": " << why
         << "; using the default\n";
    return std::nullopt;
}

// Reads the float field without looking at the type, so the key's rule must be of type Float;
// checked() has then made sure the stored value is too.
float get_float(const Prefs& p, std::string_view key, float def, std::ostream& warn) {
    const auto v = checked(p, key, rule(key), warn);
    return v ? v->f : def;
}

bool get_flag(const Prefs& p, std::string_view key, bool def, std::ostream& warn) {
    const auto v = checked(p, key, rule(key), warn);
    return v ? v->i != 0 : def;
}

// A string choice as the index of `on`: true when the stored choice is `on`.
std::string get_choice(const Prefs& p, std::string_view key, std::ostream& warn) {
    // Gives the stored word, or the table's default when there is none or it is refused. The
    // default for a choice thus lives in the rule, while floats and flags take theirs from the
    // caller.
    const SettingRule& r = rule(key);
    const auto v = checked(p, key, r, warn);
    return v ? v->s : std::string(r.def);
}

// Both numbers must use up their whole part: "1280x720" gives 1280 and 720, while "1280x720p" and
// "1280" give false. On false, w or h may already have been written.
bool parse_size(std::string_view s, int& w, int& h) {
    const auto x = s.find('x');
    if (x == std::string_view::npos) return false;
    const auto a = std::from_chars(s.data(), s.data() + x, w);
    const auto b = std::from_chars(s.data() + x + 1, s.data() + s.size(), h);
    return a.ec == std::errc() && b.ec == std::errc() && a.ptr == s.data() + x &&
           b.ptr == s.data() + s.size();
}

}  // namespace

// Starts from the struct's own defaults and passes them to the getters as fallbacks. One bad value
// costs only its own setting; the rest still load.
Settings Settings::load(const Prefs& prefs, std::ostream& warn) {
    Settings s;
    s.music = get_float(prefs, "music", s.music, warn);
    s.sound = get_float(prefs, "sound", s.sound, warn);
    s.fullscreen = get_flag(prefs, "fullscreen", s.fullscreen, warn);
    parse_size(get_choice(prefs, "window_size", warn), s.window_w, s.window_h);
    s.quality = get_choice(prefs, "quality", warn);
    s.mouse_sensitivity = get_float(prefs, "mouse_sensitivity", s.mouse_sensitivity, warn);
    s.invert_y = get_flag(prefs, "invert_y", s.invert_y, warn);
    // Two-way choices are compared with the word that is not the default, so the default word
    // gives false, matching the member's initial value.
    s.southpaw = get_choice(prefs, "pad_sticks", warn) == "southpaw";
    s.pad_swapped = get_choice(prefs, "pad_buttons", warn) == "swapped";
    const std::string text = get_choice(prefs, "text_size", warn);
    s.text_size = text == "small"   ? TextSize::Small
                  : text == "large" ? TextSize::Large
                                    : TextSize::Normal;
    s.bar_patterns = get_choice(prefs, "bar_style", warn) == "patterns";
    s.run_toggle = get_choice(prefs, "run_mode", warn) == "toggle";
    s.fly_hold = get_choice(prefs, "fly_mode", warn) == "hold";
    s.camera_shake = get_flag(prefs, "camera_shake", s.camera_shake, warn);
    const auto& actions = key_actions();
    // The index i ties an action in key_actions() to its binding in `keys`, here and in save(). A
    // binding that is missing or refused keeps what KeyBindings started with.
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::string key = std::string(kKeyBindingPrefix) + std::string(actions[i].id);
        if (const auto v = checked(prefs, key, key_binding_rule(), warn)) s.keys.set(i, v->s);
    }
    return s;
}

void Settings::save(Prefs& prefs) const {
    prefs.set_float("music", music);
    prefs.set_float("sound", sound);
    prefs.set_int("fullscreen", fullscreen ? 1 : 0);
    // A size from the command line that is not one of the choices is that run's only.
    const auto& sizes = window_sizes();
    // At 1000x700, for example, nothing is written and the size stored earlier stays.
    if (std::find(sizes.begin(), sizes.end(), window_size()) != sizes.end())
        prefs.set_string("window_size", window_size());
    // An empty quality is not among the rule's choices, so storing it would bring a warning at the
    // next load.
    if (!quality.empty()) prefs.set_string("quality", quality);
    prefs.set_float("mouse_sensitivity", mouse_sensitivity);
    prefs.set_int("invert_y", invert_y ? 1 : 0);
    prefs.set_string("pad_sticks", southpaw ? "southpaw" : "standard");
    prefs.set_string("pad_buttons", pad_swapped ? "swapped" : "standard");
    prefs.set_string("text_size", text_size == TextSize::Small   ? "small"
                                  : text_size == TextSize::Large ? "large"
                                                                 : "normal");
    prefs.set_string("bar_style", bar_patterns ? "patterns" : "colour");
    prefs.set_string("run_mode", run_toggle ? "toggle" : "hold");
    prefs.set_string("fly_mode", fly_hold ? "hold" : "toggle");
    prefs.set_int("camera_shake", camera_shake ? 1 : 0);
    const auto& actions = key_actions();
    for (std::size_t i = 0; i < actions.size(); ++i)
        prefs.set_string(std::string(kKeyBindingPrefix) + std::string(actions[i].id), keys.key(i));
}

float Settings::text_scale() const {
    switch (text_size) {
        case TextSize::Small:
            return 0.85f;
        case TextSize::Large:
            return 1.25f;
        default:
            return 1.0f;
    }
}

// Must keep the exact form of the table's choices, because save() looks the result up among them
// and load() parses it back.
std::string Settings::window_size() const {
    return std::to_string(window_w) + "x" + std::to_string(window_h);
}

// Hands out the table's own list, so the sizes offered are the same ones that load() accepts.
const std::vector<std::string_view>& Settings::window_sizes() {
    return rule("window_size").choices;
}

}  // namespace sk::client
