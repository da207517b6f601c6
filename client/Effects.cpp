/*
 * Turns fx: renderers and the player's movement into short-lived particles, and those into
 * camera-facing quads drawn with one instanced call per blend mode. init has to succeed before
 * draw, which uses the program and buffers it makes. Each frame collect ages particles_, lets the
 * sources and the player emit more, then rebuilds the sprite lists add_ and blend_ that draw
 * uploads. A glow that merely follows its object goes straight into a sprite list. The memory kept
 * per object in sources_ tells a new effect, which may burst, from one already going on.
 */
#include "client/Effects.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include <glm/gtc/type_ptr.hpp>

#include "client/GlProgram.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"

namespace sk::client {

namespace {

// The quad needs no vertex buffer: the two low bits of gl_VertexID give the corners of a
// four-vertex strip, 0 at (-1,-1), 1 at (1,-1), 2 at (-1,1) and 3 at (1,1). A sprite's size is
// therefore half its width, in world units.
const char* kVertex = R"(#version 330 core
layout(location = 0) in vec4 i_pos_size;
layout(location = 1) in vec4 i_color;
layout(location = 2) in vec2 i_kind_fade;
uniform mat4 u_view_proj;
uniform vec3 u_right;
uniform vec3 u_up;
out vec2 v_uv;
out vec4 v_color;
out vec2 v_kind_fade;
out vec3 v_world;
void main() {
    vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) * 2.0 - 1.0;
    v_uv = c;
    v_color = i_color;
    v_kind_fade = i_kind_fade;
    vec3 w = i_pos_size.xyz + (u_right * c.x + u_up * c.y) * i_pos_size.w;
    v_world = w;
    gl_Position = u_view_proj * vec4(w, 1.0);
}
)";

// Kinds arrive as floats, so the tests sit halfway between the values of Effects::Kind: Glow is 1
// and passes kind < 1.5. Reordering that enum changes which branch draws what. The string has no
// version line and uses u_time and sk_fog undeclared, so it compiles only once
// make_fragment_source has completed it.
const char* kFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in vec2 v_kind_fade;
in vec3 v_world;
uniform sampler2D u_noise;
out vec4 o_color;
void main() {
    float r = length(v_uv);
    if (r > 1.0) discard;
    float kind = v_kind_fade.x;
    float a = 1.0 - r;
    vec3 c = v_color.rgb;
    if (kind < 0.5) {
        // Fire: a ragged ball that flickers.
        float n = texture(u_noise, v_uv * 0.25 + v_world.xz * 0.05 + vec2(u_time * 0.6, v_kind_fade.y)).b;
        a = clamp((1.0 - r) * 1.6 - (1.0 - n) * 0.7, 0.0, 1.0);
        a *= a;
    } else if (kind < 1.5) {
        a = pow(1.0 - r, 2.2);          // glow
    } else if (kind < 3.5) {
        // Sparks and sparkles: a bright core with a four-pointed star.
        float star = max(0.0, 1.0 - abs(v_uv.x * v_uv.y) * 40.0) * (1.0 - r);
        a = pow(1.0 - r, 4.0) + star * 0.8;
    } else {
        a = smoothstep(1.0, 0.2, r) * 0.9;  // dust, crumbs
        if (kind > 4.5) a = step(r, 0.8);
        c = sk_linear(c) * (u_zenith * 0.3 + u_fog * 0.3 + u_sun_color * 0.3);
    }
    o_color = vec4(sk_fog(c, v_world), a * v_color.a);
}
)";

float mixf(float a, float b, float t) { return a + (b - a) * t; }

}  // namespace

Effects::~Effects() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (instances_) glDeleteBuffers(1, &instances_);
}

bool Effects::init(std::string& error) {
    program_ = link_program("effects", kVertex, make_fragment_source(kFragment), error);
    if (!program_) return false;
    u_right_ = glGetUniformLocation(program_, "u_right");
    u_up_ = glGetUniformLocation(program_, "u_up");
    u_noise_ = glGetUniformLocation(program_, "u_noise");
    glGenVertexArrays(1, &vao_);
    glBindVertexArray(vao_);
    glGenBuffers(1, &instances_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    const auto stride = static_cast<GLsizei>(sizeof(Sprite));
    // The first vec4 covers both pos and size, so size must directly follow pos in Sprite. A
    // divisor of 1 advances an attribute per sprite, not per corner, so the four corners share one
    // Sprite.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride, nullptr);
    glVertexAttribDivisor(0, 1);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Sprite, color)));
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(Sprite, kind)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);
    return true;
}

