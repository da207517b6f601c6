/*
 * Flattens a Model into one tinygltf document, serialises it in memory, and for the file variant
 * puts those bytes on disk under a temporary name first. BufferBuilder appends each array to
 * buffer 0 and returns the accessor index that primitives, skins and samplers store. Nodes are
 * pushed root first, so joint i is node i + 1 in child lists, the skin and animation channels.
 * Joints are walked twice: once to check their order and compute global matrices, once to link
 * children and collect inverse bind matrices. Clips are written only when the model has joints.
 */
#include "tools/modelgen/GlbWriter.h"

#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <tiny_gltf.h>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace modelgen {

namespace {

// Appends raw bytes to the one buffer as a new view; every view starts on a 4-byte boundary
// (zero-filled gap), as accessors of floats and ints need.
class BufferBuilder {
public:
    explicit BufferBuilder(tinygltf::Model& gltf) : gltf_(gltf) {}

    // Returns the index of the new view. A buffer of 6 bytes is padded to 8, so the view starts at
    // offset 8, and byteLength counts only its own bytes, not the gap.
    int view(const void* data, std::size_t bytes, int target) {
        auto& buf = gltf_.buffers[0].data;
        while (buf.size() % 4 != 0) buf.push_back(0);
        tinygltf::BufferView v;
        v.buffer = 0;
        v.byteOffset = buf.size();
        v.byteLength = bytes;
        // Zero means no target is recorded; matrices and animation data pass it, being neither
        // vertex nor index data.
        if (target != 0) v.target = target;
        const auto* p = static_cast<const unsigned char*>(data);
        buf.insert(buf.end(), p, p + bytes);
        gltf_.bufferViews.push_back(v);
        return static_cast<int>(gltf_.bufferViews.size()) - 1;
    }

    // An accessor over `count` items; `bounds` > 0 records min/max of that many float
    // components per item (positions and key times need them).
    int accessor(const void* data, std::size_t bytes, std::size_t count, int component_type,
                 int type, int target, int bounds = 0) {
        tinygltf::Accessor a;
        a.bufferView = view(data, bytes, target);
        a.byteOffset = 0;
        a.componentType = component_type;
        a.type = type;
        a.count = count;
        if (bounds > 0 && count > 0) {
            // Bounds read the data as tightly packed floats whatever component_type says, so pass
            // them only with float data. With bounds = 3, component 1 of item 2 is f[7].
            const auto* f = static_cast<const float*>(data);
            const auto n = static_cast<std::size_t>(bounds);
            // The first item seeds both limits, which is why an empty array gets none.
            a.minValues.assign(f, f + n);
            a.maxValues = a.minValues;
            for (std::size_t i = 0; i < count; ++i)
                for (std::size_t c = 0; c < n; ++c) {
                    const double x = f[i * n + c];
                    a.minValues[c] = std::min(a.minValues[c], x);
                    a.maxValues[c] = std::max(a.maxValues[c], x);
                }
        }
        gltf_.accessors.push_back(a);
        return static_cast<int>(gltf_.accessors.size()) - 1;
    }

    // The count is in items, not floats: 10 VEC3 positions are 30 floats with count 10.
    int floats(const std::vector<float>& f, std::size_t count, int type, int target,
               int bounds = 0) {
        return accessor(f.data(), f.size() * sizeof(float), count, TINYGLTF_COMPONENT_TYPE_FLOAT,
                        type, target, bounds);
    }

private:
    // A reference, so the document must outlive the builder.
    tinygltf::Model& gltf_;
};

// Scales first, then rotates, then translates, the order glTF uses for a node's TRS, so the bind
// matrices agree with the nodes written below.
glm::mat4 local_matrix(const Joint& j) {
    return glm::translate(glm::mat4(1.0f), j.translation) * glm::mat4_cast(j.rotation) *
           glm::scale(glm::mat4(1.0f), j.scale);
}

}  // namespace

