// The creature models: the shipped assets/models/<kind>.glb files as the game's loader sees
// them (read back with tinygltf, nothing of the generator's own), and the generator itself
// giving the same bytes twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include <tiny_gltf.h>

#include <glm/gtc/type_ptr.hpp>

#include "tools/modelgen/Creatures.h"
#include "tools/modelgen/GlbWriter.h"
#include "tools/modelgen/Skinning.h"

namespace {

using namespace modelgen;

// The flyers' list is the ground list plus takeoff, fly, glide, land and fireattack. A clip
// missing from a file fails the test; an extra one does not.
const std::vector<std::string> kFlyerClips = {"idle",  "walk", "run",    "takeoff",    "fly",
                                              "glide", "land", "attack", "fireattack", "eat",
                                              "drink", "hurt", "die"};
const std::vector<std::string> kGroundClips = {"idle", "walk",  "run",  "attack",
                                               "eat",  "drink", "hurt", "die"};

// An axis-aligned box given by its lowest and highest corners.
struct Box {
    glm::vec3 lo, hi;
};

// The collider of each kind as its template or scene gives it (the crocodile has none yet: the
// row is the capsule it should get), as a box; the margin is how far the standing model (idle,
// first frame, wings folded) may reach past it on each axis, in metres. The colliders are the
// game's physics bodies and stay small on purpose, so the margins say by how much the art is
// larger: the winged horses' length past the upright capsule (0.8), the clan's whole horse
// past its small sphere, the giraffe's neck (1.9 up), the dragon's neck and tail past its
// sphere, the eagle's folded wing tips, tails and horns elsewhere.
struct Kind {
    // Also the file's stem, the name the generator must give the model and the suffix of the
    // test's name, so it must be unique and hold only letters, digits and underscores.
    const char* name;
    // Chooses the clip list, the expected `flies` extra and the number of looping clips.
    bool flies;
    Box collider;
    glm::vec3 margin;
    int max_triangles;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const Kind& k, std::ostream* os) { *os << k.name; }

// `h` is the full length along z with the round ends included, and `cy` is the height of the
// centre. The crocodile's (0.4, 3.6, 0.3) gives y from -0.1 to 0.7 and z from -1.8 to 1.8.
Box capsule_z(float r, float h, float cy) { return {{-r, cy - r, -h / 2}, {r, cy + r, h / 2}}; }
// The upright form: `h` runs along y, so (0.5, 2.0, 1.0) stands from y 0 to 2.
Box capsule_y(float r, float h, float cy) { return {{-r, cy - h / 2, -r}, {r, cy + h / 2, r}}; }
Box sphere(float r, float cy) { return {{-r, cy - r, -r}, {r, cy + r, r}}; }

// The one list behind both the tests of the shipped files and the check of the generator's names.
// A new creature needs a row here as well as in the generator, or the name count at the end fails.
const std::vector<Kind>& kinds() {
    static const std::vector<Kind> k = {
        {"player", true, capsule_y(0.5f, 2.0f, 1.0f), {0.2f, 0.25f, 0.8f}, 10000},
        {"player_1", true, capsule_y(0.5f, 2.0f, 1.0f), {0.2f, 0.25f, 0.8f}, 10000},
        {"player_2", true, capsule_y(0.5f, 2.0f, 1.0f), {0.2f, 0.25f, 0.8f}, 10000},
        {"player_3", true, capsule_y(0.5f, 2.0f, 1.0f), {0.2f, 0.25f, 0.8f}, 10000},
        {"player_4", true, capsule_y(0.5f, 2.0f, 1.0f), {0.2f, 0.25f, 0.8f}, 10000},
        {"son", true, capsule_z(0.35f, 1.3f, 0.5f), {0.15f, 0.45f, 0.15f}, 8000},
        {"clan", true, sphere(0.6f, 0.3f), {0.1f, 1.1f, 0.65f}, 8000},
        {"queen", true, capsule_y(0.5f, 2.0f, 1.0f), {0.2f, 0.4f, 0.95f}, 8000},
        {"hyena", false, capsule_z(0.4f, 1.8f, 0.6f), {0.1f, 0.2f, 0.25f}, 8000},
        {"cheetah", false, capsule_z(0.35f, 1.7f, 0.55f), {0.1f, 0.15f, 0.35f}, 8000},
        {"giraffe", false, capsule_z(0.55f, 2.4f, 1.0f), {0.1f, 1.9f, 0.4f}, 8000},
        {"antelope", false, capsule_z(0.5f, 2.2f, 1.1f), {0.1f, 0.4f, 0.2f}, 8000},
        {"crocodile", false, capsule_z(0.4f, 3.6f, 0.3f), {0.15f, 0.2f, 0.3f}, 8000},
        {"armoured_man", false, capsule_y(0.4f, 1.9f, 0.95f), {0.15f, 0.15f, 0.2f}, 8000},
        {"eagle", true, capsule_z(0.45f, 1.2f, 0.6f), {0.2f, 0.1f, 0.6f}, 8000},
        {"dragon", true, sphere(1.2f, 0.0f), {0.2f, 1.45f, 1.6f}, 8000},
    };
    return k;
}

std::string model_path(const std::string& name) {
    return std::string(SKYKIN_SOURCE_DIR) + "/assets/models/" + name + ".glb";
}

// Copies an accessor out as a flat array, so 3 vectors of 3 floats give 9 values. Nothing is
// converted or checked: T must match the accessor's component type, or the element size and all
// the values are wrong.
template <class T>
std::vector<T> read(const tinygltf::Model& g, int accessor) {
    const auto& a = g.accessors[static_cast<std::size_t>(accessor)];
    const auto& v = g.bufferViews[static_cast<std::size_t>(a.bufferView)];
    const std::size_t comps = static_cast<std::size_t>(
        tinygltf::GetNumComponentsInType(static_cast<std::uint32_t>(a.type)));
    const std::size_t size = sizeof(T) * comps;
    // In glTF a stride of 0 means the elements are packed with no gap, so the step is the
    // element's own size.
    const std::size_t stride = v.byteStride ? v.byteStride : size;
    std::vector<T> out(a.count * comps);
    // The view's offset is counted from the start of the buffer and the accessor's from the start
    // of the view, so both are added.
    const unsigned char* base =
        g.buffers[static_cast<std::size_t>(v.buffer)].data.data() + v.byteOffset + a.byteOffset;
    for (std::size_t i = 0; i < a.count; ++i) std::memcpy(&out[i * comps], base + i * stride, size);
    return out;
}

// The file as a modelgen::Model (mesh, skeleton, clips), so it can be posed for its bounds.
Model from_gltf(const tinygltf::Model& g) {
    // Only the first mesh, primitive and skin are read. A missing attribute makes `at` throw,
    // which fails the test.
    Model m;
    const auto& prim = g.meshes[0].primitives[0];
    const auto pos = read<float>(g, prim.attributes.at("POSITION"));
    const auto nrm = read<float>(g, prim.attributes.at("NORMAL"));
    const auto jnt = read<std::uint16_t>(g, prim.attributes.at("JOINTS_0"));
    const auto wgt = read<float>(g, prim.attributes.at("WEIGHTS_0"));
    m.vertices.resize(pos.size() / 3);
    for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        Vertex& v = m.vertices[i];
        v.position = glm::make_vec3(&pos[i * 3]);
        v.normal = glm::make_vec3(&nrm[i * 3]);
        // These numbers index the skin's joint list, not the file's nodes. The joints below are
        // stored in that same order, so they can be copied unchanged.
        for (int k = 0; k < 4; ++k) v.joints[static_cast<std::size_t>(k)] = jnt[i * 4 + k];
        v.weights = glm::make_vec4(&wgt[i * 4]);
    }
    m.indices = read<std::uint32_t>(g, prim.indices);
    const auto& skin = g.skins[0];
    // Node children and animation channels name nodes, while Model uses positions in the joint
    // list; this map turns the first into the second.
    std::map<int, int> joint_of_node;
    for (std::size_t j = 0; j < skin.joints.size(); ++j)
        joint_of_node[skin.joints[j]] = static_cast<int>(j);
    // Sized in full before the loop because a joint writes its number into its children's entries,
    // which may not have been filled yet.
    m.joints.resize(skin.joints.size());
    for (std::size_t j = 0; j < skin.joints.size(); ++j) {
        const auto& n = g.nodes[static_cast<std::size_t>(skin.joints[j])];
        Joint& jt = m.joints[j];
        jt.name = n.name;
        // tinygltf leaves the vector empty when the file gives no translation; the joint then
        // keeps its default.
        if (n.translation.size() == 3)
            jt.translation = glm::vec3(n.translation[0], n.translation[1], n.translation[2]);
        // glTF stores a quaternion as x, y, z, w, but this glm constructor takes w first. The
        // rotation tracks below need the same reordering.
        if (n.rotation.size() == 4)
            jt.rotation =
                glm::quat(static_cast<float>(n.rotation[3]), static_cast<float>(n.rotation[0]),
                          static_cast<float>(n.rotation[1]), static_cast<float>(n.rotation[2]));
        // glTF lists children and Joint stores the parent, so the link is turned round here. A
        // child that is not itself a joint of the skin makes `at` throw.
        for (int c : n.children)
            m.joints[static_cast<std::size_t>(joint_of_node.at(c))].parent = static_cast<int>(j);
    }
    for (const auto& a : g.animations) {
        Clip c;
        c.name = a.name;
        // glTF has no looping flag of its own, so it is read from the animation's extras; without
        // it the clip plays once.
        c.loop = a.extras.Has("loop") && a.extras.Get("loop").GetNumberAsInt() != 0;
        // Gathers a joint's rotation and translation channels into one Track. Both write `times`,
        // and the later one stays, so the two channels must share their key times. The map also
        // leaves the tracks in joint order.
        std::map<int, Track> tracks;
        for (const auto& ch : a.channels) {
            const auto& s = a.samplers[static_cast<std::size_t>(ch.sampler)];
            Track& t = tracks[joint_of_node.at(ch.target_node)];
            t.joint = joint_of_node.at(ch.target_node);
            t.times = read<float>(g, s.input);
            const auto v = read<float>(g, s.output);
            // Any path other than rotation is read as a translation; the first test below allows
            // only these two.
            if (ch.target_path == "rotation")
                for (std::size_t i = 0; i + 3 < v.size(); i += 4)
                    t.rotations.push_back(glm::quat(v[i + 3], v[i], v[i + 1], v[i + 2]));
            else
                for (std::size_t i = 0; i + 2 < v.size(); i += 3)
                    t.translations.push_back(glm::make_vec3(&v[i]));
        }
        for (auto& [j, t] : tracks) c.tracks.push_back(t);
        m.clips.push_back(c);
    }
    return m;
}

