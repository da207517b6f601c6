#pragma once
// Levels of detail for glTF models: simpler index lists over the model's own vertices, made once
// at load time, so a distant tree or hyena costs a fraction of its triangles. The vertices are
// shared with the full mesh, so every skin joint, weight, colour and uv stays as authored; only
// which triangles connect them changes. Kept apart from OpenGL so the simplification and the
// choice of level by screen size can be checked headless.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/model/GltfModel.h"

namespace sk {

struct ModelLod {
    std::vector<std::uint32_t> indices;  // into GltfModel::vertices
    std::vector<GltfRange> ranges;       // one per range of the model, same images, into indices
};

// The model simplified to about `share` of its triangles (0 < share < 1), range by range; a
// range too small to lose anything keeps its triangles.
ModelLod simplify_model(const GltfModel& m, float share);

// Reorders each range's triangles (the same triangles) so that a vertex, once shaded, is
// reused while a small post-transform cache still holds it.
void order_for_vertex_cache(std::vector<std::uint32_t>& indices,
                            const std::vector<GltfRange>& ranges, std::size_t vertex_count);

// Which level draws an object whose bounding sphere covers `screen_height_share` of the view's
// height: 0 the full mesh, then coarser levels; `bias` above 1 keeps the full mesh longer; -1
// for one a few pixels across at most, not drawn (the fog has all but hidden such a speck).
int choose_lod(float screen_height_share, float bias);

// The share of triangles each coarser level keeps, from level 1.
inline constexpr float kLodShares[] = {0.5f, 0.15f};
inline constexpr float kLodHiddenBelow = 0.006f;
inline constexpr int kLodLevels = 1 + static_cast<int>(sizeof(kLodShares) / sizeof(float));

}  // namespace sk
