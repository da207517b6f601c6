#include "platform/physics/TerrainCollider.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/detail/Geometry.h"

namespace sk {

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& t) {
    t.property("heights", &TerrainCollider::height_rows, &TerrainCollider::set_heights,
               Field::Required);
    t.property("cell_size", &TerrainCollider::cell_size, &TerrainCollider::set_cell_size);
    describe_common(t, false);
}

void TerrainCollider::set_heights(std::vector<std::vector<float>> h) {
    if (h.size() < 2 || h[0].size() < 2)
        throw LoadError("a terrain needs at least 2 x 2 heights, got " + std::to_string(h.size()) +
                        " x " + std::to_string(h.empty() ? 0 : h[0].size()));
    for (std::size_t r = 0; r < h.size(); ++r) {
        if (h[r].size() != h[0].size())
            throw LoadError("terrain row " + std::to_string(r) + " has " +
                            std::to_string(h[r].size()) + " heights, row 0 has " +
                            std::to_string(h[0].size()));
        for (std::size_t c = 0; c < h[r].size(); ++c)
            if (!std::isfinite(h[r][c]))
                throw LoadError("terrain height [" + std::to_string(r) + "][" + std::to_string(c) +
                                "] is not finite");
    }
    heights_ = std::move(h);
    shape_changed();
}

void TerrainCollider::set_cell_size(float s) {
    if (!std::isfinite(s) || !(s > 0.0f))
        throw LoadError("terrain cell size must be a positive number, got " +
                        physics_detail::show(s));
    cell_size_ = s;
    shape_changed();
}

void TerrainCollider::triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = transform();
    const Vec3 s = t.lossy_scale();
    const bool mirrored = s.x * s.y * s.z < 0.0f;
    const int cols = columns();
    const int base = static_cast<int>(vertices.size());
    for (int r = 0; r < rows(); ++r)
        for (int c = 0; c < cols; ++c)
            vertices.push_back(
                t.transform_point(Vec3(static_cast<float>(c) * cell_size_, heights_[r][c],
                                       static_cast<float>(r) * cell_size_)));
    auto at = [&](int c, int r) { return base + r * cols + c; };
    auto tri = [&](int a, int b, int c) {
        indices.push_back(a);
        indices.push_back(mirrored ? c : b);
        indices.push_back(mirrored ? b : c);
    };
    // Same split as the physics heightfield, so walking and standing agree.
    for (int r = 0; r + 1 < rows(); ++r)
        for (int c = 0; c + 1 < cols; ++c) {
            tri(at(c, r), at(c, r + 1), at(c + 1, r));
            tri(at(c + 1, r), at(c, r + 1), at(c + 1, r + 1));
        }
}

bool TerrainCollider::local_bounds(Vec3& lo, Vec3& hi) const {
    if (heights_.empty() || heights_[0].empty()) return false;
    float low = heights_[0][0], high = low;
    for (const auto& row : heights_)
        for (float h : row) {
            low = std::min(low, h);
            high = std::max(high, h);
        }
    lo = Vec3(0.0f, low, 0.0f);
    hi = Vec3(static_cast<float>(columns() - 1) * cell_size_, high,
              static_cast<float>(rows() - 1) * cell_size_);
    return true;
}

}  // namespace sk
