#pragma once
// The game's little visual effects as camera-facing particles: fire breath, the glow and trail
// of fireballs, hit sparks, dust where the player runs and lands, sparkle where coins and
// power-ups are taken, crumbs while eating. Game objects ask for one with a Renderer whose mesh
// is "fx:fire", "fx:fireball", "fx:spark", "fx:sparkle" or "fx:crumbs" (SceneView draws no shape
// for those); the particles themselves live here only, gathered read-only from the World each
// frame and moved on the game clock, so a paused game holds them still.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/Gl.h"
#include "client/ShaderLib.h"

namespace sk {
class World;
class GameObject;
}  // namespace sk

namespace sk::client {

class Effects {
public:
    Effects() = default;
    ~Effects();
    Effects(const Effects&) = delete;
    Effects& operator=(const Effects&) = delete;

    bool init(std::string& error);
    // `ground` gives the terrain's height under a point (-1000 where there is none).
    void collect(World& world, const std::function<float(float, float)>& ground);
    // Draws over the bound target with blending, depth tested, no depth writes.
    void draw(const PassLighting& pass, const glm::mat4& view, GLuint noise);
    std::size_t live() const { return particles_.size(); }

private:
    enum Kind : std::uint8_t { Fire, Glow, Spark, Sparkle, Dust, Crumb };
    struct Particle {
        Vec3 pos, vel;
        float age = 0.0f, life = 1.0f;
        float size0 = 0.1f, size1 = 0.1f;
        Vec4 color{1.0f};
        Kind kind = Fire;
        float gravity = 0.0f;
    };
    struct Source {
        std::uint32_t generation = 0;
        Vec3 last{0.0f};
        double seen = 0.0;
        bool fresh = true;
    };
    struct Sprite {
        Vec3 pos;
        float size;
        Vec4 color;
        float kind, fade;
    };
    float rnd();
    Vec3 rnd_ball();
    void emit(const Particle& p) { particles_.push_back(p); }

    GLuint program_ = 0, vao_ = 0, instances_ = 0;
    GLint u_right_ = -1, u_up_ = -1, u_noise_ = -1;
    std::vector<Particle> particles_;
    std::vector<Sprite> add_, blend_;
    std::unordered_map<const GameObject*, Source> sources_;
    std::uint32_t seed_ = 0x2545F491u;
    double last_time_ = -1.0;
    // The player, for dust.
    Vec3 player_last_{0.0f};
    float player_fall_ = 0.0f;  // the fastest fall since last on the ground
    bool player_known_ = false, player_grounded_ = true;
    float dust_due_ = 0.0f;
};

}  // namespace sk::client
