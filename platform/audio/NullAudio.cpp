/*
 * Records each start under its clip name and reports the totals as JSON, with no sound made and no
 * voice tracked after it starts.
 */
#include "platform/audio/NullAudio.h"

namespace sk {

std::uint64_t AudioRecord::plays(std::string_view clip) const {
    // find, unlike [], adds no entry for a clip that was merely asked about.
    auto it = clips.find(clip);
    return it == clips.end() ? 0 : it->second.plays;
}

float AudioRecord::last_volume(std::string_view clip) const {
    auto it = clips.find(clip);
    return it == clips.end() ? 0.0f : it->second.last_volume;
}

Json AudioRecord::to_json() const {
    Json by_clip = Json::object();
    for (const auto& [name, c] : clips) {
        Json e{{"plays", c.plays}, {"last_volume", float_json(c.last_volume)}};
        // Follows the latest start alone: a flat start after a spatial one drops the position from
        // the report.
        if (c.last_spatial)
            e["last_position"] =
                Json::array({float_json(c.last_position.x), float_json(c.last_position.y),
                             float_json(c.last_position.z)});
        by_clip[name] = std::move(e);
    }
    return Json{{"total", total}, {"clips", std::move(by_clip)}};
}

VoiceId NullAudio::play(const AudioVoice& voice) {
    auto& c = record_.clips[voice.clip.name];
    ++c.plays;
    c.last_volume = voice.volume;
    c.last_spatial = voice.spatial;
    c.last_position = voice.position;
    ++record_.total;
    // Incremented first, so ids begin at 1 and 0 stays free for "none".
    return ++next_;
}

}  // namespace sk
