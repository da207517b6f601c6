#pragma once
// A sound as data: a name (the window generates or loads the sound by that name) and its length
// in seconds (how long a one-shot object must live). In a scene file a clip field takes
// {"name": "click", "length": 0.12}, or just "click" for a clip whose length does not matter
// (0 s); null leaves it empty, and an empty clip plays nothing.
#include <string>

#include "platform/core/FieldTraits.h"

namespace sk {

struct AudioClip {
    std::string name;
    float length = 0.0f;

    bool empty() const { return name.empty(); }
    explicit operator bool() const { return !name.empty(); }
    bool operator==(const AudioClip&) const = default;
};

template <>
struct FieldTraits<AudioClip> {
    static std::string type_name() { return "audio_clip"; }
    static std::string target() { return ""; }
    static void load(const Json& j, AudioClip& out, const RefResolver&);
    static PathValue read(const AudioClip& c);
};

}  // namespace sk
