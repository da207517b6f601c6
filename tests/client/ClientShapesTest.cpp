// The window's geometry and built-in models: every primitive is a closed, well-formed mesh inside
// its unit box, and the procedural poses move the parts the animation asks for.
#if SKYKIN_HAS_CLIENT
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "client/Meshes.h"
#include "client/Models.h"

namespace sk::client {
namespace {

TEST(ClientMeshes, EveryShapeIsWellFormedInsideItsUnitBox) {
    for (int i = 0; i < static_cast<int>(Shape::Count); ++i)
        for (bool coarse : {false, true}) {
            const auto shape = static_cast<Shape>(i);
            const MeshData m = make_shape(shape, coarse, 0.3f);
            SCOPED_TRACE(testing::Message() << "shape " << i << (coarse ? " coarse" : ""));
            ASSERT_FALSE(m.indices.empty());
            ASSERT_EQ(m.indices.size() % 3, 0u);
            for (std::uint32_t idx : m.indices) ASSERT_LT(idx, m.vertices.size());
            for (const MeshVertex& v : m.vertices) {
                EXPECT_LE(std::abs(v.position.x), 0.5001f);
                EXPECT_LE(std::abs(v.position.y), 0.5001f);
                EXPECT_LE(std::abs(v.position.z), 0.5001f);
                EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            }
        }
}

TEST(ClientMeshes, NormalsPointOutOfTheSolids) {
    // A normal pointing inward would light the shape from inside: dark on the sunny side.
    for (Shape s : {Shape::Box, Shape::Sphere, Shape::Capsule, Shape::Cylinder}) {
        const MeshData m = make_shape(s);
        for (const MeshVertex& v : m.vertices) {
            if (glm::length(v.position) > 0.05f) {
                EXPECT_GT(glm::dot(v.normal, v.position), 0.0f);
            }
        }
    }
}

TEST(ClientMeshes, TerrainIsColouredByHeightAndBrokenTrianglesAreDropped) {
    EXPECT_NE(terrain_color(0.0f), terrain_color(0.4f));  // sand below grass
    EXPECT_NE(terrain_color(0.4f), terrain_color(1.0f));  // rock above
    const std::vector<Vec3> v{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {2, 0, 0}};
    // One good triangle, one degenerate (a repeated corner), one index out of range.
    const MeshData m = mesh_from_triangles(v, {0, 2, 1, 0, 0, 1, 0, 1, 7}, Vec3(0.5f));
    ASSERT_EQ(m.indices.size(), 3u);
    EXPECT_NEAR(std::abs(m.vertices[0].normal.y), 1.0f, 1e-5f);
    // A flat terrain is one colour, not a stripe from sand to rock.
    const MeshData flat =
        terrain_mesh({{0, 0, 0}, {1, 0.5f, 0}, {0, 1.0f, 1}}, {0, 2, 1}, 0.0f, 1.0f);
    EXPECT_EQ(flat.vertices[0].color, flat.vertices[2].color);
}

TEST(ClientMeshes, TerrainMaterialsFollowHeightAboveTheWaterAndSlope) {
    const struct {
        float above_water, up;
        const char* expect;  // the largest share
    } cases[] = {
        {0.0f, 1.0f, "sand"},                            // the water's edge
        {-1.0f, 1.0f, "sand"},                           // under the water
        {0.3f, 0.98f, "sand"},   {2.0f, 1.0f, "grass"},  // a meadow
        {15.0f, 0.99f, "grass"},                         // a flat hilltop
        {5.0f, 0.88f, "grass"},  // a gentle rise: some worn earth, still mostly grass
        {5.0f, 0.5f, "rock"},    // a cliff
        {0.0f, 0.4f, "rock"},    // a steep bank: no sand on it
        {8.0f, 0.7f, "rock"},
    };
    for (const auto& c : cases) {
        const TerrainWeights w = terrain_weights(c.above_water, c.up);
        SCOPED_TRACE(testing::Message() << c.above_water << " m up, normal y " << c.up);
        EXPECT_NEAR(w.grass + w.earth + w.rock + w.sand, 1.0f, 1e-5f);
        for (float v : {w.grass, w.earth, w.rock, w.sand}) EXPECT_GE(v, 0.0f);
        const float top = std::max({w.grass, w.earth, w.rock, w.sand});
        const std::string got = top == w.sand    ? "sand"
                                : top == w.rock  ? "rock"
                                : top == w.grass ? "grass"
                                                 : "earth";
        EXPECT_EQ(got, c.expect);
    }
    EXPECT_GT(terrain_weights(5.0f, 0.86f).earth, 0.0f) << "earth on the shoulders of slopes";
}

TEST(ClientMeshes, TheLitTerrainSharesVerticesWithSmoothNormalsAndMaterialShares) {
    // A 3 x 3 grid with a raised middle: a pyramid, the grid's own shared vertices.
    std::vector<Vec3> v;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            v.push_back(
                {static_cast<float>(c), (r == 1 && c == 1) ? 3.0f : 0.0f, static_cast<float>(r)});
    std::vector<int> idx;
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) {
            const int a = r * 3 + c;
            idx.insert(idx.end(), {a, a + 3, a + 1, a + 1, a + 3, a + 4});
        }
    idx.insert(idx.end(), {0, 0, 1, 0, 1, 99});  // a degenerate triangle and one out of range
    const MeshData m = terrain_surface(v, idx, -5.0f);
    ASSERT_EQ(m.vertices.size(), v.size());
    EXPECT_EQ(m.indices.size(), 24u);
    // The peak's normal is the average of its faces: near enough straight up; the edges'
    // middles lean away from it, and a corner touching only flat ground faces up.
    EXPECT_GT(m.vertices[4].normal.y, 0.9f);
    EXPECT_LT(m.vertices[1].normal.z, -0.3f);
    EXPECT_LT(m.vertices[3].normal.x, -0.3f);
    EXPECT_NEAR(m.vertices[0].normal.y, 1.0f, 1e-5f);
    for (const MeshVertex& mv : m.vertices) {
        EXPECT_NEAR(glm::length(mv.normal), 1.0f, 1e-4f);
        // The colour holds sand, earth and rock, matching terrain_weights for that normal.
        const TerrainWeights w = terrain_weights(mv.position.y + 5.0f, mv.normal.y);
        EXPECT_FLOAT_EQ(mv.color.x, w.sand);
        EXPECT_FLOAT_EQ(mv.color.y, w.earth);
        EXPECT_FLOAT_EQ(mv.color.z, w.rock);
    }
    EXPECT_GT(m.vertices[1].color.z, 0.5f) << "the pyramid's steep side is rock";
}

TEST(ClientModels, EveryModelTheScenesNameExists) {
    for (const char* name : {"player", "son", "hyena", "cheetah", "armoured_man", "giraffe",
                             "eagle", "dragon", "clan", "tree", "rock", "coin", "cage", "house"}) {
        const Model* m = builtin_model(name);
        ASSERT_NE(m, nullptr) << name;
        EXPECT_FALSE(m->parts.empty()) << name;
    }
    EXPECT_EQ(builtin_model("unicorn_of_doom"), nullptr);
}

// Where a part's own origin ends up, per part, for a pose.
std::vector<Vec3> part_origins(const Model& m, const AnimState& a) {
    std::vector<PosedPart> out;
    pose_model(m, a, out);
    std::vector<Vec3> p;
    for (const PosedPart& q : out) p.emplace_back(q.local[3]);
    return p;
}

std::vector<std::size_t> parts_with(const Model& m, PartRole r) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < m.parts.size(); ++i)
        if (m.parts[i].role == r) out.push_back(i);
    return out;
}