// The box starts inside out, so the first vertex sets both corners. An empty list returns it still
// inside out.
Box bounds(const std::vector<Vertex>& vs) {
    Box b{glm::vec3(1e9f), glm::vec3(-1e9f)};
    for (const Vertex& v : vs) b.lo = glm::min(b.lo, v.position), b.hi = glm::max(b.hi, v.position);
    return b;
}

// False on a NaN or an infinity, true for an empty list.
bool finite(const std::vector<float>& v) {
    for (float f : v)
        if (!std::isfinite(f)) return false;
    return true;
}

class ShippedCreature : public ::testing::TestWithParam<Kind> {};

// Checks the structure the other tests build on: one primitive, one skin, valid indices and the
// expected clips. The ASSERT checks come before the code that indexes by what they check, so a bad
// file fails with a message instead of reading out of range.
TEST_P(ShippedCreature, LoadsWithSkinWeightsClipsAndExtras) {
    const Kind& k = GetParam();
    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&g, &err, &warn, model_path(k.name))) << err;
    ASSERT_EQ(g.meshes.size(), 1u);
    ASSERT_EQ(g.meshes[0].primitives.size(), 1u);
    const auto& prim = g.meshes[0].primitives[0];
    for (const char* attr : {"POSITION", "NORMAL", "COLOR_0", "JOINTS_0", "WEIGHTS_0"})
        ASSERT_EQ(prim.attributes.count(attr), 1u) << attr;
    // The component types are checked before the arrays are read, because `read` takes the type on
    // trust.
    ASSERT_EQ(g.accessors[static_cast<std::size_t>(prim.indices)].componentType,
              TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT);
    ASSERT_EQ(g.accessors[static_cast<std::size_t>(prim.attributes.at("JOINTS_0"))].componentType,
              TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT);

    const auto pos = read<float>(g, prim.attributes.at("POSITION"));
    const auto nrm = read<float>(g, prim.attributes.at("NORMAL"));
    const auto col = read<float>(g, prim.attributes.at("COLOR_0"));
    const auto wgt = read<float>(g, prim.attributes.at("WEIGHTS_0"));
    const auto jnt = read<std::uint16_t>(g, prim.attributes.at("JOINTS_0"));
    const auto idx = read<std::uint32_t>(g, prim.indices);
    EXPECT_TRUE(finite(pos) && finite(nrm) && finite(col) && finite(wgt));
    EXPECT_LE(idx.size() / 3, static_cast<std::size_t>(k.max_triangles));
    const std::size_t nv = pos.size() / 3;
    for (std::uint32_t i : idx) ASSERT_LT(i, nv);

    ASSERT_EQ(g.skins.size(), 1u);
    const auto& joints = g.skins[0].joints;
    ASSERT_LE(joints.size(), 64u);
    // Parents before children in the skin's joint order.
    std::map<int, std::size_t> order;
    // Maps each joint's node to its place in the skin. A parent must come first so that global
    // transforms can be worked out in one pass over the list.
    for (std::size_t j = 0; j < joints.size(); ++j) order[joints[j]] = j;
    for (std::size_t j = 0; j < joints.size(); ++j)
        for (int c : g.nodes[static_cast<std::size_t>(joints[j])].children)
            EXPECT_LT(j, order.at(c)) << g.nodes[static_cast<std::size_t>(c)].name;
    for (std::size_t v = 0; v < nv; ++v) {
        // The weights blend the joints' transforms; a sum other than 1 would shrink or stretch the
        // vertex towards or away from the origin.
        const float sum = wgt[v * 4] + wgt[v * 4 + 1] + wgt[v * 4 + 2] + wgt[v * 4 + 3];
        ASSERT_NEAR(sum, 1.0f, 1e-3f) << "vertex " << v;
        // All four slots are checked, even those with zero weight, since a lookup may happen
        // before the weight is applied.
        for (int c = 0; c < 4; ++c) ASSERT_LT(jnt[v * 4 + c], joints.size());
    }

    std::set<std::string> clips;
    for (const auto& a : g.animations) {
        clips.insert(a.name);
        // A cubic spline sampler would store three values per key, and from_gltf reads one.
        for (const auto& s : a.samplers) EXPECT_EQ(s.interpolation, "LINEAR") << a.name;
        for (const auto& c : a.channels)
            EXPECT_TRUE(c.target_path == "rotation" || c.target_path == "translation") << a.name;
        for (const auto& s : a.samplers) EXPECT_TRUE(finite(read<float>(g, s.output))) << a.name;
    }
    for (const std::string& c : k.flies ? kFlyerClips : kGroundClips)
        EXPECT_EQ(clips.count(c), 1u) << k.name << " lacks " << c;

    // The speeds and the `flies` mark are stored on node 0, not on the mesh or the skin.
    const auto& extras = g.nodes[0].extras;
    ASSERT_TRUE(extras.IsObject());
    EXPECT_GT(extras.Get("walk_speed").GetNumberAsDouble(), 0.2);
    EXPECT_GT(extras.Get("run_speed").GetNumberAsDouble(),
              extras.Get("walk_speed").GetNumberAsDouble());
    // The mark is stored as the number 1 or 0, not as a JSON boolean.
    EXPECT_EQ(extras.Get("flies").GetNumberAsDouble(), k.flies ? 1.0 : 0.0);
}

