#include "tools/modelgen/props/Houses.h"

#include <algorithm>
#include <cmath>

#include "tools/modelgen/props/MeshBuilder.h"
#include "tools/modelgen/props/Noise.h"

namespace modelgen::props {

namespace {

// The footprint and heights both houses share (metres).
constexpr float kHalfX = 2.0f;    // walls at x = +-2
constexpr float kHalfZ = 2.5f;    // walls at z = +-2.5, the door at +Z
constexpr float kPlinth = 0.35f;  // top of the stone plinth
constexpr float kEave = 2.6f;     // top of the long walls

const glm::vec3 kX(1, 0, 0), kY(0, 1, 0), kZ(0, 0, 1);

// A wall face as a grid of quads, each with its own colour from `paint` (blocks of stone,
// stains on plaster): origin, the two edge vectors, the cell counts.
void wall_grid(MeshBuilder& mb, glm::vec3 origin, glm::vec3 u, glm::vec3 v, int nu, int nv,
               glm::vec3 outward, const std::function<glm::vec4(glm::vec3, int, int)>& paint) {
    for (int j = 0; j < nv; ++j)
        for (int i = 0; i < nu; ++i) {
            const float u0 = static_cast<float>(i) / nu, u1 = static_cast<float>(i + 1) / nu;
            const float v0 = static_cast<float>(j) / nv, v1 = static_cast<float>(j + 1) / nv;
            const glm::vec3 a = origin + u * u0 + v * v0;
            mb.facing_quad(a, origin + u * u1 + v * v0, origin + u * u1 + v * v1,
                           origin + u * u0 + v * v1,
                           paint((a + origin + u * u1 + v * v1) * 0.5f, i, j), outward);
        }
}

// A gable's triangle above the eave line on the wall at z (facing `outward` along Z).
void gable(MeshBuilder& mb, float z, float ridge, glm::vec4 lo, glm::vec4 hi, float outward) {
    const std::uint32_t a = mb.vertex({-kHalfX, kEave, z}, lo);
    const std::uint32_t b = mb.vertex({kHalfX, kEave, z}, lo);
    const std::uint32_t c = mb.vertex({0.0f, ridge, z}, hi);
    if (outward > 0.0f)
        mb.triangle(a, b, c);
    else
        mb.triangle(b, a, c);
}

struct WindowStyle {
    glm::vec4 frame, glass, shutter, sill;
};

// A window on a wall: dark glass in a frame with a cross bar, a sill, and two open shutters.
// `at` is the window's centre on the wall surface, `out` the wall's outward normal, `along` the
// wall's horizontal direction.
void window(MeshBuilder& mb, glm::vec3 at, glm::vec3 out, glm::vec3 along, float w, float h,
            const WindowStyle& s, bool shutters) {
    const glm::vec3 up = kY;
    // Glass, just in front of the frame board.
    mb.facing_quad(at + out * 0.022f - along * (w * 0.5f) - up * (h * 0.5f),
                   at + out * 0.022f + along * (w * 0.5f) - up * (h * 0.5f),
                   at + out * 0.022f + along * (w * 0.5f) + up * (h * 0.5f),
                   at + out * 0.022f - along * (w * 0.5f) + up * (h * 0.5f), s.glass, out);
    // The frame is one board behind the glass's edge; the cross bars stand in front of it.
    mb.box(glm::mat4(glm::vec4(along * (w + 0.16f), 0), glm::vec4(up * (h + 0.16f), 0),
                     glm::vec4(out * 0.03f, 0), glm::vec4(at + out * 0.005f, 1)),
           s.frame);
    const glm::vec3 c = at + out * 0.04f;
    mb.beam(c - up * (h * 0.5f), c + up * (h * 0.5f), out, 0.05f, 0.04f, s.frame);
    mb.beam(c - along * (w * 0.5f), c + along * (w * 0.5f), out, 0.05f, 0.04f, s.frame);
    // The sill sticks out under the window.
    mb.box(glm::mat4(glm::vec4(along * (w + 0.2f), 0), glm::vec4(up * 0.07f, 0),
                     glm::vec4(out * 0.16f, 0),
                     glm::vec4(at - up * (h * 0.5f + 0.06f) + out * 0.07f, 1)),
           s.sill);
    if (!shutters) return;
    for (float side : {-1.0f, 1.0f}) {
        // Open shutters stand against the wall beside the window, boards picked out in shade.
        const glm::vec3 sc = at + along * (side * (w * 0.5f + 0.06f + w * 0.26f)) + out * 0.035f;
        mb.box(glm::mat4(glm::vec4(along * (w * 0.5f), 0), glm::vec4(up * (h + 0.06f), 0),
                         glm::vec4(out * 0.05f, 0), glm::vec4(sc, 1)),
               s.shutter);
    }
}

// The door on the front wall (z = +kHalfZ): planks in a frame, a handle, a stone step.
void door(MeshBuilder& mb, const Noise& noise, glm::vec4 wood, glm::vec4 frame, glm::vec4 step,
          float width, float height) {
    const float z = kHalfZ;
    const float y0 = kPlinth;
    const int planks = 4;
    for (int i = 0; i < planks; ++i) {
        const float x0 = -width * 0.5f + width * static_cast<float>(i) / planks;
        const float x1 = x0 + width / planks;
        mb.box(place({(x0 + x1) * 0.5f, y0 + height * 0.5f, z + 0.02f}, {},
                     {x1 - x0 - 0.015f, height, 0.05f}),
               shade(wood, 0.85f + 0.3f * noise.hash01(i, 41)));
    }
    // Ledges across the planks.
    for (float t : {0.22f, 0.78f})
        mb.box(place({0.0f, y0 + height * t, z + 0.055f}, {}, {width - 0.06f, 0.1f, 0.03f}),
               shade(wood, 0.7f));
    mb.box(place({-width * 0.5f - 0.06f, y0 + height * 0.5f + 0.04f, z + 0.04f}, {},
                 {0.12f, height + 0.08f, 0.08f}),
           frame);
    mb.box(place({width * 0.5f + 0.06f, y0 + height * 0.5f + 0.04f, z + 0.04f}, {},
                 {0.12f, height + 0.08f, 0.08f}),
           frame);
    mb.box(place({0.0f, y0 + height + 0.08f, z + 0.04f}, {}, {width + 0.24f, 0.14f, 0.09f}), frame);
    mb.box(place({width * 0.32f, y0 + height * 0.5f, z + 0.08f}, {}, {0.05f, 0.05f, 0.05f}),
           srgb(40, 36, 34));
    mb.box(place({0.0f, kPlinth * 0.5f, z + 0.3f}, {}, {width + 0.5f, kPlinth, 0.6f}), step);
}

// A roof's cross-section: two slopes of thickness `thick` meeting at the ridge, overhanging the
// walls by `over` at the eaves; counter-clockwise, the inner apex (under the ridge) first.
// `top_points` more points along each top slope, `roll` rounds the eaves out.
std::vector<glm::vec2> roof_loop(float pitch_deg, float over, float thick, float* ridge_out,
                                 int top_points = 0, float roll = 0.0f) {
    const float k = std::tan(glm::radians(pitch_deg));
    const float ridge = kEave + kHalfX * k;
    const float xe = kHalfX + over, ye = kEave - over * k;
    const float lift = thick / std::cos(glm::radians(pitch_deg));
    if (ridge_out) *ridge_out = ridge + lift;
    std::vector<glm::vec2> left{
        {-xe, ye}, {-xe - roll, ye + lift * 0.4f}, {-xe + 0.01f, ye + lift}};
    for (int i = 1; i <= top_points; ++i) {
        const float f = static_cast<float>(i) / static_cast<float>(top_points + 1);
        left.push_back(
            glm::mix(glm::vec2(-xe + 0.01f, ye + lift), glm::vec2(0.0f, ridge + lift), f));
    }
    std::vector<glm::vec2> loop{{0.0f, ridge}};
    loop.insert(loop.end(), left.begin(), left.end());
    loop.push_back({0.0f, ridge + lift});
    for (auto it = left.rbegin(); it != left.rend(); ++it) loop.push_back({-it->x, it->y});
    // Built going left from the apex (clockwise); extrude() wants counter-clockwise.
    std::reverse(loop.begin() + 1, loop.end());
    return loop;
}

// The timber-framed cottage under red clay tiles.
Model tiled_house() {
    const Noise noise(611u);
    MeshBuilder mb;
    const glm::vec4 plaster = srgb(232, 218, 186), timber = srgb(92, 60, 38),
                    stone = srgb(132, 126, 116);
    // Plinth of stone blocks.
    auto stone_paint = [&](glm::vec3 p, int i, int j) {
        return shade(
            stone,
            0.78f + 0.4f * noise.hash01(i, j, static_cast<int>(std::lround(p.x * 3 + p.z * 7))));
    };
    const float px = kHalfX + 0.06f, pz = kHalfZ + 0.06f;
    wall_grid(mb, {-px, 0, pz}, {2 * px, 0, 0}, {0, kPlinth, 0}, 6, 1, kZ, stone_paint);
    wall_grid(mb, {px, 0, -pz}, {-2 * px, 0, 0}, {0, kPlinth, 0}, 6, 1, -kZ, stone_paint);
    wall_grid(mb, {px, 0, pz}, {0, 0, -2 * pz}, {0, kPlinth, 0}, 7, 1, kX, stone_paint);
    wall_grid(mb, {-px, 0, -pz}, {0, 0, 2 * pz}, {0, kPlinth, 0}, 7, 1, -kX, stone_paint);
    mb.facing_quad({-px, kPlinth, -pz}, {px, kPlinth, -pz}, {px, kPlinth, pz}, {-px, kPlinth, pz},
                   shade(stone, 0.9f), kY);
    // Plaster walls, stained lower down.
    auto plaster_paint = [&](glm::vec3 p, int, int) {
        const float stain = noise.fbm(p * 1.3f, 2);
        glm::vec4 c = shade(plaster, 0.93f + 0.12f * stain);
        return blend(c, srgb(170, 150, 120), (1.2f - p.y) * 0.35f);
    };
    const float wall_h = kEave - kPlinth;
    wall_grid(mb, {-kHalfX, kPlinth, kHalfZ}, {2 * kHalfX, 0, 0}, {0, wall_h, 0}, 4, 3, kZ,
              plaster_paint);
    wall_grid(mb, {kHalfX, kPlinth, -kHalfZ}, {-2 * kHalfX, 0, 0}, {0, wall_h, 0}, 4, 3, -kZ,
              plaster_paint);
    wall_grid(mb, {kHalfX, kPlinth, kHalfZ}, {0, 0, -2 * kHalfZ}, {0, wall_h, 0}, 5, 3, kX,
              plaster_paint);
    wall_grid(mb, {-kHalfX, kPlinth, -kHalfZ}, {0, 0, 2 * kHalfZ}, {0, wall_h, 0}, 5, 3, -kX,
              plaster_paint);
    const float pitch = 40.0f;
    const float ridge = kEave + kHalfX * std::tan(glm::radians(pitch));
    gable(mb, kHalfZ, ridge, plaster, shade(plaster, 0.9f), 1.0f);
    gable(mb, -kHalfZ, ridge, plaster, shade(plaster, 0.9f), -1.0f);

    // Timber frame: corner posts, sill and wall plates, a middle rail, braces, the gable posts.
    const float t = 0.14f, o = 0.03f;
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            mb.box(place({sx * (kHalfX + o - t * 0.5f + 0.02f), (kPlinth + kEave) * 0.5f,
                          sz * (kHalfZ + o - t * 0.5f + 0.02f)},
                         {}, {t, wall_h, t}),
                   timber);
    for (float sz : {-1.0f, 1.0f})
        for (float y : {kPlinth + 0.07f, kEave - 0.07f, 1.55f}) {
            if (sz > 0 && y < 1.6f && y > 1.5f) continue;  // the door breaks the front rail
            mb.box(place({0.0f, y, sz * (kHalfZ + o)}, {}, {2 * kHalfX, 0.13f, 0.08f}), timber);
        }
    for (float sx : {-1.0f, 1.0f}) {
        for (float y : {kPlinth + 0.07f, kEave - 0.07f, 1.55f})
            mb.box(place({sx * (kHalfX + o), y, 0.0f}, {}, {0.08f, 0.13f, 2 * kHalfZ}), timber);
        mb.box(
            place({sx * (kHalfX + o), (kPlinth + kEave) * 0.5f, 0.0f}, {}, {0.08f, wall_h, 0.13f}),
            timber);
        // Braces up to the middle post, in the bay between the windows' shutters.
        for (float sz : {-1.0f, 1.0f})
            mb.beam({sx * (kHalfX + o), kPlinth + 0.12f, sz * 0.45f},
                    {sx * (kHalfX + o), 1.47f, sz * 0.05f}, kZ * sz, 0.12f, 0.08f, timber);
    }
    for (float sz : {-1.0f, 1.0f}) {
        mb.box(place({0.0f, (kEave + ridge) * 0.5f, sz * (kHalfZ + o)}, {},
                     {0.13f, ridge - kEave, 0.08f}),
               timber);
        for (float sx : {-1.0f, 1.0f})
            mb.beam({sx * kHalfX * 0.9f, kEave, sz * (kHalfZ + o)},
                    {0.0f, ridge - 0.15f, sz * (kHalfZ + o)}, kZ, 0.08f, 0.12f, timber);
    }

    const WindowStyle ws{srgb(236, 230, 214), srgb(40, 58, 76), srgb(52, 102, 84),
                         srgb(210, 200, 180)};
    // Windows stand on the timber (its rails pass behind them), 7 cm out from the plaster.
    for (float sx : {-1.0f, 1.0f})
        for (float z : {-1.3f, 1.3f})
            window(mb, {sx * (kHalfX + 0.07f), 1.75f, z}, kX * sx, kZ * (-sx), 0.72f, 0.8f, ws,
                   true);
    window(mb, {1.2f, 1.75f, kHalfZ + 0.07f}, kZ, kX, 0.6f, 0.7f, ws, false);
    window(mb, {0.0f, 1.75f, -kHalfZ - 0.07f}, -kZ, -kX, 0.72f, 0.8f, ws, true);
    window(mb, {0.0f, 3.3f, kHalfZ + 0.07f}, kZ, kX, 0.45f, 0.45f, ws, false);
    door(mb, noise, srgb(120, 76, 44), timber, shade(stone, 0.9f), 0.95f, 1.85f);

    // The roof: a slab under rows of clay tiles, each tile its own shade; the lower edge of each
    // row stands proud of the one below it so the rows throw lines of shadow.
    const float over = 0.45f, front = kHalfZ + 0.35f;
    const std::vector<glm::vec2> loop = roof_loop(pitch, over, 0.12f, nullptr);
    const glm::vec4 under = srgb(110, 84, 62), tile = srgb(176, 84, 52);
    mb.extrude(
        loop, -front, front, 1, [&](glm::vec3, float, float) { return under; }, 0);
    const float k = std::tan(glm::radians(pitch));
    const float c = std::cos(glm::radians(pitch)), s = std::sin(glm::radians(pitch));
    const float slope_len = (kHalfX + over) / c;
    const int rows = 7, cols = 10;
    for (float side : {-1.0f, 1.0f}) {
        // d runs down the slope, n out of it; the slab's top is the plane the tiles sit on.
        const glm::vec3 d(side * c, -s, 0.0f), n(side * s, c, 0.0f);
        const glm::vec3 top(0.0f, ridge + 0.12f / c, 0.0f);
        for (int r = 0; r < rows; ++r) {
            const float s0 = slope_len * static_cast<float>(r) / rows;
            const float s1 = slope_len * static_cast<float>(r + 1) / rows;
            for (int q = 0; q < cols; ++q) {
                const float z0 = -front + 2.0f * front * static_cast<float>(q) / cols;
                const float z1 = -front + 2.0f * front * static_cast<float>(q + 1) / cols;
                const float lift = 0.07f;
                const glm::vec3 a = top + d * s0 + glm::vec3(0, 0, z0);
                const glm::vec3 b = top + d * s0 + glm::vec3(0, 0, z1);
                const glm::vec3 bl = top + d * s1 + n * lift + glm::vec3(0, 0, z1);
                const glm::vec3 al = top + d * s1 + n * lift + glm::vec3(0, 0, z0);
                const float h = noise.hash01(r + (side > 0 ? 50 : 0), q, 17);
                glm::vec4 tc = shade(tile, 0.78f + 0.4f * h);
                if (noise.value(glm::vec3(z0 * 1.5f, static_cast<float>(r) * 0.6f, side * 3.0f)) >
                    0.45f)
                    tc = blend(tc, srgb(110, 110, 70), 0.45f);  // lichen where it stays damp
                mb.facing_quad(a, b, bl, al, tc, n);
                mb.facing_quad(al, bl, bl - n * lift, al - n * lift, shade(tc, 0.6f), d);
            }
        }
    }
    // Ridge tiles: a rounded cap along the top.
    std::vector<Ring> ridge_rings;
    for (int i = 0; i <= 4; ++i)
        ridge_rings.push_back(
            {{0.0f, ridge + 0.1f / c + 0.02f,
              -front - 0.04f + (2.0f * front + 0.08f) * static_cast<float>(i) / 4.0f},
             0.11f});
    mb.tube(ridge_rings, 6, true, [&](glm::vec3 p, float, float) {
        return shade(tile, 0.7f + 0.1f * noise.value(p * 4.0f));
    });
    // Barge boards along the gable edges.
    for (float sz : {-1.0f, 1.0f})
        for (float sx : {-1.0f, 1.0f}) {
            const glm::vec3 a(sx * (kHalfX + over), kEave - over * k + 0.02f, sz * (front + 0.03f));
            const glm::vec3 b(0.0f, ridge + 0.16f, sz * (front + 0.03f));
            mb.beam(a, b, kZ, 0.05f, 0.2f, timber);
        }
    // Chimney through the back of the left slope, brick with a cap.
    const glm::vec4 brick = srgb(150, 86, 66);
    for (int i = 0; i < 4; ++i)
        mb.box(
            place({-1.0f, 3.35f + 0.45f * static_cast<float>(i), -1.4f}, {}, {0.55f, 0.45f, 0.55f}),
            shade(brick, 0.85f + 0.25f * noise.hash01(i, 77)));
    mb.box(place({-1.0f, 5.17f, -1.4f}, {}, {0.68f, 0.1f, 0.68f}), shade(stone, 0.8f));
    mb.box(place({-1.0f, 5.23f, -1.4f}, {}, {0.3f, 0.06f, 0.3f}), srgb(30, 28, 28));
    Model m;
    m.name = "house";
    mb.emit(m, 30.0f);
    return m;
}

// The stone cottage under thick thatch.
Model thatched_house() {
    const Noise noise(733u);
    MeshBuilder mb;
    const glm::vec4 stone = srgb(150, 140, 124), mortar = srgb(120, 112, 100);
    // Rough stone walls: courses of blocks, each block its own shade; every wall goes up to the
    // eave, the gable ends to the ridge in plaster.
    auto block_paint = [&](glm::vec3 p, int i, int j) {
        const float h = noise.hash01(i, j, static_cast<int>(std::lround(p.x * 5 + p.z * 3)));
        glm::vec4 c = blend(mortar, stone, 0.3f + h);
        c = blend(c, srgb(132, 148, 100),
                  (noise.fbm(p * 1.7f, 2) - 0.3f) * 1.2f * (1.0f - p.y * 0.4f));
        return shade(c, 0.85f + 0.25f * noise.hash01(j, i, 3));
    };
    const float hx = kHalfX, hz = kHalfZ;
    wall_grid(mb, {-hx, 0, hz}, {2 * hx, 0, 0}, {0, kEave, 0}, 8, 7, kZ, block_paint);
    wall_grid(mb, {hx, 0, -hz}, {-2 * hx, 0, 0}, {0, kEave, 0}, 8, 7, -kZ, block_paint);
    wall_grid(mb, {hx, 0, hz}, {0, 0, -2 * hz}, {0, kEave, 0}, 10, 7, kX, block_paint);
    wall_grid(mb, {-hx, 0, -hz}, {0, 0, 2 * hz}, {0, kEave, 0}, 10, 7, -kX, block_paint);
    const float pitch = 47.0f;
    const float ridge = kEave + kHalfX * std::tan(glm::radians(pitch));
    const glm::vec4 daub = srgb(212, 196, 160);
    gable(mb, hz, ridge, daub, shade(daub, 0.85f), 1.0f);
    gable(mb, -hz, ridge, daub, shade(daub, 0.85f), -1.0f);
    // Corner quoins: big pale stones up the corners.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            for (int i = 0; i < 5; ++i) {
                const float y = 0.27f + 0.5f * static_cast<float>(i);
                const bool wide = i % 2 == 0;
                mb.box(
                    place({sx * (hx - (wide ? 0.18f : 0.12f) + 0.03f), y,
                           sz * (hz - (wide ? 0.12f : 0.18f) + 0.03f)},
                          {}, {wide ? 0.42f : 0.3f, 0.4f, wide ? 0.3f : 0.42f}),
                    shade(srgb(186, 178, 160), 0.85f + 0.25f * noise.hash01(i, static_cast<int>(sx),
                                                                            static_cast<int>(sz))));
            }
    const WindowStyle ws{srgb(96, 66, 40), srgb(36, 50, 64), srgb(150, 60, 44),
                         srgb(170, 162, 146)};
    for (float sx : {-1.0f, 1.0f})
        window(mb, {sx * (hx + 0.04f), 1.55f, 0.0f}, kX * sx, kZ * (-sx), 0.8f, 0.75f, ws, true);
    window(mb, {-1.1f, 1.55f, hz + 0.04f}, kZ, kX, 0.6f, 0.7f, ws, true);
    window(mb, {0.0f, 1.55f, -hz - 0.04f}, -kZ, -kX, 0.6f, 0.7f, ws, false);
    door(mb, noise, srgb(104, 70, 44), srgb(80, 56, 36), shade(stone, 0.8f), 0.9f, 1.8f);
    // A bench of a plank on two stones beside the door.
    mb.box(place({1.3f, 0.38f, hz + 0.32f}, {}, {1.0f, 0.07f, 0.32f}), srgb(120, 90, 60));
    for (float x : {0.95f, 1.65f})
        mb.box(place({x, 0.17f, hz + 0.32f}, {}, {0.22f, 0.34f, 0.26f}), shade(stone, 0.9f));

