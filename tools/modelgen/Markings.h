#pragma once
// Coat patterns painted into vertex colours: spots and rosettes, a giraffe's net of patches,
// stripes and scales. Each is a number in [0, 1] at a model-space point (1: the mark's
// colour), the same for the same point and seed on every run.
#include <cstdint>

#include <glm/glm.hpp>

namespace modelgen {

glm::vec3 srgb(float r, float g, float b);  // an sRGB colour as linear RGB

// Round spots of about `radius` scattered one per cell of size `cell`.
float spots(glm::vec3 p, float cell, float radius, std::uint32_t seed);
// Patches separated by thin lines (a giraffe): 1 inside a patch, 0 on the lines between.
float patches(glm::vec3 p, float cell, float line, std::uint32_t seed);
// Smooth 0..1 noise, about one feature per `cell`.
float blotches(glm::vec3 p, float cell, std::uint32_t seed);
// 1 on stripes across `axis` with `period` and duty `width` (0..1), wobbled a little.
float stripes(glm::vec3 p, glm::vec3 axis, float period, float width, std::uint32_t seed);

}  // namespace modelgen
