// The window's sounds and mixer: clips made from names are repeatable and in range; the mixer
// honours the music and sound volumes, distance, looping and stop.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "client/Synth.h"

namespace sk::client {
namespace {

float peak(const std::vector<float>& v) {
    float p = 0.0f;
    for (float x : v) p = std::max(p, std::abs(x));
    return p;
}

TEST(ClientSynth, ClipsAreRepeatableAudibleAndInRange) {
    for (const char* name :
         {"click", "Animal Hit", "fire", "eat", "drink", "coin", "die", "music", "whatever"}) {
        const Samples a = synth_clip(name, 22050), b = synth_clip(name, 22050);
        EXPECT_EQ(a, b) << name;
        EXPECT_FALSE(a.empty()) << name;
        EXPECT_GT(peak(a), 0.05f) << name;
        EXPECT_LE(peak(a), 1.0f) << name;
    }
    EXPECT_NE(synth_clip("click", 22050), synth_clip("fire", 22050));
    EXPECT_TRUE(is_music("menu_music", false));
    EXPECT_FALSE(is_music("click", true));
}

std::vector<float> render(Mixer& m, int frames) {
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    m.mix(out.data(), frames);
    return out;
}

TEST(ClientSynth, MixerVolumesDistanceLoopAndStop) {
    Mixer m(8000);
    AudioVoice music;
    music.clip = {"music", 8.0f};
    music.loop = true;
    AudioVoice hit;
    hit.clip = {"hit", 0.2f};
    m.set_channel_volumes(0.0f, 1.0f);
    const VoiceId mv = m.play(music);
    EXPECT_EQ(peak(render(m, 4000)), 0.0f);  // music channel off: silence

    m.set_channel_volumes(1.0f, 0.0f);
    m.play(hit);
    // The music sounds; the hit on the muted sound channel adds nothing, and then it is over.
    const float with_music = peak(render(m, 4000));
    EXPECT_GT(with_music, 0.0f);
    EXPECT_EQ(m.voice_count(), 1u);
    // Looping music outlasts its own length.
    render(m, 8000 * 9);
    EXPECT_EQ(m.voice_count(), 1u);
    m.stop(mv);
    EXPECT_EQ(m.voice_count(), 0u);

    m.set_channel_volumes(1.0f, 1.0f);
    AudioVoice far = hit;
    far.spatial = true;
    far.position = {0.0f, 0.0f, 600.0f};  // beyond max_distance from the listener at the origin
    m.play(far);
    EXPECT_EQ(peak(render(m, 800)), 0.0f);
    AudioVoice near = far;
    near.position = {0.0f, 0.0f, 0.5f};
    m.play(near);
    EXPECT_GT(peak(render(m, 800)), 0.0f);
}

}  // namespace
}  // namespace sk::client
#endif