// Poses the model on the CPU at the first frame of idle and the last of die, and measures the
// skinned vertices. The bind pose is not measured, since it may differ from both.
TEST_P(ShippedCreature, StandsInsideItsColliderAndDiesLyingDown) {
    const Kind& k = GetParam();
    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&g, &err, &warn, model_path(k.name))) << err;
    const Model m = from_gltf(g);
    const Clip* idle = find_clip(m, "idle");
    ASSERT_NE(idle, nullptr);
    const Box b = bounds(skin(m, idle, 0.0f));
    // Feet on the ground.
    EXPECT_NEAR(b.lo.y, 0.0f, 0.06f) << k.name;
    // The giraffe's capsule tops out at 1.0 + 0.55 = 1.55, and its margin of 1.9 lets the head
    // reach 3.45.
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_LE(b.hi[axis], k.collider.hi[axis] + k.margin[axis]) << k.name << " axis " << axis;
        // The underside is held to the ground by the check above, so the collider's lower y plays
        // no part.
        if (axis != 1) {
            EXPECT_GE(b.lo[axis], k.collider.lo[axis] - k.margin[axis])
                << k.name << " axis " << axis;
        }
    }
    // The last frame of die lies on the side (the root's up axis turned level), on the ground
    // and not through it: the corpse keeps this pose.
    const Clip* die = find_clip(m, "die");
    ASSERT_NE(die, nullptr);
    // A looping die would leave its last frame and the corpse would get up again.
    EXPECT_FALSE(die->loop);
    const float end = clip_duration(*die);
    // The 0 in w turns the direction without moving it, and joint 0 is the root. For an unscaled
    // root up.y is the cosine of the tilt, so a value under 0.3 means more than about 72 degrees
    // from upright; `abs` accepts a tip past level too.
    const glm::vec3 up = glm::vec3(joint_globals(m, die, end)[0] * glm::vec4(0, 1, 0, 0));
    EXPECT_LT(std::abs(up.y), 0.3f) << k.name;
    const Box d = bounds(skin(m, die, end));
    // A lying body may sink up to 0.12 into the ground or float less than 0.1 above it.
    EXPECT_GT(d.lo.y, -0.12f) << k.name;
    EXPECT_LT(d.lo.y, 0.1f) << k.name;
}

