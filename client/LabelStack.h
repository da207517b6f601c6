#pragma once
// Keeps floating labels (the damage numbers) from covering each other on screen: each label in
// turn is lifted above any earlier one it would overlap, so a burst of hits reads as a column
// of numbers rather than a smudge. Screen boxes, top-left origin; no drawing here.
#include <vector>

#include "client/HudLayout.h"

namespace sk::client {

// Moves boxes up (smaller y) as needed, earlier boxes first and never moved by later ones;
// afterwards no two boxes overlap by more than touching, with `gap` pixels between stacked ones.
void stack_labels(std::vector<Box>& boxes, float gap = 2.0f);

}  // namespace sk::client
