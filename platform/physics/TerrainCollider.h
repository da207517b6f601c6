#pragma once
// A terrain heightfield: `heights[row][column]`, rows along +Z and columns along +X of the
// object, `cell_size` metres apart, starting at the object's origin (its corner). Each cell is
// split into two triangles along the diagonal from (column, row + 1) to (column + 1, row).
// Static scenery; rays see its upper side. The heights come from the scene's table or from a
// 16-bit greyscale PNG heightmap (a pixel per sample, image row r is heights row r), whose grey
// levels count `heightmap_steps` to the metre up from `heightmap_base`.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/physics/Collider.h"

namespace sk {

class TerrainCollider final : public Collider {
public:
    // Fields: heights or heightmap, heightmap_base (0), heightmap_steps (100), cell_size (1),
    // is_trigger.
    static void describe(TypeBuilder<TerrainCollider>& t);

    // Reads the heightmap: a path under the game's scenes folder (assets/scenes/), or absolute.
    // Throws LoadError for a missing or unreadable file, or one that is not 16-bit greyscale.
    void set_heightmap(std::string path);
    const std::string& heightmap() const { return heightmap_; }
    std::string heightmap_path() const { return heightmap_; }
    float heightmap_base() const { return base_; }
    void set_heightmap_base(float metres);
    int heightmap_steps() const { return steps_; }
    // Throws LoadError unless 1..100000.
    void set_heightmap_steps(int steps);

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
    // The heights from the heightmap's grey levels, base and steps (each may be set first).
    void heights_from_grey();

    std::vector<std::vector<float>> heights_;
    float cell_size_ = 1.0f;
    std::string heightmap_;
    std::vector<std::uint16_t> grey_;
    int grey_width_ = 0, grey_height_ = 0;
    float base_ = 0.0f;
    int steps_ = 100;
};

}  // namespace sk
