// Audio sources, positional one-shots and the null back-end's record of what was played.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/audio/AudioOneShot.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudio.h"
#include "support/TestWorld.h"

namespace sk {
namespace {

// The click lasts 0.5 s, which is 8 frames of 1/16 s. The theme is a bare name without a length
// and plays by itself, so each test begins with one play already on record.
constexpr const char* kScene = R"({"objects": [
    {"id": "menu", "position": [1, 2, 3], "components": [
        {"type": "AudioSource", "clip": {"name": "click", "length": 0.5}, "volume": 0.8}]},
    {"id": "music", "components": [
        {"type": "AudioSource", "clip": "theme", "loop": true, "play_on_awake": true, "volume": 0.3}]}]})";

struct AudioTest : ::testing::Test {
    test::TestWorld tw{1.0 / 16};
    AudioSource* click = nullptr;
    void SetUp() override {
        tw.load_json(kScene);
        click = tw.obj("menu")->get_component<AudioSource>();
        tw.step();
    }
    const AudioRecord& record() {
        const AudioRecord* r = AudioSystem::of(tw.world())->record();
        EXPECT_NE(r, nullptr) << "headless worlds run on the null back-end";
        return *r;
    }
};

TEST_F(AudioTest, NullBackendCountsPlaysPerClipWithTheLastVolume) {
    EXPECT_EQ(record().plays("theme"), 1u);  // play_on_awake
    EXPECT_FLOAT_EQ(record().last_volume("theme"), 0.3f);

    click->play_one_shot(click->clip);
    click->set_volume(0.5f);
    // Heard at 0.5 x 0.5 = 0.25. The plain play() after it is heard at 0.5, and that is the last
    // volume expected below, so a one-shot's scale must not stick to the source.
    click->play_one_shot(click->clip, 0.5f);
    click->play();
    EXPECT_EQ(record().plays("click"), 3u);
    EXPECT_FLOAT_EQ(record().last_volume("click"), 0.5f);
    // Three clicks and the theme's own start.
    EXPECT_EQ(record().total, 4u);
    EXPECT_EQ(record().plays("never"), 0u);
    const Json j = record().to_json();
    EXPECT_EQ(j["clips"]["click"]["plays"], 3);
    EXPECT_EQ(j["total"], 4);
}

TEST_F(AudioTest, VolumeIsKeptAsWrittenAndClampedWhereItIsHeard) {
    struct Case {
        float volume, scale, heard;
    };
    // The heard volume is the product, limited to 0..1: 0.8 x 2 = 1.6 is heard as 1, and -0.2 as
    // 0. NaN is heard as silence.
    const Case cases[] = {
        {0.4f, 1.0f, 0.4f},  {1.5f, 1.0f, 1.0f},
        {-0.2f, 1.0f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 1.0f, 0.0f},
        {0.8f, 0.5f, 0.4f},  {0.8f, 2.0f, 1.0f},
    };
    for (const auto& c : cases) {
        click->set_volume(c.volume);
        click->play_one_shot(click->clip, c.scale);
        EXPECT_FLOAT_EQ(record().last_volume("click"), c.heard) << c.volume << " x " << c.scale;
        // NaN never equals itself, so the stored value can't be compared in that case.
        if (!std::isnan(c.volume)) {
            EXPECT_FLOAT_EQ(click->volume(), c.volume);
        }
    }
}

TEST_F(AudioTest, SoundsLastTheirLengthOnTheUnscaledClock) {
    tw->clock().set_time_scale(0.0f);  // a paused game still clicks
    tw.step();
    click->play_one_shot(click->clip);
    EXPECT_TRUE(click->is_playing());
    // 7 frames are 0.4375 s, just short of the clip's 0.5 s; the eighth reaches it exactly and
    // ends the sound, although game time stands still throughout.
    tw.step(7);
    EXPECT_TRUE(click->is_playing());
    tw.step(1);  // 0.5 s
    EXPECT_FALSE(click->is_playing());

    auto* music = tw.obj("music")->get_component<AudioSource>();
    tw.step(100);
    EXPECT_TRUE(music->is_playing());  // looping
    music->stop();
    EXPECT_FALSE(music->is_playing());
}

TEST_F(AudioTest, AnInactiveSourceIsSilentAndDeactivationStopsIt) {
    click->play();
    ASSERT_TRUE(click->is_playing());
    click->game_object().set_active(false);
    // No frame is stepped in between: deactivation silences the source at once.
    EXPECT_FALSE(click->is_playing());
    // Ignored and not recorded, so the count stays at the one play from before.
    click->play_one_shot(click->clip);
    EXPECT_EQ(record().plays("click"), 1u);

    GameObject* music = tw.obj("music");
    music->set_active(false);
    music->set_active(true);  // play_on_awake plays again on activation
    // One play from the set-up and one from this activation, which takes effect without a step.
    EXPECT_EQ(record().plays("theme"), 2u);
}

TEST_F(AudioTest, OneShotAtAPointIsSpatialAndNeedsNoObject) {
    // Taken before the calls to show that a one-shot leaves no helper object behind in the world.
    const std::size_t objects = tw->object_count();
    AudioOneShot::play_at(tw.world(), AudioClip{"hit", 1.0f}, Vec3(4, 0, -2), 0.7f, 150.0f);
    AudioOneShot::play_at(tw.world(), AudioClip{}, Vec3(0), 1.0f);  // an empty clip plays nothing
    EXPECT_EQ(tw->object_count(), objects);
    const auto& hit = record().clips.at("hit");
    EXPECT_EQ(hit.plays, 1u);
    EXPECT_TRUE(hit.last_spatial);
    EXPECT_EQ(hit.last_position, Vec3(4, 0, -2));
    EXPECT_FLOAT_EQ(hit.last_volume, 0.7f);
    // The hit and the theme; the empty clip is not even counted.
    EXPECT_EQ(record().total, 2u);  // with the theme
}

TEST(AudioClipField, TakesANameOrANameAndLength) {
    struct Case {
        const char* json;
        bool ok;
        AudioClip clip;
    };
    const Case cases[] = {
        {R"("click")", true, {"click", 0.0f}},
        {R"({"name": "roar", "length": 2.5})", true, {"roar", 2.5f}},
        {"null", true, {}},
        {R"({"length": 1})", false, {}},
        {R"({"name": "roar", "length": -1})", false, {}},
        {R"({"name": "roar", "pitch": 2})", false, {}},
        {"7", false, {}},
    };
    for (const auto& c : cases) {
        // Filled with other values first, so a load that sets only part of the field shows up. A
        // bare "click" must bring the length from 9 back to 0, null must clear both members, and a
        // bad length must not leave the new name "roar" behind.
        AudioClip out{"old", 9.0f};
        if (c.ok) {
            FieldTraits<AudioClip>::load(Json::parse(c.json), out, RefResolver::none());
            EXPECT_EQ(out, c.clip) << c.json;
        } else {
            EXPECT_THROW(
                FieldTraits<AudioClip>::load(Json::parse(c.json), out, RefResolver::none()),
                LoadError)
                << c.json;
            EXPECT_EQ(out, (AudioClip{"old", 9.0f}))
                << c.json << ": a rejected value leaves the field alone";
        }
    }
}

}  // namespace
}  // namespace sk
