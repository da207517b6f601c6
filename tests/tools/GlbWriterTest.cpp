// The writer and the polygoniser on a small fixture: a two-joint skinned blob with one clip,
// written to bytes and read back with tinygltf.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <tiny_gltf.h>

#include "tools/modelgen/GlbWriter.h"
#include "tools/modelgen/Sdf.h"

namespace {

using namespace modelgen;

// Both tests use this model. Its shape is a ball with a rod growing out of the top, its two joints
// split the skin at mid-height, and its clip moves the upper joint alone.
Model blob() {
    Model m;
    m.name = "blob";
    const auto field = [](glm::vec3 p) {
        return sdf::smooth_union(sdf::sphere(p, {0, 0.5f, 0}, 0.4f),
                                 sdf::capsule(p, {0, 0.5f, 0}, {0, 1.2f, 0}, 0.15f), 0.1f);
    };
    // The shape spans y from about 0.1 to 1.35 and lies wholly within the box. A box that cut
    // through it would leave the mesh open and break the edge test.
    const sdf::Mesh mesh =
        sdf::polygonise(field, {{-0.6f, 0.0f, -0.6f}, {0.6f, 1.5f, 0.6f}, 0.05f},
                        [](glm::vec3 p, glm::vec3) { return glm::vec4(p.y, 0.5f, 0.2f, 1.0f); });
    sdf::append(m, mesh);
    // The second number is the parent's index, -1 for the root. The translation is relative to the
    // parent, so "top" rests at 0.8.
    m.joints = {{"root", -1, {0, 0, 0}}, {"top", 0, {0, 0.8f, 0}}};
    for (Vertex& v : m.vertices) {
        // Blends from the root to the top joint between y 0.6 and 1.0: 0 at 0.6, 0.5 at 0.8 and 1
        // at 1.0. The clamp keeps both weights within 0 to 1, and together they make 1.
        const float w = std::clamp((v.position.y - 0.6f) / 0.4f, 0.0f, 1.0f);
        v.joints = {0, 1, 0, 0};
        v.weights = {1.0f - w, w, 0.0f, 0.0f};
    }
    Clip clip;
    clip.name = "idle";
    Track t;
    t.joint = 1;
    t.times = {0.0f, 0.5f, 1.0f};
    t.rotations = {glm::quat(1, 0, 0, 0), glm::angleAxis(0.3f, glm::vec3(1, 0, 0)),
                   glm::quat(1, 0, 0, 0)};
    // A translation key replaces the joint's rest offset and is not added to it, so the clip
    // starts and ends at the resting 0.8. Each time above needs one entry in both lists.
    t.translations = {{0, 0.8f, 0}, {0, 0.9f, 0}, {0, 0.8f, 0}};
    clip.tracks.push_back(t);
    m.clips.push_back(clip);
    m.extras = {{"walk_speed", 1.5}, {"flies", 0}};
    return m;
}

TEST(Polygonise, ClosedMeshFacingOutwardWithTheFieldsNormals) {
    const Model m = blob();
    ASSERT_GT(m.indices.size(), 300u);
    // Every edge of a closed surface is shared by exactly two triangles, once each way round.
    std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
    // Edges are kept with their direction: triangle 0, 1, 2 adds 0-1, 1-2 and 2-0, and a neighbour
    // across the first edge adds 1-0.
    for (std::size_t t = 0; t < m.indices.size(); t += 3)
        for (int e = 0; e < 3; ++e) ++edges[{m.indices[t + e], m.indices[t + (e + 1) % 3]}];
    for (const auto& [e, count] : edges) {
        // A count of 2 would mean two triangles wound against each other or a surface that
        // branches; a missing reverse edge would mean a hole.
        EXPECT_EQ(count, 1);
        EXPECT_EQ(edges.count({e.second, e.first}), 1u);
    }
    // Counter-clockwise from outside: the face normal agrees with the vertex normals.
    int agree = 0;
    for (std::size_t t = 0; t < m.indices.size(); t += 3) {
        const Vertex& a = m.vertices[m.indices[t]];
        const Vertex& b = m.vertices[m.indices[t + 1]];
        const Vertex& c = m.vertices[m.indices[t + 2]];
        const glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::dot(face, a.normal + b.normal + c.normal) > 0.0f) ++agree;
    }
    // `agree` counts triangles and the index list holds three per triangle, so every face must
    // agree. A triangle with no area gives 0 and fails as well.
    EXPECT_EQ(agree * 3, static_cast<int>(m.indices.size()));
    // Vertices lie on the surface (within a small fraction of the cell).
    for (const Vertex& v : m.vertices) {
        // Repeats the field from blob(); a change to the shape there must be made here too.
        const float d =
            sdf::smooth_union(sdf::sphere(v.position, {0, 0.5f, 0}, 0.4f),
                              sdf::capsule(v.position, {0, 0.5f, 0}, {0, 1.2f, 0}, 0.15f), 0.1f);
        EXPECT_LT(std::abs(d), 0.01f);
    }
}

