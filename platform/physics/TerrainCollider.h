#pragma once
// A terrain heightfield: `heights[row][column]`, rows along +Z and columns along +X of the
// object, `cell_size` metres apart, starting at the object's origin (its corner). Each cell is
// split into two triangles along the diagonal from (column, row + 1) to (column + 1, row).
// Static scenery; rays see its upper side.
#include <vector>

#include "platform/physics/Collider.h"

namespace sk {

class TerrainCollider final : public Collider {
public:
    // Fields: heights (required), cell_size (1), is_trigger.
    static void describe(TypeBuilder<TerrainCollider>& t);

    const std::vector<std::vector<float>>& heights() const { return heights_; }
    std::vector<std::vector<float>> height_rows() const { return heights_; }
    // Throws LoadError for fewer than 2 x 2 samples, rows of unequal length or a non-finite height.
    void set_heights(std::vector<std::vector<float>> h);
    float cell_size() const { return cell_size_; }
    // Throws LoadError unless the cell size is a positive finite number.
    void set_cell_size(float s);

    int rows() const { return static_cast<int>(heights_.size()); }
    int columns() const { return heights_.empty() ? 0 : static_cast<int>(heights_[0].size()); }

    ColliderShape shape() const override { return ColliderShape::Terrain; }
    void triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    bool local_bounds(Vec3& lo, Vec3& hi) const override;

private:
    std::vector<std::vector<float>> heights_;
    float cell_size_ = 1.0f;
};

}  // namespace sk
