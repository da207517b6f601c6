// The sound generator: the same catalogue gives the same bytes, and those are the bytes shipped
// under assets/sounds (a change to a recipe needs `make sounds`; a file an artist put in its
// place is left alone); its notation reads notes and chords as written and refuses a typo.
#if SKYKIN_HAS_SOUNDGEN
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "Catalog.h"
#include "OggWriter.h"
#include "Score.h"
#include "platform/core/Scene.h"

namespace soundgen {
namespace {

std::vector<std::uint8_t> render(const CatalogEntry& e) { return render_file(e); }

TEST(SoundGen, TheSameCatalogueGivesTheBytesThatAreShipped) {
    const auto dir = sk::assets_root() / "sounds";
    for (const CatalogEntry& e : catalog()) {
        SCOPED_TRACE(e.name);
#ifndef NDEBUG
        // An unoptimised build checks the short sounds only; the music takes it minutes.
        if (e.name.rfind("music_", 0) == 0 || e.name.rfind("amb_", 0) == 0) continue;
#endif
        const auto bytes = render(e);
        std::ifstream in(dir / (e.name + ".ogg"), std::ios::binary);
        ASSERT_TRUE(in) << "missing: run make sounds";
        const std::vector<std::uint8_t> shipped((std::istreambuf_iterator<char>(in)),
                                                std::istreambuf_iterator<char>());
        const std::string artist = std::string("ARTIST=") + OggWriter::kArtist;
        if (std::search(shipped.begin(), shipped.end(), artist.begin(), artist.end()) ==
            shipped.end())
            continue;
        EXPECT_TRUE(bytes == shipped) << "differs from the shipped file: run make sounds";
    }
    // And twice in one run.
    for (const char* name : {"step_stone_2", "hyena_call", "coin"}) {
        for (const CatalogEntry& e : catalog()) {
            if (e.name != name) continue;
            EXPECT_TRUE(render(e) == render(e)) << name;
        }
    }
}

TEST(SoundGen, TheNotationReadsNotesAndChordsAndRefusesTypos) {
    const auto notes = parse_notes("A4:1 r:.5 | C#5:1.5 Bb3:.5", 2.0f);
    ASSERT_EQ(notes.size(), 3u);
    EXPECT_FLOAT_EQ(notes[0].beat, 2.0f);
    EXPECT_FLOAT_EQ(notes[0].midi, 69.0f);
    EXPECT_FLOAT_EQ(notes[1].beat, 3.5f);  // after the rest
    EXPECT_FLOAT_EQ(notes[1].midi, 73.0f);
    EXPECT_FLOAT_EQ(notes[2].midi, 58.0f);
    EXPECT_EQ(voice_chord("F#m", 62.0f), (std::vector<float>{57.0f, 61.0f, 66.0f}));
    EXPECT_FLOAT_EQ(chord_root("Bm", 38.0f), 47.0f);
    EXPECT_EQ(parse_chords("D Bm | G A").size(), 4u);
    EXPECT_THROW(parse_notes("H4:1"), std::runtime_error);
    EXPECT_THROW(parse_notes("A4"), std::runtime_error);
    EXPECT_THROW(chord_classes("Dx"), std::runtime_error);
}

}  // namespace
}  // namespace soundgen
#endif
