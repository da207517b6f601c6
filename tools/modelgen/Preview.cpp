/*
 * Draws a model in software into one PNG made of square tiles, with a row for each pose and a
 * column for each viewing direction. write_preview gathers the poses, fixes one centre and scale,
 * fills the background, then skins the mesh once per row and hands the posed vertices to draw for
 * each column. The tiles share one colour buffer and one depth buffer, and stay apart because draw
 * clamps its pixels to its own tile. Both buffers must be filled before the first draw.
 */
#include "tools/modelgen/Preview.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include <stb_image_write.h>

#include "tools/modelgen/Skinning.h"

namespace modelgen {

namespace {

constexpr int kTile = 280;

// Rows run from the top down: three bytes per pixel in rgb, one float per pixel in depth, where a
// smaller value is nearer the viewer.
struct Image {
    int w, h;
    std::vector<unsigned char> rgb;
    std::vector<float> depth;
};

// The clamp comes first because the light in draw can scale a colour by up to 0.35 + 0.75 = 1.1.
float to_srgb(float c) {
    c = std::clamp(c, 0.0f, 1.0f);
    return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

// Orthographic view: `right`/`up`/`fwd` camera axes, scale in pixels per metre.
struct View {
    glm::vec3 right, up, fwd;
};

void draw(Image& img, int ox, int oy, const std::vector<Vertex>& verts,
          const std::vector<std::uint32_t>& idx, const View& v, glm::vec3 centre, float scale) {
    const glm::vec3 light = glm::normalize(glm::vec3(0.4f, 0.8f, 0.45f));
    std::vector<glm::vec3> sp(verts.size());
    std::vector<glm::vec3> col(verts.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
        const glm::vec3 p = verts[i].position - centre;
        // Pixel y grows downwards, so the up axis is subtracted. The third component is the
        // distance along the view and serves as depth.
        sp[i] = {kTile * 0.5f + glm::dot(p, v.right) * scale,
                 kTile * 0.5f - glm::dot(p, v.up) * scale, glm::dot(p, v.fwd)};
        glm::vec3 n = verts[i].normal;
        if (glm::dot(n, v.fwd) > 0.0f) n = -n;  // two-sided lighting for thin wings
        const float diff = std::max(0.0f, glm::dot(n, light));
        col[i] = glm::vec3(verts[i].color) * (0.35f + 0.75f * diff);
    }
    for (std::size_t t = 0; t + 2 < idx.size(); t += 3) {
        const std::uint32_t a = idx[t], b = idx[t + 1], c = idx[t + 2];
        const glm::vec3 A = sp[a], B = sp[b], C = sp[c];
        const float area = (B.x - A.x) * (C.y - A.y) - (B.y - A.y) * (C.x - A.x);
        // The area is signed and dividing by it below cancels the winding, so triangles show from
        // both sides. Edge-on ones would divide by almost zero.
        if (std::abs(area) < 1e-9f) continue;
        const int x0 = std::max(0, static_cast<int>(std::floor(std::min({A.x, B.x, C.x}))));
        const int x1 = std::min(kTile - 1, static_cast<int>(std::ceil(std::max({A.x, B.x, C.x}))));
        const int y0 = std::max(0, static_cast<int>(std::floor(std::min({A.y, B.y, C.y}))));
        const int y1 = std::min(kTile - 1, static_cast<int>(std::ceil(std::max({A.y, B.y, C.y}))));
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
                // Barycentric weights at the pixel centre. With A (0,0), B (4,0) and C (0,4) the
                // area is 16, and the point (1,1) gets 0.5, 0.25 and 0.25.
                const float w0 = ((B.x - px) * (C.y - py) - (B.y - py) * (C.x - px)) / area;
                const float w1 = ((C.x - px) * (A.y - py) - (C.y - py) * (A.x - px)) / area;
                const float w2 = 1.0f - w0 - w1;
                if (w0 < 0 || w1 < 0 || w2 < 0) continue;
                const float z = w0 * A.z + w1 * B.z + w2 * C.z;
                const std::size_t at = static_cast<std::size_t>(oy + y) * img.w + (ox + x);
                // On equal depth the triangle drawn first keeps the pixel.
                if (z >= img.depth[at]) continue;
                img.depth[at] = z;
                const glm::vec3 c3 = w0 * col[a] + w1 * col[b] + w2 * col[c];
                for (int k = 0; k < 3; ++k)
                    img.rgb[at * 3 + k] =
                        static_cast<unsigned char>(std::lround(to_srgb(c3[k]) * 255.0f));
            }
    }
}

}  // namespace

void write_preview(const Model& model, const std::string& png_path) {
    struct Row {
        const Clip* clip;
        float t;
    };
    std::vector<Row> rows{{nullptr, 0.0f}};
    // Each clip at a telling moment (a fraction of its length).
    const std::pair<const char*, float> moments[] = {
        {"idle", 0.3f},  {"walk", 0.3f},  {"run", 0.3f},     {"takeoff", 0.5f},    {"fly", 0.3f},
        {"glide", 0.3f}, {"land", 0.3f},  {"attack", 0.45f}, {"fireattack", 0.5f}, {"eat", 0.5f},
        {"drink", 0.5f}, {"hurt", 0.15f}, {"die", 1.0f}};
    // A clip the model lacks gives no row. An attack of 0.8 s is shown at 0.8 * 0.45 = 0.36 s.
    for (const auto& [name, at] : moments)
        if (const Clip* c = find_clip(model, name)) rows.push_back({c, clip_duration(*c) * at});
    // Looks towards -X, -Y and -Z, so the viewer stands ahead of the model, above it and on its
    // left.
    const glm::vec3 fwd34 = glm::normalize(glm::vec3(-0.7f, -0.35f, -0.75f));
    const std::vector<View> views = {
        {glm::normalize(glm::cross(fwd34, glm::vec3(0, 1, 0))),
         glm::normalize(glm::cross(glm::cross(fwd34, glm::vec3(0, 1, 0)), fwd34)), fwd34},
        {glm::vec3(0, 0, -1), glm::vec3(0, 1, 0), glm::vec3(-1, 0, 0)},  // its left side
        {glm::vec3(-1, 0, 0), glm::vec3(0, 0, 1), glm::vec3(0, -1, 0)},  // from above
    };
    // One scale for every tile, from the rest pose's bounds.
    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const Vertex& v : model.vertices)
        lo = glm::min(lo, v.position), hi = glm::max(hi, v.position);
    const glm::vec3 centre = (lo + hi) * 0.5f;
    // The 0.1 floor keeps the division below valid for a model without extent. A 2 m model gets
    // 280 * 0.85 / 2 = 119 pixels per metre; parts of a pose that reach past the tile are cut off.
    const float size = std::max({hi.x - lo.x, hi.y - lo.y, hi.z - lo.z, 0.1f});
    const float scale = kTile * 0.85f / size;