    // Thatch: a thick, lumpy roof whose eaves roll over; straw streaks run down the slope and
    // the old straw near the eaves has weathered grey-brown.
    const float over = 0.55f, front = kHalfZ + 0.45f;
    std::vector<glm::vec2> loop = roof_loop(pitch, over, 0.34f, nullptr, 5, 0.08f);
    const glm::vec4 straw = srgb(196, 164, 96), old = srgb(140, 118, 82), under = srgb(120, 96, 64);
    // Round the eaves: more points on the roll of straw at each eave.
    const std::size_t first = mb.extrude(
        loop, -front, front, 16,
        [&](glm::vec3 p, float, float) {
            const float down =
                glm::clamp((ridge + 0.3f - p.y) / (ridge - kEave + 1.0f), 0.0f, 1.0f);
            const float streak =
                noise.fbm(glm::vec3(p.z * 5.0f, p.y * 0.7f, std::abs(p.x) * 0.7f), 3);
            glm::vec4 c = blend(straw, old, down * 0.8f + streak * 0.9f);
            c = shade(c, 0.8f + 0.4f * noise.value(glm::vec3(p.z * 8.0f, p.y * 1.5f,
                                                             std::abs(p.x) * 1.5f)));
            // Moss in the damp lower courses.
            c = blend(c, srgb(104, 112, 62), (noise.fbm(p * 1.1f, 2) - 0.2f) * 1.5f * down);
            return p.y < kEave - 0.1f && std::abs(p.x) < kHalfX + over - 0.02f ? under : c;
        },
        0);
    for (std::size_t i = first; i < mb.mark(); ++i) {
        glm::vec3& p = mb.position(i);
        // Lumps in the straw, not at the underside (it meets the walls).
        const float outer = p.y > kEave - 0.2f ? 1.0f : 0.3f;
        p += glm::vec3(0.0f, 0.1f * outer * noise.fbm(p * 1.5f + glm::vec3(3.0f), 2), 0.0f);
    }
    // The ridge: a roll of straw bound with hazel.
    std::vector<Ring> rr;
    const float ridge_top = ridge + 0.34f / std::cos(glm::radians(pitch));
    for (int i = 0; i <= 6; ++i)
        rr.push_back({{0.0f, ridge_top - 0.05f,
                       -front - 0.05f + (2 * front + 0.1f) * static_cast<float>(i) / 6.0f},
                      0.17f});
    mb.tube(rr, 7, true, [&](glm::vec3 p, float t, float) {
        const bool band = std::fmod(t * 12.0f, 1.0f) < 0.18f;
        return band ? srgb(96, 78, 50) : shade(straw, 0.95f + 0.15f * noise.value(p * 5.0f));
    });
    Model m;
    m.name = "house_2";
    mb.emit(m, 40.0f);
    return m;
}

}  // namespace

std::vector<Model> make_houses() {
    std::vector<Model> out;
    out.push_back(tiled_house());
    out.push_back(thatched_house());
    return out;
}

}  // namespace modelgen::props
