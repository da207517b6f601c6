#pragma once
// The floating damage-number display. One operation: add a text at an anchor (an object, whose
// world position is taken at that moment, or a world position) under a style key. Each entry
// rises and fades over its style's lifetime on the scaled clock, then goes; the window draws
// the live ones as billboards. Every entry shown is also kept in a bounded history, with a total
// count, so tests and scenarios can tell what the player saw.
//
//     {"type": "DamageNumbers",
//      "styles": [{"key": "default", "lifetime": 1.2, "rise": 1.5, "color": [1, 0.3, 0.2], "size":
//      0.6}]}
//
// A style key the display does not list uses "default" (built in, 1 s, rising 1 m/s, white,
// if the scene lists none); the entry keeps the key it was given.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {

struct DamageNumberStyle {
    std::string key;
    float lifetime = 1.0f;  // seconds
    float rise = 1.0f;      // metres per second, upward
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float size = 1.0f;  // text height in metres
};

template <>
struct FieldTraits<DamageNumberStyle> {
    static std::string type_name() { return "damage_number_style"; }
    static std::string target() { return ""; }
    static void load(const Json& j, DamageNumberStyle& out, const RefResolver&);
    static PathValue read(const DamageNumberStyle& s);
};

// One number as it was shown, with the look its style gave it.
struct DamageNumber {
    std::string text;
    std::string style;
    std::string anchor;   // the anchor object's id ("" for a position, or an object made in code)
    Vec3 position{0.0f};  // where it appeared
    std::uint64_t frame = 0;
    double shown_at = 0.0;  // scaled time
    float lifetime = 1.0f;
    float rise = 1.0f;
    Vec4 color{1.0f};
    float size = 1.0f;
};

class DamageNumbers final : public Component {
public:
    static constexpr std::size_t kHistory = 64;
    // Beyond this many live entries the oldest goes first (a display nobody advances, or a storm).
    static constexpr std::size_t kMaxLive = 256;

    std::vector<DamageNumberStyle> styles;

    // An anchor that is empty or gone shows nothing.
    void add(std::string_view text, ObjRef anchor, std::string_view style = "default");
    void add_at(std::string_view text, const Vec3& position, std::string_view style = "default");

    const std::deque<DamageNumber>& live() const { return live_; }
    const std::deque<DamageNumber>& history() const { return history_; }
    std::uint64_t total() const { return total_; }
    // For the window: where a live entry is now, and its opacity (1 when shown, 0 at the end).
    Vec3 position_now(const DamageNumber& d) const;
    float alpha_now(const DamageNumber& d) const;

    // Billboards age in the late step: entries whose lifetime has passed go.
    void late_update() override;
    static void describe(TypeBuilder<DamageNumbers>& t);

private:
    float age(const DamageNumber& d) const;
    void expire();
    void add_op(std::string text, ObjRef anchor, std::string style) { add(text, anchor, style); }
    void add_at_op(std::string text, Vec3 position, std::string style) {
        add_at(text, position, style);
    }
    void show(std::string_view text, const Vec3& position, std::string anchor,
              std::string_view style);

    std::deque<DamageNumber> live_;
    std::deque<DamageNumber> history_;
    std::uint64_t total_ = 0;
};

}  // namespace sk
