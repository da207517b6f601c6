#pragma once
// How far the engine goes for a file it is given. Every limit here is checked while a scene,
// template or scenario is read (and by `skykin check`, which reads them the same way), so an
// input beyond one is refused with one line before any object, Bullet body or Recast tile exists.
// The game's own scenes stay far inside each of them.
#include <cstddef>

namespace sk::limits {

// Coordinates and sizes in metres: a shape, position or scale reaching further from the origin
// is refused. Single-precision floats still place things to about a centimetre out there, and
// neither Bullet nor Recast meets a value it cannot grid.
inline constexpr double kMaxCoordinate = 1e5;
// Nesting of JSON arrays and objects in any file read (scenes, templates, scenarios), and of
// objects in a scene once its templates are expanded: every walk over either recurses.
inline constexpr int kMaxDepth = 256;
// Objects a scene or template may hold once every template instance in it is expanded.
inline constexpr std::size_t kMaxObjects = 200000;

}  // namespace sk::limits