TEST_P(ShippedCreature, LoopingClipsEndWhereTheyBegin) {
    const Kind& k = GetParam();
    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&g, &err, &warn, model_path(k.name))) << err;
    const Model m = from_gltf(g);
    int loops = 0;
    for (const Clip& c : m.clips) {
        if (!c.loop) continue;
        // Counted so that a clip which lost its loop flag is noticed; it would otherwise just be
        // skipped.
        ++loops;
        for (const Track& t : c.tracks) {
            const std::string& joint = m.joints[static_cast<std::size_t>(t.joint)].name;
            if (!t.rotations.empty()) {
                // q and -q are the same rotation, so the sign of the dot product is dropped.
                // 0.9999 allows about 1.6 degrees between the first and last key.
                EXPECT_GT(std::abs(glm::dot(t.rotations.front(), t.rotations.back())), 0.9999f)
                    << c.name << " joint " << joint;
            }
            if (!t.translations.empty()) {
                EXPECT_LT(glm::distance(t.translations.front(), t.translations.back()), 1e-4f)
                    << c.name << " joint " << joint;
            }
        }
    }
    // idle, walk, run, eat, drink, and fly and glide for flyers.
    EXPECT_EQ(loops, k.flies ? 7 : 5) << k.name;
}

// The extras' speeds are what the file's own walk and run cycles cover: a creature moved at
// them keeps its planted feet still. The walk's is also the stride its legs were keyed for.
TEST_P(ShippedCreature, WalkAndRunCoverTheGroundTheirExtrasSay) {
    const Kind& k = GetParam();
    tinygltf::TinyGLTF loader;
    tinygltf::Model g;
    std::string err, warn;
    ASSERT_TRUE(loader.LoadBinaryFromFile(&g, &err, &warn, model_path(k.name))) << err;
    const Model m = from_gltf(g);
    for (const char* name : {"walk", "run"}) {
        const Clip* c = find_clip(m, name);
        ASSERT_NE(c, nullptr);
        // The clip's name leads to its extra: "walk" to "walk_speed" and "run" to "run_speed".
        const double want = g.nodes[0].extras.Get(std::string(name) + "_speed").GetNumberAsDouble();
        // Whoever edits a walk or run cycle must bring the stored speed along with it, as the two
        // may differ by only 0.002.
        EXPECT_NEAR(ground_speed(m, *c), want, 0.002) << k.name << " " << name;
    }
}

// The lambda puts the creature's name in the test's name in place of a number, so a filter can
// pick out one kind.
INSTANTIATE_TEST_SUITE_P(Kinds, ShippedCreature, ::testing::ValuesIn(kinds()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CreatureGenerator, SameInputSameBytesAndEveryKindShipped) {
    // A coarse build keeps this quick; the byte-for-byte check does not depend on detail.
    const std::vector<Model> a = make_creatures(0.25f);
    // The models are generated twice, not written twice from one result, so a difference in either
    // the generator or the writer shows up.
    const std::vector<Model> b = make_creatures(0.25f);
    ASSERT_EQ(a.size(), b.size());
    std::set<std::string> names;
    for (std::size_t i = 0; i < a.size(); ++i) {
        EXPECT_EQ(write_glb(a[i]), write_glb(b[i])) << a[i].name;
        names.insert(a[i].name);
    }
    for (const Kind& k : kinds()) EXPECT_EQ(names.count(k.name), 1u) << k.name;
    // Every row was found above, so equal sizes mean the generator makes no kind that lacks a row
    // and so goes untested.
    EXPECT_EQ(names.size(), kinds().size());
}

}  // namespace
