/*
 * Turns a scene value into a sound and back. Null, a bare name and an object are accepted, other
 * kinds are load errors, and a sound with a name is read back in the object form whichever way it
 * was written.
 */
#include "platform/audio/AudioClip.h"

#include <cmath>

namespace sk {

void FieldTraits<AudioClip>::load(const Json& j, AudioClip& out, const RefResolver&) {
    if (j.is_null()) {
        out = {};
        return;
    }
    if (j.is_string()) {
        out = {j.get<std::string>(), 0.0f};
        return;
    }
    if (!j.is_object())
        throw LoadError(
            std::string(R"(expected a clip name or {"name": ..., "length": seconds}, got )") +
            json_kind(j));
    AudioClip c;
    // The name must be present but may be "", which loads as an empty clip; the length may be left
    // out and stays 0.
    bool has_name = false;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& k = it.key();
        const Json& v = it.value();
        if (!k.empty() && (k[0] == '_' || k[0] == '$')) continue;  // comments
        if (k == "name") {
            if (!v.is_string())
                throw LoadError(std::string("a sound's name must be a string, got ") +
                                json_kind(v));
            c.name = v.get<std::string>();
            has_name = true;
        } else if (k == "length") {
            if (!v.is_number())
                throw LoadError(std::string("a sound's length must be a number, got ") +
                                json_kind(v));
            c.length = json_float(v);
            // NaN would pass the `<` test alone.
            if (!std::isfinite(c.length) || c.length < 0.0f)
                throw LoadError("a sound's length must be 0 or more seconds");
        } else {
            throw LoadError("unknown key '" + k + "' in a sound (name, length)");
        }
    }
    if (!has_name) throw LoadError("a sound needs a \"name\"");
    out = std::move(c);
}

PathValue FieldTraits<AudioClip>::read(const AudioClip& c) {
    // Emptiness goes by the name, so a length without a name is not read back.
    if (c.empty()) return {};
    return PathValue::of(Json{{"name", c.name}, {"length", float_json(c.length)}});
}

}  // namespace sk
