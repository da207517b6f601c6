/*
 * Keeps a grid of heights and turns it into triangles and bounds. The grid arrives either as a
 * table through set_heights or from a greyscale image, whose raw samples are kept in grey_ so that
 * heights_from_grey can redo the heights when the base or the steps change. Both routes replace
 * heights_ as a whole and then call shape_changed. The triangles are built in world space from the
 * object's transform, while the bounds stay local.
 */
#include "platform/physics/TerrainCollider.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include <stb/stb_image.h>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/detail/Geometry.h"

namespace sk {

void TerrainCollider::describe(TypeBuilder<TerrainCollider>& t) {
    t.property("heights", &TerrainCollider::height_rows, &TerrainCollider::set_heights,
               Field::Required)
        .or_instead("heightmap");
    t.property("heightmap", &TerrainCollider::heightmap_path, &TerrainCollider::set_heightmap);
    t.property("heightmap_base", &TerrainCollider::heightmap_base,
               &TerrainCollider::set_heightmap_base);
    t.property("heightmap_steps", &TerrainCollider::heightmap_steps,
               &TerrainCollider::set_heightmap_steps);
    t.property("cell_size", &TerrainCollider::cell_size, &TerrainCollider::set_cell_size);
    describe_common(t, false);
}

void TerrainCollider::set_heights(std::vector<std::vector<float>> h) {
    // The row count is tested first, so h[0] is not read from an empty table. All checks come
    // before the move, and a rejected table leaves the old heights in place.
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

void TerrainCollider::set_heightmap(std::string path) {
    namespace fs = std::filesystem;
    if (path.empty()) throw LoadError("empty heightmap path");
    // A relative path such as "a/b.png" resolves to scenes/a/b.png under the assets root.
    const fs::path file =
        fs::path(path).is_absolute() ? fs::path(path) : assets_root() / "scenes" / path;
    int w = 0, h = 0, channels = 0;
    // Reads only the image's header, so a wrong format or size is refused before the pixels are
    // decoded.
    if (!stbi_info(file.string().c_str(), &w, &h, &channels))
        throw LoadError("heightmap '" + path + "' (" + file.string() + "): cannot be read: " +
                        (stbi_failure_reason() ? stbi_failure_reason() : "unknown format"));
    // stbi_load_16 would quietly convert 8-bit or coloured images, so they have to be caught here.
    if (channels != 1 || !stbi_is_16_bit(file.string().c_str()))
        throw LoadError("heightmap '" + path + "': expected a 16-bit greyscale PNG, got " +
                        std::to_string(channels) + " channel(s)" +
                        (stbi_is_16_bit(file.string().c_str()) ? "" : " of 8 bits"));
    if (w < 2 || h < 2 || w > 8192 || h > 8192)
        throw LoadError("heightmap '" + path + "': " + std::to_string(w) + " x " +
                        std::to_string(h) + " pixels, expected 2 x 2 to 8192 x 8192");
    stbi_us* pixels = stbi_load_16(file.string().c_str(), &w, &h, &channels, 1);
    if (!pixels)
        throw LoadError("heightmap '" + path + "': cannot be decoded: " +
                        (stbi_failure_reason() ? stbi_failure_reason() : "unknown reason"));
    // The samples are copied row by row into grey_ because stb owns its buffer, which is freed
    // right after.
    grey_.assign(pixels, pixels + static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    stbi_image_free(pixels);
    grey_width_ = w;
    grey_height_ = h;
    heightmap_ = std::move(path);
    // Must come last: it reads grey_ and both dimensions set above.
    heights_from_grey();
}

void TerrainCollider::set_heightmap_base(float metres) {
    if (!std::isfinite(metres) || std::fabs(metres) > 100000.0f)
        throw LoadError("heightmap base must be within 100000 m, got " +
                        physics_detail::show(metres));
    base_ = metres;
    heights_from_grey();
}

void TerrainCollider::set_heightmap_steps(int steps) {
    // The lower limit also keeps heights_from_grey from dividing by zero.
    if (steps < 1 || steps > 100000)
        throw LoadError("heightmap steps must be 1..100000 grey levels a metre, got " +
                        std::to_string(steps));
    steps_ = steps;
    heights_from_grey();
}

void TerrainCollider::heights_from_grey() {
    // Base and steps may be set before the image is read; they are then only stored, and
    // set_heightmap applies them. Heights from a table are likewise left alone while no image was
    // read.
    if (grey_.empty()) return;
    // Whole steps from the base, divided once: a height written as a decimal with that many
    // steps to the metre (0.01 m: "2.37") reads back as the very float the decimal parses to.
    const double base_steps = std::round(static_cast<double>(base_) * steps_);
    std::vector<std::vector<float>> h(static_cast<std::size_t>(grey_height_),
                                      std::vector<float>(static_cast<std::size_t>(grey_width_)));
    // With base -1.5 and 100 steps, base_steps is -150, and grey level 387 becomes (-150 + 387) /
    // 100 = 2.37. A base between steps is rounded: 0.004 counts as 0.
    for (int r = 0; r < grey_height_; ++r)
        for (int c = 0; c < grey_width_; ++c)
            h[r][c] = static_cast<float>(
                (base_steps + grey_[static_cast<std::size_t>(r) * grey_width_ + c]) / steps_);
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
    // An odd number of negative scale axes mirrors the terrain and reverses the winding, so tri
    // swaps two corners to keep the front faces on the same side.
    const bool mirrored = s.x * s.y * s.z < 0.0f;
    const int cols = columns();
    // The lists may already hold other colliders' geometry, so indices start after the vertices
    // present now.
    const int base = static_cast<int>(vertices.size());
    // Row by row, the order that at() relies on: with base 10 and 3 columns, column 1 of row 2 is
    // vertex 10 + 2 * 3 + 1 = 17.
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
            // Going from +Z to +X makes the normal point up. A 2 x 2 terrain starting at vertex 0
            // yields (0, 2, 1) and (1, 2, 3), which share the diagonal 1-2.
            tri(at(c, r), at(c, r + 1), at(c + 1, r));
            tri(at(c + 1, r), at(c, r + 1), at(c + 1, r + 1));
        }
}

bool TerrainCollider::local_bounds(Vec3& lo, Vec3& hi) const {
    // Without samples there is no box; lo and hi are left untouched.
    if (heights_.empty() || heights_[0].empty()) return false;
    float low = heights_[0][0], high = low;
    for (const auto& row : heights_)
        for (float h : row) {
            low = std::min(low, h);
            high = std::max(high, h);
        }
    lo = Vec3(0.0f, low, 0.0f);
    // Samples sit on cell corners, so 3 columns at cell size 2 span (3 - 1) * 2 = 4 along X.
    hi = Vec3(static_cast<float>(columns() - 1) * cell_size_, high,
              static_cast<float>(rows() - 1) * cell_size_);
    return true;
}

}  // namespace sk
