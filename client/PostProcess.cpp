/*
 * Manages the off-screen buffers a scene is drawn into and the last step that carries the picture
 * to the caller's framebuffer. After init has built the program, a frame calls begin, draws, then
 * ends with finish for a half-float target or blit for an 8-bit one. The buffers persist between
 * frames and are rebuilt only when begin gets different arguments. With multisampling, finish
 * first resolves the samples into a plain texture that the shader can read. All of it needs the
 * OpenGL context current, destruction included.
 */
#include "client/PostProcess.h"

#include <string>

#include "client/GlProgram.h"

namespace sk::client {

namespace {

// Needs no vertex data: IDs 0, 1 and 2 give p = (0,0), (2,0) and (0,2), so the corners land at
// (-1,-1), (3,-1) and (-1,3). Clipped to the screen, v_uv runs from 0 to 1.
const char* kVertex = R"(#version 330 core
out vec2 v_uv;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    v_uv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// px indexes the source by the target's pixel position, so source and target must match in size
// and the viewport must start at 0,0; at goes through v_uv and the linear filter instead. In the
// smoothing, a averages two taps near the centre and b adds two farther ones. If b's luma leaves
// the range found in the neighbourhood, the wide taps crossed into something else and a is kept.
const char* kFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_src;
uniform vec2 u_texel;
uniform int u_fxaa;
uniform float u_exposure;
out vec4 o_color;
vec3 tone(vec3 x) {
    // Narkowicz's fit of the ACES film curve.
    x *= u_exposure;
    return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}
vec3 at(vec2 uv) { return tone(texture(u_src, uv).rgb); }
// Whole-pixel reads skip the filter, which a software rasteriser pays dearly for.
vec3 px(ivec2 p) { return texelFetch(u_src, p, 0).rgb; }
float luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
// Luma of an untoned sample, near enough the toned one's for finding edges.
float lum(ivec2 p) { float l = luma(px(p)) * u_exposure; return l / (1.0 + l); }
void main() {
    ivec2 p = ivec2(gl_FragCoord.xy);
    vec3 c = tone(px(p));
    if (u_fxaa != 0) {
        // Edge smoothing after the fashion of FXAA: blur along the edge that the luma of the
        // four diagonal neighbours shows, only where the contrast is high.
        float lnw = lum(p + ivec2(-1, 1)), lne = lum(p + ivec2(1, 1));
        float lsw = lum(p + ivec2(-1, -1)), lse = lum(p + ivec2(1, -1));
        float lm = luma(c);
        float lo = min(lm, min(min(lnw, lne), min(lsw, lse)));
        float hi = max(lm, max(max(lnw, lne), max(lsw, lse)));
        if (hi - lo > max(0.04, hi * 0.12)) {
            vec2 dir = vec2(-((lnw + lne) - (lsw + lse)), (lnw + lsw) - (lne + lse));
            float reduce = max((lnw + lne + lsw + lse) * 0.03125, 1.0 / 128.0);
            float scale = 1.0 / (min(abs(dir.x), abs(dir.y)) + reduce);
            dir = clamp(dir * scale, vec2(-8.0), vec2(8.0)) * u_texel;
            vec3 a = 0.5 * (at(v_uv + dir * (1.0 / 3.0 - 0.5)) + at(v_uv + dir * (2.0 / 3.0 - 0.5)));
            vec3 b = a * 0.5 + 0.25 * (at(v_uv - dir * 0.5) + at(v_uv + dir * 0.5));
            float lb = luma(b);
            c = (lb < lo || lb > hi) ? a : b;
        }
    }
    // Gamma 2 out, as sk_linear takes it in: a square root costs a software rasteriser far
    // less than a power.
    o_color = vec4(sqrt(c), 1.0);
}
)";

}  // namespace

PostProcess::~PostProcess() {
    release();
    if (program_) glDeleteProgram(program_);
    if (empty_vao_) glDeleteVertexArrays(1, &empty_vao_);
}

// A failed link returns before the vertex array is made, with the reason left in error. The array
// stays empty, but a core profile context refuses to draw without one bound.
bool PostProcess::init(std::string& error) {
    program_ = link_program("tone map", kVertex, kFragment, error);
    if (!program_) return false;
    u_src_ = glGetUniformLocation(program_, "u_src");
    u_texel_ = glGetUniformLocation(program_, "u_texel");
    u_fxaa_ = glGetUniformLocation(program_, "u_fxaa");
    u_exposure_ = glGetUniformLocation(program_, "u_exposure");
    glGenVertexArrays(1, &empty_vao_);
    return true;
}

