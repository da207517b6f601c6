// The music director's fades: the menu waltz fades in, a level's two layers come and go
// together, the fight layer fades in on a chase and outlasts it, a cleared level cues the
// victory once and lets the theme go, a failed one lets it sink.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include "client/Music.h"

namespace sk::client {
namespace {

// Runs `seconds` of 60 Hz frames and returns the last frame.
Music::Frame run(Music& m, const MusicInput& in, float seconds, int* cues = nullptr) {
    Music::Frame f;
    const int frames = static_cast<int>(seconds * 60.0f + 0.5f);
    for (int i = 0; i < frames; ++i) {
        f = m.update(in, 1.0f / 60.0f);
        if (cues && !f.cue.empty()) ++*cues;
    }
    return f;
}

TEST(Music, TheMenuThemeFadesInAndGivesWayToTheLevel) {
    Music m;
    MusicInput menu{MusicMood::Menu};
    Music::Frame f = run(m, menu, 1.0f);
    EXPECT_NEAR(m.menu(), 1.0f / Music::kFadeIn, 0.02f);
    ASSERT_EQ(f.layers.size(), 1u);
    EXPECT_TRUE(f.layers.count(Music::kMenu));
    run(m, menu, 2.0f);
    EXPECT_FLOAT_EQ(m.menu(), 1.0f);

    // Into a level: both level layers at once (the fight one silent), the menu fading out.
    f = m.update(MusicInput{MusicMood::Explore}, 1.0f / 60.0f);
    EXPECT_TRUE(f.layers.count(Music::kExplore));
    ASSERT_TRUE(f.layers.count(Music::kFight));
    EXPECT_EQ(f.layers.at(Music::kFight), 0.0f);
    EXPECT_TRUE(f.layers.count(Music::kMenu));
    f = run(m, MusicInput{MusicMood::Explore}, Music::kFadeIn + 0.1f);
    EXPECT_FALSE(f.layers.count(Music::kMenu));
    EXPECT_FLOAT_EQ(m.explore(), 1.0f);

    // The reload scene between two levels changes nothing.
    f = run(m, MusicInput{MusicMood::Keep}, 1.0f);
    EXPECT_FLOAT_EQ(m.explore(), 1.0f);
    EXPECT_TRUE(f.layers.count(Music::kFight));
}

TEST(Music, TheFightLayerFadesInOnAChaseAndOutlastsIt) {
    Music m;
    run(m, MusicInput{MusicMood::Explore}, 3.0f);
    MusicInput chase{MusicMood::Explore, true};
    run(m, chase, Music::kFightIn * 0.5f);
    EXPECT_NEAR(m.fight(), 0.5f, 0.02f);
    run(m, chase, Music::kFightIn);
    EXPECT_FLOAT_EQ(m.fight(), 1.0f);
    EXPECT_FLOAT_EQ(m.explore(), Music::kExploreUnderFight);

    // The chase ends: the layer holds, then fades out; both layers stay in the mix throughout.
    MusicInput calm{MusicMood::Explore};
    run(m, calm, Music::kFightHold - 0.2f);
    EXPECT_FLOAT_EQ(m.fight(), 1.0f);
    run(m, calm, 0.2f + Music::kFightOut * 0.5f);
    EXPECT_NEAR(m.fight(), 0.5f, 0.03f);
    const Music::Frame f = run(m, calm, Music::kFightOut);
    EXPECT_EQ(m.fight(), 0.0f);
    EXPECT_FLOAT_EQ(m.explore(), 1.0f);
    EXPECT_TRUE(f.layers.count(Music::kFight));
}

TEST(Music, ClearedCuesTheVictoryOnceAndFailedLetsTheThemeSink) {
    Music m;
    run(m, MusicInput{MusicMood::Explore, true}, 3.0f);
    int cues = 0;
    MusicInput cleared{MusicMood::Explore, true, true};
    // The cue waits for the stinger, then comes once.
    Music::Frame f = run(m, cleared, Music::kVictoryDelay - 0.1f, &cues);
    EXPECT_EQ(cues, 0);
    f = run(m, cleared, 3.0f, &cues);
    EXPECT_EQ(cues, 1);
    EXPECT_TRUE(f.layers.empty());
    EXPECT_EQ(m.fight(), 0.0f);

    Music n;
    run(n, MusicInput{MusicMood::Explore, true}, 3.0f);
    run(n, MusicInput{MusicMood::Explore, true, false, true}, 3.0f);
    EXPECT_FLOAT_EQ(n.explore(), Music::kExploreFailed);
    EXPECT_EQ(n.fight(), 0.0f);  // no fight music over the failure panel
}

}  // namespace
}  // namespace sk::client
#endif
