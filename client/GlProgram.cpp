/*
 * Turns shader source into linked GL programs, makes a tiling four-channel noise texture and puts
 * indexed meshes into GPU buffers. A program's two stages are compiled one after the other, each
 * source first adapted to the kind of context in use, and a failure comes back as 0 with the
 * reason in `error`. The noise is computed on the CPU from a hash of lattice points, then uploaded
 * with mipmaps. Whatever touches GL needs a current context, and the caller owns the names it
 * gets.
 */
#include "client/GlProgram.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace sk::client {

namespace {

// Every shader is written once, for GLSL 3.30; on OpenGL ES 3.0 (WebGL 2 in the browser) the
// same body compiles as GLSL ES 3.00 once its version line is swapped and the precisions ES
// leaves open are given.
const std::string& es_preamble() {
    static const std::string text =
        "#version 300 es\n"
        "precision highp float;\nprecision highp int;\n"
        "precision highp sampler2D;\nprecision highp sampler2DShadow;\n";
    return text;
}

// Asked once and kept for the whole process, so the first call must come with the context current:
// a null version string counts as desktop from then on.
bool context_is_es() {
    static const bool es = [] {
        const auto* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        return v && (std::strncmp(v, "OpenGL ES", 9) == 0 || std::strstr(v, "WebGL"));
    }();
    return es;
}

}  // namespace

// Only a source that begins with exactly this version line, newline included, is adapted; others
// pass through unchanged, even on ES.
std::string shader_source_for_context(const std::string& src) {
    constexpr std::string_view kDesktop = "#version 330 core\n";
    if (!context_is_es() || src.compare(0, kDesktop.size(), kDesktop) != 0) return src;
    // The old version line is cut, not preceded, because GLSL allows only one and it must come
    // first.
    return es_preamble() + src.substr(kDesktop.size());
}

namespace {

// Returns 0 and fills `error` on failure, having deleted the shader; on success `error` is left
// alone.
GLuint compile(GLenum type, const std::string& source, const char* name, std::string& error) {
    const GLuint s = glCreateShader(type);
    const std::string src = shader_source_for_context(source);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string(name) + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader: " + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

// Unsigned arithmetic wraps, so the same point and seed give the same value everywhere. The shifts
// fold high bits into the low 16, the only ones value_noise reads.
std::uint32_t hash2(int x, int y, int seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u +
                      static_cast<std::uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

// Value noise on a lattice of `cells` per side that wraps at the edges, 0..1.
float value_noise(float u, float v, int cells, int seed) {
    // With u = 0.3 and 4 cells, x is 1.2: corners 1 and 2 are blended, with fx = 0.2 eased to sx =
    // 0.104.
    const float x = u * static_cast<float>(cells), y = v * static_cast<float>(cells);
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0), fy = y - static_cast<float>(y0);
    auto at = [&](int i, int j) {
        // `%` keeps the sign in C++, hence the second step: -1 of 4 becomes 3. Corner 4 becomes 0,
        // which joins the right edge to the left.
        i = ((i % cells) + cells) % cells;
        j = ((j % cells) + cells) % cells;
        return static_cast<float>(hash2(i, j, seed) & 0xFFFF) / 65535.0f;
    };
    // The easing has zero slope at both ends, so no creases show along the lattice lines.
    const float sx = fx * fx * (3.0f - 2.0f * fx), sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = at(x0, y0) + (at(x0 + 1, y0) - at(x0, y0)) * sx;
    const float b = at(x0, y0 + 1) + (at(x0 + 1, y0 + 1) - at(x0, y0 + 1)) * sx;
    return a + (b - a) * sy;
}

}  // namespace

GLuint link_program(const char* name, const std::string& vertex, const std::string& fragment,
                    std::string& error) {
    const GLuint v = compile(GL_VERTEX_SHADER, vertex, name, error);
    if (!v) return 0;
    const GLuint f = compile(GL_FRAGMENT_SHADER, fragment, name, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Attached shaders are only marked here and go when the program is deleted, so this serves
    // both outcomes of the link.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string(name) + " shader link: " + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

// Channels start at 4, 8, 16 and 32 cells and add up to three octaves, each twice as fine and half
// as strong. `size` must be at least 32, so that the last channel has one octave and `total` is
// not zero.
std::vector<std::uint8_t> make_noise_rgba(int size) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(size) * static_cast<std::size_t>(size) *
                                 4);
    const int base[4] = {4, 8, 16, 32};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) / static_cast<float>(size);
            const float v = static_cast<float>(y) / static_cast<float>(size);
            for (int c = 0; c < 4; ++c) {
                float sum = 0.0f, amp = 1.0f, total = 0.0f;
                for (int o = 0; o < 3; ++o) {
                    const int cells = base[c] << o;
                    // A lattice finer than the pixels adds no usable detail: at size 64 the last
                    // channel takes 32 and 64 cells and stops before 128.
                    if (cells > size) break;
                    sum += amp * value_noise(u, v, cells, c * 7 + o);
                    total += amp;
                    amp *= 0.5f;
                }
                // Dividing by the weights actually used (1.75 for three octaves, 1.5 for two)
                // keeps n within 0..1, so it fits a byte.
                const float n = sum / total;
                const std::size_t i =
                    (static_cast<std::size_t>(y) * static_cast<std::size_t>(size) +
                     static_cast<std::size_t>(x)) *
                        4 +
                    static_cast<std::size_t>(c);
                px[i] = static_cast<std::uint8_t>(std::lround(n * 255.0f));
            }
        }
    return px;
}

GLuint make_noise_texture(int size) {
    const std::vector<std::uint8_t> px = make_noise_rgba(size);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    // Bilinear within the nearest mip level: a software rasteriser pays twice for trilinear.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Repeating is seamless because the noise lattice itself wraps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}

// Overwrites the three names without deleting what they held, and leaves the vertex array bound.
// It is bound first so that it records the attributes and index buffer set below.
void upload_mesh(const MeshData& m, GLuint& vao, GLuint& vbo, GLuint& ibo) {
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glGenBuffers(1, &vbo);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m.vertices.size() * sizeof(MeshVertex)),
                 m.vertices.data(), GL_STATIC_DRAW);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    // Locations 0, 1 and 2 must match the vertex shader's inputs; the last argument is a byte
    // offset into the bound vertex buffer.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    glGenBuffers(1, &ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
    // Indices are 32-bit, so draws must use GL_UNSIGNED_INT.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(m.indices.size() * sizeof(std::uint32_t)),
                 m.indices.data(), GL_STATIC_DRAW);
}

}  // namespace sk::client