// Throws std::runtime_error for a joint listed before its parent, a track on a joint out of range,
// a key count mismatch or a failed serialisation.
std::vector<unsigned char> write_glb(const Model& model) {
    tinygltf::Model gltf;
    gltf.asset.version = "2.0";
    gltf.asset.generator = "skykin modelgen";
    // Must come before the first accessor, since view() indexes buffers[0] without checking.
    gltf.buffers.resize(1);
    BufferBuilder bb(gltf);
    const bool skinned = !model.joints.empty();

    // Vertex streams.
    std::vector<float> pos, nrm, col, wgt;
    std::vector<std::uint16_t> jnt;
    pos.reserve(model.vertices.size() * 3);
    for (const Vertex& v : model.vertices) {
        pos.insert(pos.end(), {v.position.x, v.position.y, v.position.z});
        nrm.insert(nrm.end(), {v.normal.x, v.normal.y, v.normal.z});
        col.insert(col.end(), {v.color.r, v.color.g, v.color.b, v.color.a});
        if (skinned) {
            // Joint numbers go in unchanged: glTF reads them as positions in skin.joints, not as
            // node numbers, so they need no + 1. The VEC4 accessor requires four per vertex.
            jnt.insert(jnt.end(), v.joints.begin(), v.joints.end());
            wgt.insert(wgt.end(), {v.weights.x, v.weights.y, v.weights.z, v.weights.w});
        }
    }
    const std::size_t nv = model.vertices.size();
    const int array = TINYGLTF_TARGET_ARRAY_BUFFER;

    tinygltf::Primitive prim;
    prim.mode = TINYGLTF_MODE_TRIANGLES;
    prim.attributes["POSITION"] = bb.floats(pos, nv, TINYGLTF_TYPE_VEC3, array, 3);
    prim.attributes["NORMAL"] = bb.floats(nrm, nv, TINYGLTF_TYPE_VEC3, array);
    prim.attributes["COLOR_0"] = bb.floats(col, nv, TINYGLTF_TYPE_VEC4, array);
    if (skinned) {
        prim.attributes["JOINTS_0"] =
            bb.accessor(jnt.data(), jnt.size() * sizeof(std::uint16_t), nv,
                        TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT, TINYGLTF_TYPE_VEC4, array);
        prim.attributes["WEIGHTS_0"] = bb.floats(wgt, nv, TINYGLTF_TYPE_VEC4, array);
    }
    // 32-bit indices let a mesh go past 65,535 vertices.
    prim.indices = bb.accessor(model.indices.data(), model.indices.size() * sizeof(std::uint32_t),
                               model.indices.size(), TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT,
                               TINYGLTF_TYPE_SCALAR, TINYGLTF_TARGET_ELEMENT_ARRAY_BUFFER);
    // Refers to the material pushed just below, the only one.
    prim.material = 0;

    tinygltf::Material mat;
    mat.name = "vertex_colour";
    // glTF multiplies this factor by COLOR_0, so white leaves the vertex colours as they are.
    mat.pbrMetallicRoughness.baseColorFactor = {1.0, 1.0, 1.0, 1.0};
    mat.pbrMetallicRoughness.metallicFactor = 0.0;
    mat.pbrMetallicRoughness.roughnessFactor = 0.9;
    gltf.materials.push_back(mat);

    tinygltf::Mesh mesh;
    mesh.name = model.name;
    mesh.primitives.push_back(prim);
    gltf.meshes.push_back(mesh);

    // Node 0: the model's root; the joints follow as nodes 1..N.
    tinygltf::Node root;
    root.name = model.name;
    root.mesh = 0;
    tinygltf::Value::Object extras;
    for (const auto& [key, value] : model.extras) extras[key] = tinygltf::Value(value);
    if (!extras.empty()) root.extras = tinygltf::Value(extras);
    gltf.nodes.push_back(root);

    if (skinned) {
        std::vector<glm::mat4> global(model.joints.size());
        for (std::size_t i = 0; i < model.joints.size(); ++i) {
            const Joint& j = model.joints[i];
            // global[j.parent] must already be filled in. Joint 2 may have parent 1 or -1, but 2
            // or 3 throws.
            if (j.parent >= static_cast<int>(i))
                throw std::runtime_error("joint '" + j.name + "' comes before its parent");
            global[i] = (j.parent < 0 ? glm::mat4(1.0f) : global[j.parent]) * local_matrix(j);
            tinygltf::Node n;
            n.name = j.name;
            n.translation = {j.translation.x, j.translation.y, j.translation.z};
            // glTF stores quaternions as x, y, z, w.
            n.rotation = {j.rotation.x, j.rotation.y, j.rotation.z, j.rotation.w};
            if (j.scale != glm::vec3(1.0f)) n.scale = {j.scale.x, j.scale.y, j.scale.z};
            gltf.nodes.push_back(n);
        }
        tinygltf::Skin skin;
        skin.name = model.name;
        std::vector<float> ibm;
        for (std::size_t i = 0; i < model.joints.size(); ++i) {
            const int parent = model.joints[i].parent;
            // Joint 3 with parent 1 becomes child node 4 of node 2; a joint without a parent hangs
            // under the root node. The reference stays valid because this loop adds no nodes.
            auto& parent_node = parent < 0 ? gltf.nodes[0] : gltf.nodes[parent + 1];
            parent_node.children.push_back(static_cast<int>(i) + 1);
            skin.joints.push_back(static_cast<int>(i) + 1);
            // Undoes the joint's rest pose, so at rest the skinned vertices stay where they were
            // modelled. The matrix must be invertible, which rules out a zero scale. Both glm and
            // glTF store it column by column.
            const glm::mat4 inv = glm::inverse(global[i]);
            const float* f = glm::value_ptr(inv);
            ibm.insert(ibm.end(), f, f + 16);
        }
        skin.skeleton = 1;
        skin.inverseBindMatrices = bb.floats(ibm, model.joints.size(), TINYGLTF_TYPE_MAT4, 0);
        gltf.skins.push_back(skin);
        // Set through the array because root was copied into it earlier.
        gltf.nodes[0].skin = 0;

        for (const Clip& clip : model.clips) {
            tinygltf::Animation anim;
            anim.name = clip.name;
            tinygltf::Value::Object ax;
            // glTF animations have no loop field, so the flag travels in extras as 1 or 0.
            ax["loop"] = tinygltf::Value(clip.loop ? 1 : 0);
            anim.extras = tinygltf::Value(ax);
            for (const Track& t : clip.tracks) {
                if (t.joint < 0 || t.joint >= static_cast<int>(model.joints.size()))
                    throw std::runtime_error("clip '" + clip.name + "' animates a missing joint");
                const std::size_t keys = t.times.size();
                // One time accessor serves both the rotation and translation channels of the
                // track; its bounds give the first and last key time.
                const int input = bb.floats(t.times, keys, TINYGLTF_TYPE_SCALAR, 0, 1);
                // Adds a sampler and a channel pointing at it. Sampler numbers are local to the
                // animation, hence the index from anim.samplers.
                auto channel = [&](const std::vector<float>& values, int type, const char* path) {
                    tinygltf::AnimationSampler s;
                    s.input = input;
                    s.output = bb.floats(values, keys, type, 0);
                    s.interpolation = "LINEAR";
                    anim.samplers.push_back(s);
                    tinygltf::AnimationChannel c;
                    c.sampler = static_cast<int>(anim.samplers.size()) - 1;
                    c.target_node = t.joint + 1;
                    c.target_path = path;
                    anim.channels.push_back(c);
                };
                if (!t.rotations.empty()) {
                    // The output accessor takes its count from the key times, so a shorter list
                    // would make it describe data past the end of its view.
                    if (t.rotations.size() != t.times.size())
                        throw std::runtime_error("clip '" + clip.name + "': rotation keys");
                    std::vector<float> v;
                    for (const glm::quat& q : t.rotations) v.insert(v.end(), {q.x, q.y, q.z, q.w});
                    channel(v, TINYGLTF_TYPE_VEC4, "rotation");
                }
                if (!t.translations.empty()) {
                    if (t.translations.size() != t.times.size())
                        throw std::runtime_error("clip '" + clip.name + "': translation keys");
                    std::vector<float> v;
                    for (const glm::vec3& p : t.translations) v.insert(v.end(), {p.x, p.y, p.z});
                    channel(v, TINYGLTF_TYPE_VEC3, "translation");
                }
            }
            gltf.animations.push_back(anim);
        }
    }

    tinygltf::Scene scene;
    scene.name = model.name;
    scene.nodes = {0};
    gltf.scenes.push_back(scene);
    gltf.defaultScene = 0;

    std::ostringstream out;
    tinygltf::TinyGLTF writer;
    // The false turns off JSON pretty printing; the true selects the binary container.
    if (!writer.WriteGltfSceneToStream(&gltf, out, false, true))
        throw std::runtime_error("tinygltf could not write model '" + model.name + "'");
    const std::string s = out.str();
    return std::vector<unsigned char>(s.begin(), s.end());
}

void write_glb_file(const Model& model, const std::filesystem::path& path) {
    // Built before a file is opened, so a bad model throws without touching the disk.
    const std::vector<unsigned char> bytes = write_glb(model);
    std::filesystem::path tmp = path;
    // Appended to the whole name, as in horse.glb.part, so it stays in the target's directory and
    // the rename need not cross file systems.
    tmp += ".part";
    {
        // The enclosing block closes the stream before the rename; Windows may refuse to rename an
        // open file.
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) throw std::runtime_error(path.string() + ": cannot open for writing");
        f.write(reinterpret_cast<const char*>(bytes.data()),
                static_cast<std::streamsize>(bytes.size()));
        if (!f) {
            f.close();
            std::filesystem::remove(tmp);
            throw std::runtime_error(path.string() + ": write failed");
        }
    }
    std::error_code ec;
    // The error_code form returns here on failure, so the temporary file can be removed before
    // throwing.
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp);
        throw std::runtime_error(path.string() + ": " + ec.message());
    }
}

}  // namespace modelgen
