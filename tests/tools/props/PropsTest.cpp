// The prop models: every name the scenes ask for is made once, within its triangle budget and
// its size; meshes are well formed (finite, unit normals that agree with the winding, no
// degenerate triangles, wound outward); the same run gives the same bytes, and the committed
// assets/models files are what the generator makes now.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include "tools/modelgen/GlbWriter.h"
#include "tools/modelgen/props/Props.h"

namespace {

using namespace modelgen;

// Budgets keep the software renderer at 30 fps with the meadow's 51 trees, 26 rocks and 9
// houses in view. `half` is the box the prop must lie in (x and z half extents, height), sized
// from what the scenes fit it into.
struct Row {
    const char* name;
    std::size_t max_triangles;
    glm::vec3 half;     // x half extent, height, z half extent
    const char* extra;  // the one extra it carries: "sway" (plants), "spin" (the coin)
};

const Row kRows[] = {
    {"tree", 3000, {2.7f, 6.2f, 2.7f}, "sway"},
    {"tree_acacia", 3000, {3.4f, 5.5f, 3.1f}, "sway"},
    {"tree_palm", 3000, {4.3f, 6.8f, 3.2f}, "sway"},
    {"tree_pine", 3000, {2.3f, 7.8f, 2.3f}, "sway"},
    {"bush", 1500, {1.0f, 1.15f, 1.0f}, "sway"},
    {"rock", 800, {0.63f, 0.76f, 0.53f}, nullptr},
    {"rock_2", 800, {0.48f, 1.16f, 0.43f}, nullptr},
    {"rock_3", 800, {0.76f, 0.51f, 0.58f}, nullptr},
    // Walls on the 4 x 5 m collider; the roof overhangs it.
    {"house", 2000, {2.7f, 5.5f, 3.2f}, nullptr},
    {"house_2", 2000, {2.7f, 5.5f, 3.2f}, nullptr},
    {"coin", 400, {0.32f, 0.63f, 0.06f}, "spin"},
    {"power_up", 1500, {0.5f, 0.72f, 0.5f}, nullptr},
    // The food template's box: 0.36 x 0.30 x 0.30 m.
    {"food", 1500, {0.181f, 0.301f, 0.151f}, nullptr},
    // Drawn at 1.2 times into a 2 x 2.1 x 2 m collider (the ring on top stands out of it).
    {"cage", 1500, {0.9f, 2.0f, 0.95f}, nullptr},
    {"checkpoint", 1500, {3.3f, 7.1f, 0.4f}, nullptr},
    // The drink trigger's 4 x 4 m.
    {"drinking_place", 1500, {2.0f, 1.3f, 2.0f}, nullptr},
};

const std::vector<Model>& props() {
    static const std::vector<Model> made = make_props();
    return made;
}

const Model* find(const std::string& name) {
    for (const Model& m : props())
        if (m.name == name) return &m;
    return nullptr;
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

TEST(Props, EveryPropOnceWithinItsBudgetAndBoxOnTheGround) {
    std::map<std::string, int> count;
    for (const Model& m : props()) ++count[m.name];
    EXPECT_EQ(props().size(), std::size(kRows));
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(count[row.name], 1);
        const Model& m = *find(row.name);
        const std::size_t triangles = m.indices.size() / 3;
        EXPECT_LE(triangles, row.max_triangles);
        EXPECT_GE(triangles, 100u);  // a shape, not a stand-in
        EXPECT_TRUE(m.joints.empty());
        EXPECT_TRUE(m.clips.empty());
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const Vertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        EXPECT_NEAR(lo.y, 0.0f, 1e-4f);
        EXPECT_LE(hi.y, row.half.y);
        EXPECT_LE(std::max(-lo.x, hi.x), row.half.x);
        EXPECT_LE(std::max(-lo.z, hi.z), row.half.z);
        // And it fills most of its box: a shape shrunk by a wrong factor shows here.
        const glm::vec3 size = hi - lo;
        EXPECT_GE(size.x, 0.6f * 2.0f * row.half.x);
        EXPECT_GE(size.y, 0.6f * row.half.y);
        EXPECT_GE(size.z, 0.6f * 2.0f * row.half.z);
        if (row.extra) {
            ASSERT_EQ(m.extras.size(), 1u);
            EXPECT_EQ(m.extras[0].first, row.extra);
            EXPECT_EQ(m.extras[0].second, 1.0);
        } else {
            EXPECT_TRUE(m.extras.empty());
        }
    }
}

TEST(Props, MeshesAreWellFormedAndWoundOutward) {
    for (const Model& m : props()) {
        SCOPED_TRACE(m.name);
        ASSERT_EQ(m.indices.size() % 3, 0u);
        for (const Vertex& v : m.vertices) {
            ASSERT_TRUE(finite(v.position) && finite(v.normal));
            ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-3f);
            for (int k = 0; k < 4; ++k) {
                ASSERT_GE(v.color[k], 0.0f);
                ASSERT_LE(v.color[k], 1.0f);
            }
            ASSERT_EQ(v.color.a, 1.0f);
        }
        glm::vec3 lo(1e9f), hi(-1e9f);
        for (const Vertex& v : m.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        // Signed volume about a point on the ground under the middle: positive when the faces
        // are counter-clockwise seen from outside (up-facing ground pieces count too).
        const glm::vec3 o((lo.x + hi.x) * 0.5f, 0.0f, (lo.z + hi.z) * 0.5f);
        double volume = 0.0;
        std::size_t disagree = 0;
        for (std::size_t t = 0; t < m.indices.size(); t += 3) {
            ASSERT_LT(m.indices[t + 2], m.vertices.size());
            ASSERT_LT(std::max(m.indices[t], m.indices[t + 1]), m.vertices.size());
            const Vertex& a = m.vertices[m.indices[t]];
            const Vertex& b = m.vertices[m.indices[t + 1]];
            const Vertex& c = m.vertices[m.indices[t + 2]];
            const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
            ASSERT_GT(glm::length(face) * 0.5f, 1e-8f) << "degenerate triangle " << t / 3;
            if (glm::dot(face, a.normal + b.normal + c.normal) <= 0.0f) ++disagree;
            volume += glm::dot(a.position - o, glm::cross(b.position - o, c.position - o)) / 6.0;
        }
        EXPECT_GT(volume, 0.0);
        // Normals follow the winding; the polygoniser may fold the odd tiny triangle.
        EXPECT_LE(disagree, m.indices.size() / 3 / 200);
    }
}

TEST(Props, SameBytesEveryRunAndTheCommittedFilesAreCurrent) {
    const std::vector<Model> again = make_props();
    ASSERT_EQ(again.size(), props().size());
    for (std::size_t i = 0; i < again.size(); ++i) {
        SCOPED_TRACE(again[i].name);
        const std::vector<unsigned char> bytes = write_glb(props()[i]);
        EXPECT_EQ(write_glb(again[i]), bytes);
#ifdef SKYKIN_SOURCE_DIR
        std::ifstream in(
            std::string(SKYKIN_SOURCE_DIR) + "/assets/models/" + again[i].name + ".glb",
            std::ios::binary);
        ASSERT_TRUE(in) << "assets/models/" << again[i].name << ".glb is missing: run make models";
        const std::vector<unsigned char> committed((std::istreambuf_iterator<char>(in)),
                                                   std::istreambuf_iterator<char>());
        EXPECT_TRUE(committed == bytes)
            << "assets/models/" << again[i].name << ".glb is out of date: run make models";
#endif
    }
}

}  // namespace
