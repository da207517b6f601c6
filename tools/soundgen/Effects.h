#pragma once
// The game's sound effects and ambient beds, made from noise, filters and a small formant voice:
// hoof steps on four surfaces, wings, strikes and hits, fire, the creatures' calls, hurt and
// death cries, eating and drinking, pick-ups and the menu click; wind, water and birds as loops.
// `variant` gives a step or a flap its own small differences, so repeats do not sound stamped.
#include "Dsp.h"

namespace soundgen {

enum class Surface { Grass, Sand, Stone, Water };
enum class Cry { Call, Hurt, Die };

Sound footstep(Surface surface, int variant, int rate);
Sound wing_flap(int variant, int rate);
Sound take_off(int rate);
Sound landing(int rate);
Sound strike(int rate);
Sound hit(int rate);
Sound fireball(int rate);
Sound fire_breath(int rate);
// Species: "hyena", "cheetah", "man", "eagle", "dragon", "crocodile", "giraffe", "player";
// "zebra" has its call only.
Sound creature(const char* species, Cry cry, int rate);
Sound eat(int rate);
Sound drink(int rate);
Sound coin(int rate);
Sound power_up(int rate);
Sound checkpoint(int rate);
Sound click(int rate);

Sound wind_bed(int rate);
Sound water_bed(int rate);
Sound birds_bed(int rate);

}  // namespace soundgen
