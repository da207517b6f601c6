#pragma once
// Compiling and linking the window's shader programs, and the few OpenGL objects every 3D part
// shares: a tileable noise texture (terrain detail, clouds, waves, grass patches all sample it)
// and an empty vertex array for full-screen passes that make their vertices from gl_VertexID;
// and the upload of a CPU mesh into a vertex array.
#include <cstdint>
#include <string>
#include <vector>

#include "client/Gl.h"
#include "client/Meshes.h"

namespace sk::client {

// `src` as the current context compiles it: as written on desktop OpenGL; on OpenGL ES (WebGL 2)
// a leading "#version 330 core" line becomes "#version 300 es" and default precisions.
std::string shader_source_for_context(const std::string& src);

// A linked program, or 0 with the compiler's log (prefixed by `name`) in `error`.
GLuint link_program(const char* name, const std::string& vertex, const std::string& fragment,
                    std::string& error);

// `size` x `size` RGBA bytes of tileable value noise, a different scale per channel: red
// 4 cells across, green 8, blue 16, alpha 32, each with two finer octaves. Same every call.
std::vector<std::uint8_t> make_noise_rgba(int size);

// The noise above as a repeating, mipmapped texture.
GLuint make_noise_texture(int size);

// Makes `vao` with `m`'s vertices (position, normal, colour at locations 0, 1, 2) in `vbo` and
// its indices in `ibo`, and leaves the vertex array bound, so that a caller can add attributes of
// its own (per-instance ones) before unbinding it.
void upload_mesh(const MeshData& m, GLuint& vao, GLuint& vbo, GLuint& ibo);

}  // namespace sk::client