    Image img{
        kTile * static_cast<int>(views.size()), kTile * static_cast<int>(rows.size()), {}, {}};
    img.rgb.assign(static_cast<std::size_t>(img.w) * img.h * 3, 0);
    img.depth.assign(static_cast<std::size_t>(img.w) * img.h, 1e9f);
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x) {
            // The grey restarts in each row of tiles, from 150 at the top to 209 at the bottom;
            // blue then peaks at 224, within a byte.
            const auto g = static_cast<unsigned char>(150 + 60 * (y % kTile) / kTile);
            const std::size_t at = (static_cast<std::size_t>(y) * img.w + x) * 3;
            img.rgb[at] = g, img.rgb[at + 1] = g,
            img.rgb[at + 2] = static_cast<unsigned char>(g + 15);
        }
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const std::vector<Vertex> posed = skin(model, rows[r].clip, rows[r].t);
        for (std::size_t c = 0; c < views.size(); ++c)
            draw(img, static_cast<int>(c) * kTile, static_cast<int>(r) * kTile, posed,
                 model.indices, views[c], centre, scale);
    }
    if (!stbi_write_png(png_path.c_str(), img.w, img.h, 3, img.rgb.data(), img.w * 3))
        throw std::runtime_error(png_path + ": cannot write the preview");
}

}  // namespace modelgen
