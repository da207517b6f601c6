/*
 * Loads damage-number styles from scene JSON and keeps the texts now floating on screen. Both ways
 * of adding a text end in show, which copies the chosen look into a new entry and stores it in the
 * live list and the history. Height and opacity are not stored: they are worked out on request
 * from the world clock and the entry's start time. The late step therefore only has to drop
 * entries that have run out.
 */
#include "platform/ui/DamageNumbers.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"

namespace sk {

namespace {
float positive_number(const Json& v, const char* what) {
    if (!v.is_number())
        throw LoadError(std::string("a style's ") + what + " must be a number, got " +
                        json_kind(v));
    const float f = json_float(v);
    // A NaN would pass the comparison with 0, hence the separate finite test. Zero must be refused
    // because alpha_now divides by the lifetime.
    if (!std::isfinite(f) || f <= 0.0f)
        throw LoadError(std::string("a style's ") + what + " must be above 0");
    return f;
}

// A static, so the pointer show takes to it stays valid; all but the key comes from the struct's
// member defaults.
const DamageNumberStyle& builtin_default() {
    static const DamageNumberStyle s{"default"};
    return s;
}
}  // namespace

void FieldTraits<DamageNumberStyle>::load(const Json& j, DamageNumberStyle& out,
                                          const RefResolver&) {
    if (!j.is_object())
        throw LoadError(std::string(R"(expected {"key": ..., "lifetime": seconds, ...}, got )") +
                        json_kind(j));
    // Filled locally and moved out only at the end, so a throw part way leaves `out` untouched.
    DamageNumberStyle s;
    bool has_key = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (!k.empty() && (k[0] == '_' || k[0] == '$')) continue;  // comments
        if (k == "key") {
            if (!v.is_string() || v.get<std::string>().empty())
                throw LoadError("a style's key must be a non-empty string");
            s.key = v.get<std::string>();
            has_key = true;
        } else if (k == "lifetime") {
            s.lifetime = positive_number(v, "lifetime");
        } else if (k == "size") {
            s.size = positive_number(v, "size");
        } else if (k == "rise") {
            // Unlike lifetime and size, rise may be zero or negative; a negative one makes the
            // text sink.
            FieldTraits<float>::load(v, s.rise, RefResolver::none());
            if (!std::isfinite(s.rise)) throw LoadError("a style's rise must be a finite number");
        } else if (k == "color") {
            FieldTraits<Vec4>::load(v, s.color, RefResolver::none());
        } else {
            throw LoadError("unknown key '" + k +
                            "' in a damage-number style (key, lifetime, rise, color, size)");
        }
    }
    if (!has_key) throw LoadError("a damage-number style needs a \"key\"");
    out = std::move(s);
}

PathValue FieldTraits<DamageNumberStyle>::read(const DamageNumberStyle& s) {
    return PathValue::of(Json{{"key", s.key},
                              {"lifetime", float_json(s.lifetime)},
                              {"rise", float_json(s.rise)},
                              {"color", FieldTraits<Vec4>::read(s.color).plain},
                              {"size", float_json(s.size)}});
}

void DamageNumbers::add(std::string_view text, ObjRef anchor, std::string_view style) {
    GameObject* obj = anchor.get();
    if (!obj) return;
    // Position and id are copied now, so the entry neither follows the object nor needs it to stay
    // alive.
    show(text, obj->transform().position(), obj->id(), style);
}

void DamageNumbers::add_at(std::string_view text, const Vec3& position, std::string_view style) {
    show(text, position, std::string(), style);
}

void DamageNumbers::show(std::string_view text, const Vec3& position, std::string anchor,
                         std::string_view style) {
    const DamageNumberStyle* look = nullptr;
    // The loop does not stop at a match, so with duplicate keys the last one listed wins.
    for (const auto& s : styles)
        if (s.key == style) look = &s;
    if (!look)
        for (const auto& s : styles)
            if (s.key == "default") look = &s;
    if (!look) look = &builtin_default();

    DamageNumber d;
    d.text = std::string(text);
    d.style = std::string(style);
    d.anchor = std::move(anchor);
    d.position = position;
    d.frame = world().clock().frame_count();
    d.shown_at = world().clock().time();
    d.lifetime = look->lifetime;
    d.rise = look->rise;
    d.color = look->color;
    d.size = look->size;

    // Finished entries go before the cap is checked, so they cannot push out one that is still
    // showing.
    expire();
    if (live_.size() >= kMaxLive) live_.pop_front();
    // Copied here and moved into the history below; the move has to come last.
    live_.push_back(d);
    if (history_.size() >= kHistory) history_.pop_front();
    history_.push_back(std::move(d));
    ++total_;
}

float DamageNumbers::age(const DamageNumber& d) const {
    return static_cast<float>(world().clock().time() - d.shown_at);
}

Vec3 DamageNumbers::position_now(const DamageNumber& d) const {
    return d.position + Vec3(0.0f, d.rise * age(d), 0.0f);
}

float DamageNumbers::alpha_now(const DamageNumber& d) const {
    // With a lifetime of 2 s, an entry aged 0.5 s gives 1 - 0.25 = 0.75.
    return 1.0f - clamp01(age(d) / d.lifetime);
}

// An entry goes once its age equals its lifetime, which is when alpha_now reaches 0.
void DamageNumbers::expire() {
    // Not only from the front: styles may differ in lifetime.
    std::erase_if(live_, [this](const DamageNumber& d) { return age(d) >= d.lifetime; });
}

void DamageNumbers::late_update() { expire(); }

void DamageNumbers::describe(TypeBuilder<DamageNumbers>& t) {
    t.field("styles", &DamageNumbers::styles);
    t.op("Add", &DamageNumbers::add_op);
    t.op("AddAt", &DamageNumbers::add_at_op);
}

}  // namespace sk