// Frees only what depends on the size or format; the program and the empty vertex array outlive a
// resize. Zeroing the names makes a repeated call harmless.
void PostProcess::release() {
    if (scene_fbo_) glDeleteFramebuffers(1, &scene_fbo_);
    if (resolve_fbo_) glDeleteFramebuffers(1, &resolve_fbo_);
    if (scene_color_rb_) glDeleteRenderbuffers(1, &scene_color_rb_);
    if (scene_depth_rb_) glDeleteRenderbuffers(1, &scene_depth_rb_);
    if (scene_tex_) glDeleteTextures(1, &scene_tex_);
    if (resolve_tex_) glDeleteTextures(1, &resolve_tex_);
    scene_fbo_ = resolve_fbo_ = scene_color_rb_ = scene_depth_rb_ = scene_tex_ = resolve_tex_ = 0;
    ok_ = false;
}

namespace {
GLuint color_texture(int w, int h, bool ldr) {
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    if (ldr)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
    // No mipmaps are made, and the default minifying filter expects them, so the texture would be
    // incomplete without this. The edge smoothing also samples between texels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    return t;
}
}  // namespace

bool PostProcess::begin(int width, int height, int msaa, bool ldr) {
    // Done before the comparison below, so that an ldr call with a sample count still matches the
    // stored 0 and does not rebuild every frame.
    if (ldr) msaa = 0;
    // msaa_ starts at -1, so the first call builds. A failed build is remembered too: the same
    // arguments then return false without another try.
    if (width != width_ || height != height_ || msaa != msaa_ || ldr != ldr_) {
        release();
        width_ = width;
        height_ = height;
        msaa_ = msaa;
        ldr_ = ldr;
        glGenFramebuffers(1, &scene_fbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
        glGenRenderbuffers(1, &scene_depth_rb_);
        glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_rb_);
        if (msaa > 0) {
            glGenRenderbuffers(1, &scene_color_rb_);
            glBindRenderbuffer(GL_RENDERBUFFER, scene_color_rb_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_RGBA16F, width, height);
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                      scene_color_rb_);
            // Storage goes to whichever renderbuffer is bound, and the colour one was bound last.
            // Depth takes the same sample count as colour, or the framebuffer would be incomplete.
            glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_rb_);
            glRenderbufferStorageMultisample(GL_RENDERBUFFER, msaa, GL_DEPTH24_STENCIL8, width,
                                             height);
        } else {
            scene_tex_ = color_texture(width, height, ldr);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, scene_tex_,
                                   0);
            glBindRenderbuffer(GL_RENDERBUFFER, scene_depth_rb_);
            glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        }
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  scene_depth_rb_);
        ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        if (ok_ && msaa > 0) {
            resolve_tex_ = color_texture(width, height, false);
            glGenFramebuffers(1, &resolve_fbo_);
            glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                                   resolve_tex_, 0);
            ok_ = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
    }
    // A build that just failed leaves one of these framebuffers bound, so the caller has to bind
    // its own before drawing.
    if (!ok_) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, scene_fbo_);
    glViewport(0, 0, width, height);
    glClearStencil(0);
    // Colour is not cleared: pixels the caller leaves undrawn keep what an earlier frame put
    // there.
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return true;
}

// Reads the scene framebuffer without a resolve, so it suits only a single-sampled target: OpenGL
// does not allow a multisampled blit to change size. At a 0.75 scale, for instance, 960 x 540 is
// stretched to 1280 x 720.
void PostProcess::blit(GLuint target, int width, int height) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
}

void PostProcess::finish(GLuint target, int width, int height, bool fxaa, float exposure) {
    GLuint src = scene_tex_;
    // The shader's sampler2D cannot read a multisampled renderbuffer, so the samples are averaged
    // into resolve_tex_ first. Both rectangles are the same size, as a multisample resolve
    // requires.
    if (msaa_ > 0) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, scene_fbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
        glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        src = resolve_tex_;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, width, height);
    // The triangle must replace every pixel whatever depth, stencil or colour the target holds.
    // These tests stay off afterwards; the caller turns on what it needs next.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    glUseProgram(program_);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, src);
    glUniform1i(u_src_, 0);
    // One texel of the source in texture coordinates, which turns the smoothing direction from
    // pixels into v_uv units: at 1280 wide, the limit of 8 pixels becomes 0.00625.
    glUniform2f(u_texel_, 1.0f / static_cast<float>(width_), 1.0f / static_cast<float>(height_));
    glUniform1i(u_fxaa_, fxaa ? 1 : 0);
    glUniform1f(u_exposure_, exposure);
    glBindVertexArray(empty_vao_);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindVertexArray(0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

}  // namespace sk::client
