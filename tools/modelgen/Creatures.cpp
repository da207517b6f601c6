/*
 * Builds the full list of creature models in one call. The winged horse family comes first: a
 * table of looks, each a copy of the player's look with some fields changed, is fed entry by entry
 * to one shared horse builder. The other animals and the armoured man follow, each from a builder
 * of its own. The same detail factor goes to all of them, and no state is kept between calls.
 */
#include "tools/modelgen/Creatures.h"

#include "tools/modelgen/CreatureKit.h"
#include "tools/modelgen/Markings.h"

namespace modelgen {

namespace {

// Starting point for the whole horse table, so a value changed here also changes each look that
// doesn't set that field itself. Fields left out keep HorseLook's own defaults: a straight horn, a
// flowing mane, a long tail, a plain coat, feathered wings with a span of 1.35 and a target of
// 7600 triangles.
HorseLook player_look() {
    HorseLook k;
    k.name = "player";
    k.scale = 0.92f;
    k.coat = srgb(0.95f, 0.94f, 0.92f);
    k.mane = srgb(0.72f, 0.55f, 0.92f);
    k.hoof = srgb(0.55f, 0.5f, 0.45f);
    k.horn = srgb(0.98f, 0.82f, 0.35f);
    k.wing = srgb(0.97f, 0.97f, 1.0f);
    k.wing_tip = srgb(0.78f, 0.85f, 1.0f);
    return k;
}

// Each block takes a fresh copy of the player's look, so no change leaks from one horse to the
// next. Every block has to set its own name, or its entry would be a second "player".
std::vector<HorseLook> horse_looks() {
    std::vector<HorseLook> v;
    v.push_back(player_look());
    {  // Night: a black horse with bat wings, no horn, a short crest and a tufted tail.
        HorseLook k = player_look();
        k.name = "player_1";
        k.coat = srgb(0.16f, 0.15f, 0.2f);
        k.mane = srgb(0.75f, 0.78f, 0.85f);
        k.hoof = srgb(0.1f, 0.1f, 0.12f);
        k.horn_kind = HornKind::None;
        k.mane_kind = ManeKind::Crest;
        k.tail_kind = TailKind::Tufted;
        k.feathered = false;
        k.wing = srgb(0.35f, 0.2f, 0.45f);
        k.wing_tip = srgb(0.12f, 0.1f, 0.15f);
        k.wing_span = 1.45f;
        v.push_back(k);
    }
    {  // Sun: a golden palomino with a long spiral horn and a long white mane.
        // Hoof colour, scale and wing size aren't set here, so they stay the player's: scale 0.92,
        // span 1.35, chord 0.6.
        HorseLook k = player_look();
        k.name = "player_2";
        k.coat = srgb(0.93f, 0.74f, 0.4f);
        k.mane = srgb(0.98f, 0.96f, 0.88f);
        k.horn = srgb(0.98f, 0.95f, 0.85f);
        k.horn_kind = HornKind::Spiral;
        k.mane_kind = ManeKind::Long;
        k.wing = srgb(0.99f, 0.93f, 0.75f);
        k.wing_tip = srgb(0.95f, 0.65f, 0.25f);
        k.blaze = true;
        v.push_back(k);
    }
    {  // Meadow: a brown-and-white pinto, hornless, bushy tail, short rounded wings.
        HorseLook k = player_look();
        k.name = "player_3";
        k.coat = srgb(0.96f, 0.95f, 0.92f);
        // Only the pinto and the dapple set a second coat colour; the other looks keep the default
        // of 0.5 in each channel.
        k.coat2 = srgb(0.5f, 0.3f, 0.16f);
        k.coat_kind = CoatKind::Pinto;
        k.mane = srgb(0.35f, 0.22f, 0.12f);
        k.hoof = srgb(0.3f, 0.25f, 0.2f);
        k.horn_kind = HornKind::None;
        k.mane_kind = ManeKind::Crest;
        k.tail_kind = TailKind::Bushy;
        k.wing = srgb(0.92f, 0.85f, 0.75f);
        k.wing_tip = srgb(0.45f, 0.3f, 0.2f);
        k.wing_span = 1.1f;
        k.wing_chord = 0.66f;
        v.push_back(k);
    }
    {  // Storm: a dapple grey with twin swept horns and long dark-tipped wings.
        HorseLook k = player_look();
        k.name = "player_4";
        k.coat = srgb(0.7f, 0.74f, 0.8f);
        k.coat2 = srgb(0.45f, 0.5f, 0.58f);
        k.coat_kind = CoatKind::Dapple;
        k.mane = srgb(0.2f, 0.24f, 0.35f);
        k.hoof = srgb(0.2f, 0.2f, 0.25f);
        k.horn = srgb(0.3f, 0.35f, 0.5f);
        k.horn_kind = HornKind::Twin;
        k.mane_kind = ManeKind::Flowing;
        k.wing = srgb(0.75f, 0.8f, 0.9f);
        k.wing_tip = srgb(0.2f, 0.25f, 0.38f);
        k.wing_span = 1.6f;
        k.wing_chord = 0.55f;
        v.push_back(k);
    }
    {  // The son: a foal, big head, long thin legs, short body, small wings.
        HorseLook k = player_look();
        k.name = "son";
        k.scale = 0.5f;
        k.head_scale = 1.45f;
        k.leg_scale = 1.2f;
        k.body_scale = 0.72f;
        k.coat = srgb(0.98f, 0.88f, 0.72f);
        k.mane = srgb(0.92f, 0.62f, 0.4f);
        k.horn = srgb(0.98f, 0.85f, 0.5f);
        k.mane_kind = ManeKind::Crest;
        k.wing = srgb(0.98f, 0.94f, 0.86f);
        k.wing_tip = srgb(0.95f, 0.8f, 0.65f);
        k.wing_span = 1.0f;
        k.wing_chord = 0.55f;
        // About two thirds of the default 7600, before detail scales it.
        k.triangles = 5200;
        v.push_back(k);
    }
    {  // A clan member: a bay winged horse of the family, hornless.
        HorseLook k = player_look();
        k.name = "clan";
        k.scale = 0.87f;
        k.coat = srgb(0.55f, 0.36f, 0.22f);
        k.mane = srgb(0.15f, 0.1f, 0.08f);
        k.hoof = srgb(0.15f, 0.12f, 0.1f);
        k.horn_kind = HornKind::None;
        k.wing = srgb(0.78f, 0.66f, 0.52f);
        k.wing_tip = srgb(0.4f, 0.28f, 0.18f);
        k.coat_kind = CoatKind::Socks;
        k.blaze = true;
        k.triangles = 5500;
        v.push_back(k);
    }
    {  // The queen: a pearl mare with a golden coronet, long mane, great wings.
        HorseLook k = player_look();
        k.name = "queen";
        k.scale = 0.97f;
        k.coat = srgb(0.96f, 0.92f, 0.97f);
        k.mane = srgb(0.98f, 0.8f, 0.45f);
        k.horn = srgb(1.0f, 0.8f, 0.25f);
        k.horn_kind = HornKind::None;
        k.crown = true;
        k.mane_kind = ManeKind::Long;
        k.wing = srgb(1.0f, 0.98f, 0.95f);
        k.wing_tip = srgb(1.0f, 0.78f, 0.35f);
        k.wing_span = 1.55f;
        k.triangles = 5500;
        v.push_back(k);
    }
    return v;
}

}  // namespace

// The result keeps a fixed order: the eight horses as the table lists them, then the eight other
// creatures as written below.
std::vector<Model> make_creatures(float detail) {
    std::vector<Model> out;
    for (const HorseLook& k : horse_looks()) out.push_back(make_horse(k, detail));
    out.push_back(make_hyena(detail));
    out.push_back(make_cheetah(detail));
    out.push_back(make_giraffe(detail));
    out.push_back(make_antelope(detail));
    out.push_back(make_crocodile(detail));
    out.push_back(make_dragon(detail));
    out.push_back(make_eagle(detail));
    out.push_back(make_armoured_man(detail));
    return out;
}

}  // namespace modelgen
