#pragma once
// Water surfaces: the top face of each water volume, with waves in its normals, the sky
// reflected by a fresnel term, the sun's glint, a colour that deepens with the depth above the
// ground and foam where the surface meets the shore (both read from the terrain's field). A
// stencil mark lets overlapping volumes of one river cover a pixel only once.
#include <string>
#include <vector>

#include "client/Gl.h"
#include "client/ShaderLib.h"
#include "client/Terrain.h"

namespace sk::client {

class Water {
public:
    Water() = default;
    ~Water();
    Water(const Water&) = delete;
    Water& operator=(const Water&) = delete;

    bool init(std::string& error);
    struct Surface {
        glm::mat4 model;  // of a unit box: the top face at y = +0.5 is the surface
        Vec4 color;
    };
    // Blends the surfaces over the bound target (depth test on, no depth writes).
    void draw(const PassLighting& pass, const std::vector<Surface>& surfaces,
              const TerrainField& field, GLuint noise);

private:
    GLuint program_ = 0, vao_ = 0, vbo_ = 0, instances_ = 0;
    GLint u_noise_ = -1, u_edge_pass_ = -1;
};

}  // namespace sk::client
