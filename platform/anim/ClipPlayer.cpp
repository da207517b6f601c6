/*
 * Loads a player's clips from scene JSON and runs their playback. Starting and ending a clip goes
 * through begin and halt, which keep the playing flag, the count and the bit mask in step;
 * load_clips resets all three with the set. Play and cross-fade choose weights, targets and rates,
 * then advance moves time and weight each frame and halts clips that end or fade to nothing. The
 * mask and the remembered lookup address states by index, so the set may grow but must not be
 * reordered while clips play.
 */
#include "platform/anim/ClipPlayer.h"

#include <cmath>

#include "platform/core/Prefetch.h"
#include "platform/core/detail/MemoryHint.h"

namespace sk {

// Fills a local ClipDef and hands it over at the end, so a throw part-way leaves `out` as it was.
// Flags track the required keys because a length of 0 is valid and cannot stand for a missing one.
void FieldTraits<ClipDef>::load(const Json& j, ClipDef& out, const RefResolver&) {
    if (!j.is_object())
        throw LoadError(std::string(R"(expected {"name": ..., "length": seconds}, got )") +
                        json_kind(j));
    ClipDef d;
    bool has_name = false, has_length = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        // Skipped ahead of the key tests: "_note" passes, while "note" ends as an unknown key.
        if (!k.empty() && (k[0] == '_' || k[0] == '$')) continue;  // comments
        if (k == "name") {
            if (!v.is_string() || v.get<std::string>().empty())
                throw LoadError("a clip's name must be a non-empty string");
            d.name = v.get<std::string>();
            has_name = true;
        } else if (k == "length") {
            if (!v.is_number())
                throw LoadError(std::string("a clip's length must be a number, got ") +
                                json_kind(v));
            d.length = json_float(v);
            // NaN is not less than 0, so the finite test is what rejects it.
            if (!std::isfinite(d.length) || d.length < 0.0f)
                throw LoadError("a clip's length must be 0 or more seconds");
            has_length = true;
        } else if (k == "loop") {
            if (!v.is_boolean())
                throw LoadError(std::string("a clip's loop must be a bool, got ") + json_kind(v));
            d.loop = v.get<bool>();
        } else if (k == "layer") {
            FieldTraits<int>::load(v, d.layer, RefResolver::none());
        } else {
            throw LoadError("unknown key '" + k + "' in a clip (name, length, loop, layer)");
        }
    }
    if (!has_name) throw LoadError("a clip needs a \"name\"");
    if (!has_length) throw LoadError("clip '" + d.name + "' needs a \"length\" in seconds");
    out = std::move(d);
}

PathValue FieldTraits<ClipDef>::read(const ClipDef& d) {
    return PathValue::of(Json{
        {"name", d.name}, {"length", float_json(d.length)}, {"loop", d.loop}, {"layer", d.layer}});
}

ClipState* ClipPlayer::find(std::string_view name) { return const_cast<ClipState*>(state(name)); }

const ClipState* ClipPlayer::state(std::string_view name) const {
    // Bounds and name are both checked, so an index left over from another lookup can only cost a
    // full search, not return the wrong clip. A failed search leaves the remembered index alone.
    if (last_found_ < states_.size() && states_[last_found_].name == name)
        return &states_[last_found_];
    for (std::size_t i = 0; i < states_.size(); ++i)
        if (states_[i].name == name) {
            last_found_ = i;
            return &states_[i];
        }
    return nullptr;
}

template <class F>
void ClipPlayer::each_playing(F&& f) {
    // Indices past the mask share its last bit: those are all looked at while it is set.
    std::uint32_t mask = playing_mask_;
    // The loop eats a copy of the mask, so the callback may halt the state it is given. Each round
    // takes the lowest set bit and clears it: with states 1 and 2 playing, 0b110 gives 1, then
    // 0b100 gives 2. The loop test also keeps __builtin_ctz from seeing 0, for which its result is
    // undefined.
    while (mask) {
        const auto i = static_cast<std::size_t>(__builtin_ctz(mask));
        mask &= mask - 1;
        if (i < kMaskStates) {
            if (states_[i].playing) f(states_[i]);
            continue;
        }
        for (std::size_t k = kMaskStates; k < states_.size(); ++k)
            if (states_[k].playing) f(states_[k]);
    }
}

bool ClipPlayer::add_clip(const ClipDef& def) {
    if (def.name.empty() || find(def.name)) return false;
    ClipState s;
    s.name = def.name;
    s.length = def.length;
    s.loop = def.loop;
    s.layer = def.layer;
    // Growing the vector may move the states, so a pointer from state() must not be kept across an
    // add. Indices stay the same, and the mask bits with them.
    states_.push_back(std::move(s));
    return true;
}

std::vector<ClipDef> ClipPlayer::clip_defs() const {
    std::vector<ClipDef> out;
    out.reserve(states_.size());
    // Only the settings are copied; time, weight and playing are left out, so loading this list
    // again gives stopped clips.
    for (const auto& s : states_) out.push_back({s.name, s.length, s.loop, s.layer});
    return out;
}

void ClipPlayer::load_clips(std::vector<ClipDef> defs) {
    states_.clear();
    playing_ = 0;
    playing_mask_ = 0;
    last_found_ = 0;
    for (std::size_t i = 0; i < defs.size(); ++i)
        if (!add_clip(defs[i]))
            throw LoadError("[" + std::to_string(i) + "]: clip '" + defs[i].name +
                            "' is listed twice");
}

