#pragma once
// The sky behind everything: a gradient from the horizon's haze to the zenith's blue, the sun's
// disc and glow, and drifting clouds from layered noise (more layers at higher quality). It is
// drawn after the opaque world, on the pixels nothing covered, with the same sk_sky colour the
// fog uses, so distant hills fade into it.
#include <string>

#include "client/Gl.h"
#include "client/ShaderLib.h"

namespace sk::client {

class Sky {
public:
    Sky() = default;
    ~Sky();
    Sky(const Sky&) = delete;
    Sky& operator=(const Sky&) = delete;

    bool init(std::string& error);
    // `noise` is bound to unit 1. Leaves depth writes and the bound program changed.
    void draw(const PassLighting& pass, const glm::mat4& inverse_view_proj, GLuint noise,
              int cloud_octaves);

private:
    GLuint program_ = 0, vao_ = 0;
    GLint u_inv_ = -1, u_noise_ = -1, u_octaves_ = -1;
};

}  // namespace sk::client
