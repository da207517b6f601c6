/*
 * Lists the sounds as names paired with a function that renders them and an encoding quality.
 * Filling the table renders nothing: an entry's function runs only when render_file calls it, at
 * kRate, and the samples go straight on to the Ogg writer with the entry's name, quality and the
 * peak ceiling. The table is built on the first call to catalog() and shared by later callers.
 */
#include "Catalog.h"

#include "Effects.h"
#include "OggWriter.h"
#include "Songs.h"

namespace soundgen {

namespace {

std::vector<CatalogEntry> build() {
    std::vector<CatalogEntry> c;
    // Entries that give no quality get 0.4; the stings and music ask for more and the ambient beds
    // for less.
    const auto add = [&c](std::string name, std::function<Sound(int)> make, float quality = 0.4f) {
        c.push_back({std::move(name), std::move(make), quality});
    };
    add("click", click);
    const struct {
        const char* name;
        Surface surface;
    } surfaces[] = {{"grass", Surface::Grass},
                    {"sand", Surface::Sand},
                    {"stone", Surface::Stone},
                    {"water", Surface::Water}};
    // Gives names such as "step_grass_1". The lambda copies the surface and variant because it is
    // called long after the loop variables are gone.
    for (const auto& s : surfaces)
        for (int v = 1; v <= 3; ++v)
            add(std::string("step_") + s.name + "_" + std::to_string(v),
                [surface = s.surface, v](int rate) { return footstep(surface, v, rate); });
    for (int v = 1; v <= 3; ++v)
        add("wing_flap_" + std::to_string(v), [v](int rate) { return wing_flap(v, rate); });
    add("take_off", take_off);
    add("landing", landing);
    add("strike", strike);
    add("hit", hit);
    add("fireball", fireball);
    add("fire_breath", fire_breath);
    const struct {
        const char* name;
        Cry cry;
    } cries[] = {{"call", Cry::Call}, {"hurt", Cry::Hurt}, {"die", Cry::Die}};
    // Seven species by three cries, as in "hyena_call". Capturing the bare pointer works because
    // it points to a string literal, which lives as long as the program.
    for (const char* sp : {"hyena", "cheetah", "man", "eagle", "dragon", "crocodile", "giraffe"})
        for (const auto& cr : cries)
            add(std::string(sp) + "_" + cr.name,
                [sp, cry = cr.cry](int rate) { return creature(sp, cry, rate); });
    // The patrolling zebras' clip, played by the engine (Patrol's roar4LegsSound).
    add("zebra_bray", [](int rate) { return creature("zebra", Cry::Call, rate); });
    add("player_hurt", [](int rate) { return creature("player", Cry::Hurt, rate); });
    add("player_die", [](int rate) { return creature("player", Cry::Die, rate); });
    add("eat", eat);
    add("drink", drink);
    add("coin", coin);
    add("power_up", power_up);
    add("checkpoint", checkpoint);
    add("level_clear", level_clear_sting, 0.5f);
    add("level_failed", level_failed_sting, 0.5f);
    add("amb_wind", wind_bed, 0.3f);
    add("amb_water", water_bed, 0.3f);
    add("amb_birds", birds_bed, 0.3f);
    add("music_menu", menu_theme, 0.45f);
    add("music_explore", exploration_theme, 0.45f);
    add("music_fight", fight_layer, 0.45f);
    add("music_victory", victory_cue, 0.5f);
    return c;
}

}  // namespace

std::vector<std::uint8_t> render_file(const CatalogEntry& e) {
    return OggWriter::encode_within(e.make(kRate), e.name, e.quality, kCeilingDbfs);
}

// The local static is initialised once, even with several threads, so the returned reference stays
// valid until the program exits.
const std::vector<CatalogEntry>& catalog() {
    static const std::vector<CatalogEntry> c = build();
    return c;
}

}  // namespace soundgen
