#include "platform/model/ModelLod.h"

#include <cmath>
#include <cstddef>

#include <meshoptimizer.h>

namespace sk {

ModelLod simplify_model(const GltfModel& m, float share) {
    ModelLod lod;
    if (m.vertices.empty()) {
        lod.ranges = m.ranges;
        return lod;
    }
    lod.indices.reserve(static_cast<std::size_t>(static_cast<float>(m.indices.size()) * share) +
                        64);
    std::vector<std::uint32_t> out;
    for (const GltfRange& r : m.ranges) {
        GltfRange nr = r;
        nr.first = static_cast<std::uint32_t>(lod.indices.size());
        const std::uint32_t* in = m.indices.data() + r.first;
        const std::size_t target =
            // NOLINTNEXTLINE(bugprone-integer-division): whole triangles, the remainder dropped
            static_cast<std::size_t>(std::lround(static_cast<float>(r.count / 3) * share)) * 3;
        std::size_t n = r.count;
        if (target >= 3 && target < r.count) {
            out.resize(r.count);
            // The error bound is relative to the mesh's size: a few percent keeps silhouettes.
            n = meshopt_simplify(out.data(), in, r.count, &m.vertices[0].position.x,
                                 m.vertices.size(), sizeof(GltfVertex), target, 0.05f, 0, nullptr);
            // Sealed seams (uv or colour borders) can stop it early; then the sloppier pass
            // ignores the topology and still reaches the size.
            if (n > target + target / 2)
                n = meshopt_simplifySloppy(out.data(), in, r.count, &m.vertices[0].position.x,
                                           m.vertices.size(), sizeof(GltfVertex), target, 0.05f,
                                           nullptr);
            if (n == 0) {
                n = r.count;  // nothing left would make the model vanish: keep it whole
                lod.indices.insert(lod.indices.end(), in, in + r.count);
            } else {
                lod.indices.insert(lod.indices.end(), out.begin(),
                                   out.begin() + static_cast<std::ptrdiff_t>(n));
            }
        } else {
            lod.indices.insert(lod.indices.end(), in, in + r.count);
        }
        nr.count = static_cast<std::uint32_t>(n);
        lod.ranges.push_back(nr);
    }
    // A software rasteriser shades a vertex again once it falls out of its small cache.
    order_for_vertex_cache(lod.indices, lod.ranges, m.vertices.size());
    return lod;
}

void order_for_vertex_cache(std::vector<std::uint32_t>& indices,
                            const std::vector<GltfRange>& ranges, std::size_t vertex_count) {
    for (const GltfRange& r : ranges)
        if (r.count > 0 && r.first + r.count <= indices.size())
            meshopt_optimizeVertexCache(indices.data() + r.first, indices.data() + r.first, r.count,
                                        vertex_count);
}

int choose_lod(float screen_height_share, float bias) {
    const float s = screen_height_share * bias;
    if (s < kLodHiddenBelow) return -1;
    if (s > 0.25f) return 0;
    if (s > 0.08f) return 1;
    return 2;
}

}  // namespace sk
