#pragma once
// The 3D view's off-screen target and its last pass: the scene is drawn in linear light into a
// half-float colour buffer (multisampled when the quality asks for it), then tone mapped with an
// ACES-like curve, gamma corrected and (optionally) edge smoothed into the caller's framebuffer,
// which is the window or the screenshot target.
#include <string>

#include "client/Gl.h"

namespace sk::client {

class PostProcess {
public:
    PostProcess() = default;
    ~PostProcess();
    PostProcess(const PostProcess&) = delete;
    PostProcess& operator=(const PostProcess&) = delete;

    bool init(std::string& error);
    // Binds the scene target of `width` x `height` with `msaa` samples (0: none), made anew
    // when the size, samples or kind change, and clears its depth and stencil. `ldr`: an 8-bit
    // target for colours already tone mapped (a view drawn smaller than the window). False
    // when this OpenGL cannot make it (the caller then draws straight into its own framebuffer).
    bool begin(int width, int height, int msaa, bool ldr = false);
    // Tone maps the scene target into `target` (a framebuffer name) over its full size.
    void finish(GLuint target, int width, int height, bool fxaa, float exposure);
    // Stretches an ldr target over `target`'s `width` x `height`, filtered.
    void blit(GLuint target, int width, int height);

private:
    void release();
    GLuint scene_fbo_ = 0, scene_color_rb_ = 0, scene_depth_rb_ = 0, scene_tex_ = 0;
    GLuint resolve_fbo_ = 0, resolve_tex_ = 0;
    GLuint program_ = 0, empty_vao_ = 0;
    GLint u_src_ = -1, u_texel_ = -1, u_fxaa_ = -1, u_exposure_ = -1;
    int width_ = 0, height_ = 0, msaa_ = -1;
    bool ldr_ = false;
    bool ok_ = false;
};

}  // namespace sk::client