TEST(ClientModels, WingsFlapInFlightAndLegsSwingOnlyWhileWalking) {
    const Model& m = *builtin_model("player");
    const auto wings = parts_with(m, PartRole::Wing), legs = parts_with(m, PartRole::Leg);
    ASSERT_FALSE(wings.empty());
    ASSERT_EQ(legs.size(), 4u);

    AnimState fly;
    fly.fly = true;
    fly.time = 0.0f;
    AnimState fly_later = fly;
    fly_later.time = 0.17f;
    const auto a = part_origins(m, fly), b = part_origins(m, fly_later);
    EXPECT_GT(std::abs(a[wings[0]].y - b[wings[0]].y), 0.1f);

    AnimState stand;
    stand.stride = 0.25f;
    AnimState walk = stand;
    walk.walk = 1.0f;
    const auto s = part_origins(m, stand), w = part_origins(m, walk);
    EXPECT_GT(glm::length(s[legs[0]] - w[legs[0]]), 0.05f);
    // The two legs of a diagonal pair swing opposite ways.
    EXPECT_LT((w[legs[0]].z - s[legs[0]].z) * (w[legs[1]].z - s[legs[1]].z), 0.0f);
}

TEST(ClientModels, AStrikeLungesForwardAndADeathLaysTheBodyOnItsSide) {
    const Model& m = *builtin_model("hyena");
    std::vector<PosedPart> idle, strike, dead;
    AnimState a;
    pose_model(m, a, idle);
    a.attack = 0.5f;
    pose_model(m, a, strike);
    a.attack = -1.0f;
    a.die = 1.0f;
    pose_model(m, a, dead);
    // Part 0 is the body.
    EXPECT_GT(strike[0].local[3].z, idle[0].local[3].z + 0.2f);
    const Vec3 up_idle = glm::normalize(Vec3(idle[0].local[1])),
               up_dead = glm::normalize(Vec3(dead[0].local[1]));
    EXPECT_LT(std::abs(glm::dot(up_idle, up_dead)), 0.1f);  // turned about 90 degrees
}

}  // namespace
}  // namespace sk::client
#endif
