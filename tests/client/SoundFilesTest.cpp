// Every shipped sound loads through SDL_mixer, as the window loads it, with a sane length and
// level (peak at most -1 dBFS, not silent), and every loop joins its end to its start without a
// click; the engine's own voices play and stop through the same mixer. SDL's dummy driver stands
// in for a sound card.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "client/SdlAudio.h"
#include "client/SoundBank.h"

namespace sk::client {
namespace {

struct SoundFiles : testing::Test {
    std::unique_ptr<SdlAudio> audio;
    void SetUp() override {
        SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
        audio = SdlAudio::open(SoundBank::default_dir());
        ASSERT_TRUE(audio) << "the dummy audio driver did not open";
    }
    void TearDown() override {
        audio.reset();
        SDL_Quit();
    }
};

bool loops(const std::string& name) {
    return (name.rfind("amb_", 0) == 0 || name.rfind("music_", 0) == 0) && name != "music_victory";
}

TEST_F(SoundFiles, EveryShippedSoundLoadsWithASaneLengthAndLevel) {
    const auto names = SoundBank::names_in(SoundBank::default_dir());
    ASSERT_GE(names.size(), 50u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Mix_Chunk* c = audio->bank().get(name, false);
        ASSERT_NE(c, nullptr) << Mix_GetError();
        // The mixer was opened at 44.1 kHz, 16-bit stereo.
        const auto* s = reinterpret_cast<const Sint16*>(c->abuf);
        const std::size_t n = c->alen / sizeof(Sint16), frames = n / 2;
        const double seconds = static_cast<double>(frames) / 44100.0;
        EXPECT_GE(seconds, 0.04);
        EXPECT_LE(seconds, 90.0);
        int peak = 0;
        for (std::size_t i = 0; i < n; ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
        EXPECT_LE(peak, 29204);  // -1 dBFS
        EXPECT_GE(peak, 1036);   // louder than -30 dBFS
        if (!loops(name)) continue;
        // The join from the last frame to the first is no bigger a step than the sound's own
        // largest ones.
        std::vector<int> steps;
        for (std::size_t i = 2; i < n; ++i) steps.push_back(std::abs(s[i] - s[i - 2]));
        std::sort(steps.begin(), steps.end());
        const int big = steps[steps.size() * 999 / 1000];
        for (int ch = 0; ch < 2; ++ch)
            EXPECT_LE(std::abs(s[ch] - s[n - 2 + static_cast<std::size_t>(ch)]), std::max(big, 64))
                << "channel " << ch;
    }
}

TEST_F(SoundFiles, TheEnginesVoicesPlayAndStopThroughTheMixer) {
    for (const char* clip : {"click", "a clip nobody made"}) {
        SCOPED_TRACE(clip);
        AudioVoice v;
        v.clip = {clip, 0.1f};
        v.loop = true;
        const VoiceId id = audio->play(v);
        ASSERT_NE(id, 0u);
        int playing = 0;
        for (int ch = SdlAudio::kFirstEffect; ch < SdlAudio::kChannels; ++ch)
            playing += Mix_Playing(ch);
        EXPECT_EQ(playing, 1);
        audio->stop(id);
        playing = 0;
        for (int ch = SdlAudio::kFirstEffect; ch < SdlAudio::kChannels; ++ch)
            playing += Mix_Playing(ch);
        EXPECT_EQ(playing, 0);
    }
    // Out of earshot: nothing plays, but the voice is a voice.
    AudioVoice far;
    far.clip = {"click", 0.1f};
    far.spatial = true;
    far.position = {0.0f, 0.0f, 900.0f};
    EXPECT_NE(audio->play(far), 0u);
    int playing = 0;
    for (int ch = 0; ch < SdlAudio::kChannels; ++ch) playing += Mix_Playing(ch);
    EXPECT_EQ(playing, 0);
}

}  // namespace
}  // namespace sk::client
#endif