TEST(GlbWriter, SameModelSameBytesAndTinygltfReadsItBack) {
    // The blob is built anew for each call, so the polygoniser has to repeat itself as well as the
    // writer.
    const std::vector<unsigned char> a = write_glb(blob());
    const std::vector<unsigned char> b = write_glb(blob());
    ASSERT_EQ(a, b);

    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    ASSERT_TRUE(
        loader.LoadBinaryFromMemory(&g, &err, &warn, a.data(), static_cast<unsigned>(a.size())))
        << err;
    ASSERT_EQ(g.meshes.size(), 1u);
    const auto& prim = g.meshes[0].primitives[0];
    for (const char* attr : {"POSITION", "NORMAL", "COLOR_0", "JOINTS_0", "WEIGHTS_0"})
        EXPECT_EQ(prim.attributes.count(attr), 1u) << attr;
    EXPECT_EQ(g.accessors[prim.attributes.at("JOINTS_0")].componentType,
              TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);
    EXPECT_EQ(g.accessors[prim.indices].componentType, TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    EXPECT_EQ(g.materials[0].pbrMetallicRoughness.baseColorFactor,
              (std::vector<double>{1, 1, 1, 1}));
    ASSERT_EQ(g.skins.size(), 1u);
    // Node 0 carries the extras, and the joints follow it as nodes 1 and 2, so joint j is node j +
    // 1.
    EXPECT_EQ(g.skins[0].joints, (std::vector<int>{1, 2}));
    EXPECT_EQ(g.nodes[0].children, (std::vector<int>{1}));
    EXPECT_EQ(g.nodes[1].children, (std::vector<int>{2}));
    EXPECT_DOUBLE_EQ(g.nodes[0].extras.Get("walk_speed").GetNumberAsDouble(), 1.5);
    // The second joint's inverse bind matrix undoes its rest placement 0.8 m up.
    const auto& ibm = g.accessors[g.skins[0].inverseBindMatrices];
    const auto& view = g.bufferViews[ibm.bufferView];
    float m1[16];
    // A matrix of 16 floats takes 64 bytes, so this skips the root's and copies the second.
    // Matrices are stored by columns, which puts the y translation at index 13.
    std::memcpy(m1, g.buffers[0].data.data() + view.byteOffset + 64, 64);
    EXPECT_FLOAT_EQ(m1[13], -0.8f);
    ASSERT_EQ(g.animations.size(), 1u);
    EXPECT_EQ(g.animations[0].name, "idle");
    ASSERT_EQ(g.animations[0].channels.size(), 2u);
    // Node 2 is the "top" joint, number 1 in the skin. Its one track becomes two channels, one for
    // rotation and one for translation.
    EXPECT_EQ(g.animations[0].channels[0].target_node, 2);
    EXPECT_EQ(g.animations[0].samplers[0].interpolation, "LINEAR");
    // One output value for each of the three key times.
    EXPECT_EQ(g.accessors[g.animations[0].samplers[0].output].count, 3u);
}

}  // namespace