void ClipPlayer::begin(ClipState& s) {
    // A clip already playing keeps its time and weight; this is why play and cross_fade do not
    // restart it. The test also keeps the count from rising twice for one clip.
    if (s.playing) return;
    s.playing = true;
    s.time = 0.0f;
    s.weight = 0.0f;
    ++playing_;
    // The index comes from the address, so `s` must be an element of states_ and not a copy.
    playing_mask_ |= bit(static_cast<std::size_t>(&s - states_.data()));
}

void ClipPlayer::halt(ClipState& s) {
    if (!s.playing) return;
    // Cleared before the shared-bit search below, which would otherwise find this very state still
    // playing. With states 31 and 40 playing, halting 31 keeps the bit for 40; halting 40 as well
    // clears it.
    s.playing = false;
    s.time = 0.0f;
    s.weight = 0.0f;
    s.target_weight = 0.0f;
    --playing_;
    const auto i = static_cast<std::size_t>(&s - states_.data());
    // The mask's last bit stands for every state from there on: it stays while one plays.
    if (i < kMaskStates || std::none_of(states_.begin() + kMaskStates, states_.end(),
                                        [](const ClipState& o) { return o.playing; }))
        playing_mask_ &= ~bit(i);
}

void ClipPlayer::play(std::string_view name) {
    ClipState* target = find(name);
    if (!target) return;
    for (auto& s : states_)
        if (&s != target) halt(s);
    begin(*target);
    // Must follow begin, which sets the weight of a newly started clip to 0. With weight and
    // target equal, advance ignores any fade_rate left from an earlier fade.
    target->weight = target->target_weight = 1.0f;
}

void ClipPlayer::cross_fade(std::string_view name, float seconds) {
    ClipState* target = find(name);
    if (!target) return;
    // Written as "not more than 0" so a NaN fade switches at once too.
    if (!(seconds > 0.0f)) {
        play(name);
        return;
    }
    // The rate is for a full 0 to 1 change: 0.25 s gives 4 per second, or 0.2 in a 0.05 s frame. A
    // clip at weight 0.5 therefore gets to 0 in half the fade time.
    const float rate = 1.0f / seconds;
    each_playing([&](ClipState& s) {
        if (&s == target) return;
        s.target_weight = 0.0f;
        s.fade_rate = rate;
    });
    // Called after the others are sent toward 0. A target caught fading out keeps its time and
    // weight and turns back up from there.
    begin(*target);
    target->target_weight = 1.0f;
    target->fade_rate = rate;
}

void ClipPlayer::stop() {
    for (auto& s : states_) halt(s);
}

void ClipPlayer::stop(std::string_view name) {
    if (ClipState* s = find(name)) halt(*s);
}

bool ClipPlayer::is_playing(std::string_view name) const {
    const ClipState* s = state(name);
    return s && s->playing;
}

void ClipPlayer::set_layer(std::string_view name, int layer) {
    if (ClipState* s = find(name)) s->layer = layer;
}

void ClipPlayer::set_looping(std::string_view name, bool loop) {
    if (ClipState* s = find(name)) s->loop = loop;
}

float ClipPlayer::length(std::string_view name) const {
    const ClipState* s = state(name);
    return s ? s->length : 0.0f;
}

float ClipPlayer::time(std::string_view name) const {
    const ClipState* s = state(name);
    return s ? s->time : 0.0f;
}

float ClipPlayer::normalized_time(std::string_view name) const {
    const ClipState* s = state(name);
    return s ? s->normalized_time() : 0.0f;
}

float ClipPlayer::weight(std::string_view name) const {
    const ClipState* s = state(name);
    return s ? s->weight : 0.0f;
}

void ClipPlayer::awake() { detail::MemoryHint::set(*this, &ClipPlayer::warm); }

void ClipPlayer::warm(const Component& c, int stage) {
    const auto& p = static_cast<const ClipPlayer&>(c);
    if (stage == 2) prefetch(p.states_.data(), p.states_.size() * sizeof(ClipState));
}

void ClipPlayer::advance(float dt) {
    if (!(dt > 0.0f) || playing_ == 0) return;
    each_playing([&](ClipState& s) {
        s.time += dt;
        // A clip that does not loop halts on the frame its time reaches the length, whatever its
        // fade, and then reads time 0 and weight 0.
        if (s.time >= s.length) {
            if (!s.loop) {
                halt(s);
                return;
            }
            // Kept within one loop so a clip that loops for hours keeps its precision.
            s.time = s.length > 0.0f ? std::fmod(s.time, s.length) : 0.0f;
        }
        if (s.weight < s.target_weight) {
            // fmin and fmax stop exactly on the target, so a large step neither overshoots nor
            // swings back on the next frame.
            s.weight = std::fmin(s.weight + s.fade_rate * dt, s.target_weight);
        } else if (s.weight > s.target_weight) {
            s.weight = std::fmax(s.weight - s.fade_rate * dt, s.target_weight);
        }
        // Both tests are needed: a clip just started by cross_fade may still have weight 0, but
        // its target of 1 keeps it alive.
        if (s.target_weight <= 0.0f && s.weight <= 0.0f) halt(s);
    });
}

void ClipPlayer::describe(TypeBuilder<ClipPlayer>& t) {
    t.property("clips", &ClipPlayer::clip_defs, &ClipPlayer::load_clips);
    t.op("Play", &ClipPlayer::play_op);
    t.op("CrossFade", &ClipPlayer::cross_fade_op);
    t.op("Stop", &ClipPlayer::stop_op);
}

}  // namespace sk
