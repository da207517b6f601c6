#pragma once
// The headless audio back-end: nothing is heard, everything is counted. Per clip name it keeps
// how often the clip was started and with which volume and place the last time, so a test or a
// scenario can tell that the menu clicked or that a hit sounded where it should.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "platform/audio/AudioBackend.h"
#include "platform/core/FieldTraits.h"

namespace sk {

struct AudioRecord {
    struct Clip {
        std::uint64_t plays = 0;
        float last_volume = 0.0f;
        bool last_spatial = false;
        Vec3 last_position{0.0f};
    };
    std::map<std::string, Clip, std::less<>> clips;
    std::uint64_t total = 0;

    std::uint64_t plays(std::string_view clip) const;
    // The volume of the clip's last start; 0 for a clip never played.
    float last_volume(std::string_view clip) const;
    // {"total": n, "clips": {"click": {"plays": 2, "last_volume": 0.5}, ...}}
    Json to_json() const;
};

class NullAudio final : public AudioBackend {
public:
    VoiceId play(const AudioVoice& voice) override;
    void stop(VoiceId /*voice*/) override {}
    void set_volume(VoiceId /*voice*/, float /*volume*/) override {}
    const AudioRecord* record() const override { return &record_; }

private:
    AudioRecord record_;
    VoiceId next_ = 0;
};

}  // namespace sk
