#pragma once
// How floating labels (the damage numbers) move and keep from covering each other on screen:
// each number pops in, drifts off to a side of its own as it rises and fades out late, so a
// burst of hits fans out instead of standing in a column (a "0" shows like any other: the
// numbers are the game's own, 0 to -3, never the damage dealt). What is left overlapping, each
// label in turn is lifted above any earlier one it would cover. Screen boxes, top-left origin;
// no drawing here.
#include <cstdint>
#include <vector>

#include "client/HudLayout.h"

namespace sk::client {

// Moves boxes up (smaller y) as needed, earlier boxes first and never moved by later ones;
// afterwards no two boxes overlap by more than touching, with `gap` pixels between stacked ones.
void stack_labels(std::vector<Box>& boxes, float gap = 2.0f);

// A label's look at `age` (0 when shown .. 1 at its end) for a label `height` pixels tall:
// its offset from where it rises (to its side, by `seed`: left or right and how far), its size
// against its own, and its opacity.
struct LabelMotion {
    Vec2 offset{0.0f};
    float scale = 1.0f;
    float alpha = 1.0f;
};
LabelMotion label_motion(std::uint32_t seed, float age, float height);

}  // namespace sk::client