// A xorshift step: a nonzero seed_ never becomes zero, where it would stick. The low 24 bits fit a
// float exactly, so dividing by 2^24 gives 0 up to, but not including, 1.
float Effects::rnd() {
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    return static_cast<float>(seed_ & 0xFFFFFF) / 16777216.0f;
}

// Draws points in a cube until one lies in the unit ball, which spreads them evenly through its
// volume. About 52% of tries succeed; eight misses in a row, about 0.3% of calls, give the centre.
Vec3 Effects::rnd_ball() {
    for (int i = 0; i < 8; ++i) {
        const Vec3 v{rnd() * 2.0f - 1.0f, rnd() * 2.0f - 1.0f, rnd() * 2.0f - 1.0f};
        if (glm::dot(v, v) <= 1.0f) return v;
    }
    return Vec3(0.0f);
}

// Old particles move before new ones are emitted, so a newborn enters this frame's sprites at age
// 0. The sprite lists are rebuilt even when dt is 0, otherwise a paused game would show no
// effects.
void Effects::collect(World& world, const std::function<float(float, float)>& ground) {
    const double now = world.clock().time();
    // The first call gives 0, a long hitch counts as at most 0.1 s, and a clock that went back
    // cannot make particles younger.
    const float dt =
        last_time_ < 0.0 ? 0.0f : static_cast<float>(std::clamp(now - last_time_, 0.0, 0.1));
    last_time_ = now;
    add_.clear();
    blend_.clear();

    // Age what is already flying.
    for (Particle& p : particles_) {
        p.age += dt;
        // Negative gravity makes flames and sparkles rise. Drag divides the velocity, so no dt can
        // reverse it: at 0.1 s the factor is 1 / 1.15, about 0.87.
        p.vel.y -= p.gravity * dt;
        p.vel *= 1.0f / (1.0f + dt * 1.5f);
        p.pos += p.vel * dt;
    }
    // remove_if keeps the survivors in order and emit appends, so the oldest stay at the front.
    // The cap further down relies on this to drop the oldest first.
    particles_.erase(std::remove_if(particles_.begin(), particles_.end(),
                                    [](const Particle& p) { return p.age >= p.life; }),
                     particles_.end());

    const float steps = dt * 60.0f;  // emission scales with the game time that passed
    for (Renderer* r : world.components_of_type<Renderer>()) {
        if (r->mesh.rfind("fx:", 0) != 0 || !r->enabled() || !r->visible) continue;
        GameObject& o = r->game_object();
        if (!o.active_in_hierarchy()) continue;
        const std::string_view kind = std::string_view(r->mesh).substr(3);
        const Vec3 pos = o.transform().position();
        const Vec3 scale = o.transform().lossy_scale();
        const float size = std::max({r->size.x * scale.x, r->size.y * scale.y, 0.05f});
        // The key is an address, which a later object may reuse, so the generation is compared
        // too. A source unseen for over half a second also starts afresh and may burst again.
        // Setting last to pos keeps its first velocity at zero.
        Source& s = sources_[&o];
        if (s.generation != o.generation() || s.seen < now - 0.5) {
            s = Source{};
            s.generation = o.generation();
            s.last = pos;
        }
        const bool fresh = s.fresh;
        s.fresh = false;
        s.seen = now;
        const Vec3 vel = dt > 0.0f ? (pos - s.last) / dt : Vec3(0.0f);
        s.last = pos;
        const Vec3 tint{r->tint};
        // Rounding up gives at least one flame for any dt above 0 and none while paused: 0.01 s is
        // 0.6 steps, so ceil(1.2) emits 2. Flames take a quarter of the source's velocity and so
        // lag behind it.
        if (kind == "fire") {
            // A puff of breath: flame licks off it as it drifts, the puff itself a glow.
            for (int i = 0; i < static_cast<int>(std::ceil(steps * 2.0f)); ++i)
                emit({pos + rnd_ball() * size * 0.4f,
                      vel * 0.25f + rnd_ball() * 0.8f + Vec3(0, 0.6f, 0), 0.0f,
                      0.35f + 0.2f * rnd(), size * 0.9f, size * 2.2f, Vec4(3.2f, 1.6f, 0.45f, 0.9f),
                      Fire, -0.8f});
            // A sprite lasts for this frame only, so the glow stays exactly on its source and goes
            // when the source does.
            add_.push_back({pos, size * 1.6f, Vec4(2.0f, 0.8f, 0.2f, 0.6f), 1.0f, 0.0f});
        } else if (kind == "fireball") {
            add_.push_back({pos, size * 2.2f, Vec4(3.0f, 1.3f, 0.35f, 0.8f), 1.0f, 0.0f});
            add_.push_back({pos, size * 0.8f, Vec4(4.5f, 2.6f, 0.9f, 1.0f), 1.0f, 0.0f});
            for (int i = 0; i < static_cast<int>(std::ceil(steps * 3.0f)); ++i)
                emit({pos + rnd_ball() * size * 0.3f, rnd_ball() * 0.5f, 0.0f, 0.3f + 0.25f * rnd(),
                      size * 0.9f, size * 0.25f, Vec4(3.0f, 1.2f, 0.3f, 0.85f), Fire, -0.5f});
        } else if (kind == "spark") {
            if (fresh)
                for (int i = 0; i < 16; ++i)
                    emit({pos, rnd_ball() * 6.0f + Vec3(0, 2.0f, 0), 0.0f, 0.3f + 0.25f * rnd(),
                          0.09f, 0.03f, Vec4(4.0f, 3.0f, 1.2f, 1.0f), Spark, 9.8f});
            add_.push_back({pos, size * 1.5f, Vec4(tint * 2.5f, 0.5f), 2.0f, 0.0f});
        } else if (kind == "sparkle") {
            // After the first burst, single sparkles come by chance: 0.5 steps give odds of 0.15 a
            // frame, so the average follows game time instead of frame rate.
            const int n = fresh ? 18 : (rnd() < steps * 0.3f ? 1 : 0);
            for (int i = 0; i < n; ++i) {
                const Vec3 d = rnd_ball();
                emit({pos + d * size * 0.6f, d * 0.8f + Vec3(0, 1.0f + rnd(), 0), 0.0f,
                      0.7f + 0.5f * rnd(), size * 0.35f, 0.02f, Vec4(tint * 3.0f, 1.0f), Sparkle,
                      -0.3f});
            }
            add_.push_back({pos, size * 1.2f, Vec4(tint * 1.2f, 0.35f), 1.0f, 0.0f});
        } else if (kind == "crumbs") {
            blend_.push_back({pos, std::max(size * 0.5f, 0.04f), Vec4(tint, 1.0f), 5.0f, 0.0f});
        } else {
            add_.push_back({pos, size, Vec4(tint, 0.5f), 1.0f, 0.0f});
        }
    }
    for (auto it = sources_.begin(); it != sources_.end();)
        it = it->second.seen < now - 1.0 ? sources_.erase(it) : std::next(it);

    // Dust where the player runs on the ground, and a ring of it on landing.
    if (GameObject* p = world.find_with_tag("Player"); p && p->active_in_hierarchy() && dt > 0.0f) {
        const Vec3 pos = p->transform().position();
        if (!player_known_) player_last_ = pos, player_known_ = true;
        const Vec3 v = (pos - player_last_) / dt;
        player_last_ = pos;
        const float h = ground(pos.x, pos.z);
        const bool grounded = h > -999.0f && pos.y - h < 0.6f;
        const float speed = std::sqrt(v.x * v.x + v.z * v.z);
        // The fastest fall is remembered because the speed measured on the landing frame may
        // already be small. Peaks of 2.5 or less raise no ring.
        if (!grounded) player_fall_ = std::max(player_fall_, -v.y);
        if (grounded && !player_grounded_ && player_fall_ > 2.5f) {
            for (int i = 0; i < 24; ++i) {
                const float a = static_cast<float>(i) / 24.0f * 6.2831853f;
                const Vec3 d{std::cos(a), 0.0f, std::sin(a)};
                emit({Vec3(pos.x, h + 0.1f, pos.z) + d * 0.4f,
                      d * (2.0f + rnd()) + Vec3(0, 0.5f, 0), 0.0f, 0.7f + 0.4f * rnd(), 0.25f, 0.8f,
                      Vec4(0.72f, 0.62f, 0.46f, 0.3f), Dust, 0.3f});
            }
        }
        if (grounded) player_fall_ = 0.0f;
        player_grounded_ = grounded;
        if (grounded && speed > 4.0f) {
            // Dust is owed by distance, 2.2 puffs per unit run, and fractions carry over. At speed
            // 5 and dt 0.02 a frame owes 0.22, so the fifth reaches 1.1, emits one puff and keeps
            // 0.1.
            dust_due_ += dt * speed * 2.2f;
            for (; dust_due_ >= 1.0f; dust_due_ -= 1.0f) {
                const Vec3 back = speed > 0.0f ? -Vec3(v.x, 0.0f, v.z) / speed : Vec3(0.0f);
                emit({Vec3(pos.x, h + 0.15f, pos.z) + Vec3(rnd() - 0.5f, 0, rnd() - 0.5f) * 0.6f,
                      back * 0.8f + Vec3(rnd() - 0.5f, 0.5f + 0.4f * rnd(), rnd() - 0.5f), 0.0f,
                      0.6f + 0.3f * rnd(), 0.2f, 0.7f, Vec4(0.7f, 0.6f, 0.45f, 0.22f), Dust, 0.2f});
            }
        } else {
            dust_due_ = 0.0f;
        }
    } else if (!world.find_with_tag("Player")) {
        player_known_ = false;
    }
    // A bound on what a long eating spell or a dragon's breath can pile up.
    if (particles_.size() > 6000)
        particles_.erase(particles_.begin(), particles_.begin() + static_cast<std::ptrdiff_t>(
                                                                      particles_.size() - 6000));

    // t goes from 0 at birth to 1 at the end of life. It is also passed on as the sprite's fade,
    // which shifts the noise in the fire shader.
    for (const Particle& p : particles_) {
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float size = mixf(p.size0, p.size1, t);
        Vec4 c = p.color;
        switch (p.kind) {
            case Fire: {
                // White-yellow at birth, through orange to a dull red as it dies.
                const Vec3 hot{3.5f, 2.4f, 0.9f}, cool{1.2f, 0.25f, 0.05f};
                // Dividing by 3.2, the red of the breath's flames, makes the particle's own colour
                // a tint on the ramp: for those flames red starts at 3.5 and is 2.35 at half life.
                c = Vec4(glm::mix(hot, cool, t) * (Vec3(c) / 3.2f), c.w * (1.0f - t));
                break;
            }
            case Spark:
            case Sparkle:
                c.w *= 1.0f - t * t;
                break;
            default:
                c.w *= 1.0f - t;
                break;
        }
        (p.kind == Dust || p.kind == Crumb ? blend_ : add_)
            .push_back({p.pos, size, c, static_cast<float>(p.kind), t});
    }
}

