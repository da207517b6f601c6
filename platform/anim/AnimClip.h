#pragma once
// A clip field of a game component (`runanimation`, `attackanimation` ...): the name of a clip
// that some ClipPlayer holds. In a scene file it is a string. The loader cannot check the name
// against a player, because the field does not say which player the component will hand it to;
// a ClipPlayer treats an unknown name as a clip that plays nothing and lasts 0 s.
#include <string>
#include <string_view>

#include "platform/core/FieldTraits.h"

namespace sk {

struct AnimClip {
    std::string name;

    bool empty() const { return name.empty(); }
    // So a clip field goes straight into the player: `anim->cross_fade(runanimation, 0.5f)`.
    operator std::string_view() const { return name; }  // NOLINT(google-explicit-constructor)
    bool operator==(const AnimClip&) const = default;
};

template <>
struct FieldTraits<AnimClip> {
    static std::string type_name() { return "anim_clip"; }
    static std::string target() { return ""; }
    static void load(const Json& j, AnimClip& out, const RefResolver&) {
        if (j.is_null()) {
            out.name.clear();
            return;
        }
        if (!j.is_string())
            throw LoadError(std::string("expected a clip name, got ") + json_kind(j));
        out.name = j.get<std::string>();
    }
    static PathValue read(const AnimClip& v) {
        return v.empty() ? PathValue{} : PathValue::of(v.name);
    }
};

}  // namespace sk
