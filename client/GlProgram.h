#pragma once
// Compiling and linking the window's shader programs, and the few OpenGL objects every 3D part
// shares: a tileable noise texture (terrain detail, clouds, waves, grass patches all sample it)
// and an empty vertex array for full-screen passes that make their vertices from gl_VertexID.
#include <cstdint>
#include <string>
#include <vector>

#include "client/Gl.h"

namespace sk::client {

// A linked program, or 0 with the compiler's log (prefixed by `name`) in `error`.
GLuint link_program(const char* name, const std::string& vertex, const std::string& fragment,
                    std::string& error);

// `size` x `size` RGBA bytes of tileable value noise, a different scale per channel: red
// 4 cells across, green 8, blue 16, alpha 32, each with two finer octaves. Same every call.
std::vector<std::uint8_t> make_noise_rgba(int size);

// The noise above as a repeating, mipmapped texture.
GLuint make_noise_texture(int size);

}  // namespace sk::client