// Meant to run after the opaque scene: sprites do not write depth, so they cannot cut holes in one
// another. Dust and crumbs are blended first and the light is added over them; a sum is the same
// in any order, so add_ needs no sorting.
void Effects::draw(const PassLighting& pass, const glm::mat4& view, GLuint noise) {
    if (add_.empty() && blend_.empty()) return;
    glUseProgram(program_);
    set_lighting_uniforms(program_, pass);
    // The rows of the view rotation are the camera's axes in world space. glm indexes the column
    // first, so a row takes one element from each column.
    const Vec3 right{view[0][0], view[1][0], view[2][0]}, up{view[0][1], view[1][1], view[2][1]};
    glUniform3fv(u_right_, 1, glm::value_ptr(right));
    glUniform3fv(u_up_, 1, glm::value_ptr(up));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, noise);
    glActiveTexture(GL_TEXTURE0);
    glUniform1i(u_noise_, 1);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, instances_);
    if (!blend_.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(blend_.size() * sizeof(Sprite)),
                     blend_.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(blend_.size()));
    }
    if (!add_.empty()) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(add_.size() * sizeof(Sprite)),
                     add_.data(), GL_STREAM_DRAW);
        glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(add_.size()));
    }
    glBindVertexArray(0);
    // Depth writes must be restored, because clearing the depth buffer obeys this mask too.
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
}

}  // namespace sk::client
