#include "client/ShaderLib.h"

#include <glm/gtc/type_ptr.hpp>

namespace sk::client {

const char* const kShaderVersion = "#version 330 core\n";

const char* const kLightingGlsl = R"(
uniform sampler2DShadow u_shadow;
uniform mat4 u_light;
uniform vec3 u_sun;
uniform vec3 u_sun_color;
uniform vec3 u_eye;
uniform vec3 u_fog;
uniform float u_time;
float sk_lit(vec3 n, vec4 light_pos) {
    vec3 p = light_pos.xyz / light_pos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    float bias = 0.0015 + 0.003 * (1.0 - max(dot(n, u_sun), 0.0));
    return texture(u_shadow, vec3(p.xy, p.z - bias));
}
vec3 sk_shade(vec3 albedo, vec3 n, vec3 world, vec4 light_pos) {
    float sun = max(dot(n, u_sun), 0.0) * sk_lit(n, light_pos);
    vec3 sky = vec3(0.62, 0.72, 0.86), ground = vec3(0.34, 0.3, 0.25);
    vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5) * 0.6;
    return albedo * (ambient + u_sun_color * sun * 0.8);
}
vec3 sk_fog(vec3 c, vec3 world) {
    float d = length(u_eye - world);
    float fog = 1.0 - exp(-max(d - 40.0, 0.0) * 0.004);
    return mix(c, u_fog, clamp(fog, 0.0, 1.0));
}
vec4 sk_output(vec3 c, float alpha) { return vec4(c, alpha); }
)";

std::string make_fragment_source(const char* body) {
    return std::string(kShaderVersion) + kLightingGlsl + body;
}

void set_lighting_uniforms(GLuint program, const PassLighting& p) {
    auto loc = [&](const char* n) { return glGetUniformLocation(program, n); };
    if (GLint l = loc("u_light"); l >= 0)
        glUniformMatrix4fv(l, 1, GL_FALSE, glm::value_ptr(p.light_view_proj));
    if (GLint l = loc("u_sun"); l >= 0) glUniform3fv(l, 1, glm::value_ptr(p.sun_dir));
    if (GLint l = loc("u_sun_color"); l >= 0) glUniform3fv(l, 1, glm::value_ptr(p.sun_color));
    if (GLint l = loc("u_eye"); l >= 0) glUniform3fv(l, 1, glm::value_ptr(p.eye));
    if (GLint l = loc("u_fog"); l >= 0) glUniform3fv(l, 1, glm::value_ptr(p.fog_color));
    if (GLint l = loc("u_time"); l >= 0) glUniform1f(l, p.time);
    if (GLint l = loc("u_shadow"); l >= 0) glUniform1i(l, 0);
}

namespace {

GLuint compile_shader(GLenum type, const std::string& src, std::string& error) {
    const GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = std::string("shader: ") + log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GLuint link_program(const std::string& vertex, const std::string& fragment, std::string& error) {
    const GLuint v = compile_shader(GL_VERTEX_SHADER, vertex, error);
    if (!v) return 0;
    const GLuint f = compile_shader(GL_FRAGMENT_SHADER, fragment, error);
    if (!f) {
        glDeleteShader(v);
        return 0;
    }
    const GLuint p = glCreateProgram();
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        error = std::string("shader link: ") + log;
        glDeleteProgram(p);
        return 0;
    }
    return p;
}

}  // namespace sk::client
