/*
 * Checks and stores a triangle mesh and hands out its triangles in world space. Each list is
 * checked on its own first, then against the other one, so stored lists that are both filled fit
 * together. Vertices and indices can be set one after the other in either order, or together
 * through set_mesh; all three paths store only after the checks pass and end in shape_changed.
 */
#include "platform/physics/MeshCollider.h"

#include "platform/core/GameObject.h"
#include "platform/physics/detail/Geometry.h"

namespace sk {

namespace {

void check_vertices(const std::vector<Vec3>& v) {
    if (v.empty()) throw LoadError("a mesh needs vertices");
    for (std::size_t k = 0; k < v.size(); ++k)
        if (!physics_detail::finite(v[k]))
            throw LoadError("vertex " + std::to_string(k) +
                            " is not finite: " + physics_detail::show(v[k]));
}

void check_indices(const std::vector<int>& i) {
    if (i.empty()) throw LoadError("a mesh needs at least one triangle");
    if (i.size() % 3 != 0)
        throw LoadError("indices come in threes, one per triangle corner; got " +
                        std::to_string(i.size()));
    for (std::size_t k = 0; k < i.size(); ++k)
        if (i[k] < 0)
            throw LoadError("index " + std::to_string(k) + " is negative (" + std::to_string(i[k]) +
                            ")");
}

// The lists against each other: indices in range, and some triangle with an area.
void check_mesh(const std::vector<Vec3>& v, const std::vector<int>& i) {
    // Relies on check_indices having run on the list: a negative index would turn into a huge
    // unsigned number in this comparison and be reported as out of range.
    for (std::size_t k = 0; k < i.size(); ++k)
        if (static_cast<std::size_t>(i[k]) >= v.size())
            throw LoadError("index " + std::to_string(k) + " (" + std::to_string(i[k]) +
                            ") is out of range for " + std::to_string(v.size()) + " vertices");
    for (std::size_t k = 0; k + 2 < i.size(); k += 3) {
        // The cross product's length is twice the triangle's area, so one non-zero result is
        // enough to accept the mesh. Flat triangles next to it are kept.
        const Vec3 n = glm::cross(v[i[k + 1]] - v[i[k]], v[i[k + 2]] - v[i[k]]);
        if (glm::dot(n, n) > 0.0f) return;
    }
    throw LoadError("every triangle of the mesh has zero area");
}

}  // namespace

void MeshCollider::describe(TypeBuilder<MeshCollider>& t) {
    t.property("vertices", &MeshCollider::vertex_list, &MeshCollider::set_vertices,
               Field::Required);
    t.property("indices", &MeshCollider::index_list, &MeshCollider::set_indices, Field::Required);
    describe_common(t, false);
}

// While the other list is empty the cross-check waits for that list's setter. Once both are
// filled, a new list must fit the old other one, so replacing a mesh by one with other indices may
// need set_mesh.
void MeshCollider::set_vertices(std::vector<Vec3> v) {
    check_vertices(v);
    if (!indices_.empty()) check_mesh(v, indices_);
    vertices_ = std::move(v);
    shape_changed();
}

void MeshCollider::set_indices(std::vector<int> i) {
    check_indices(i);
    if (!vertices_.empty()) check_mesh(vertices_, i);
    indices_ = std::move(i);
    shape_changed();
}

void MeshCollider::set_mesh(std::vector<Vec3> v, std::vector<int> i) {
    check_vertices(v);
    check_indices(i);
    check_mesh(v, i);
    vertices_ = std::move(v);
    indices_ = std::move(i);
    shape_changed();
}

void MeshCollider::triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const {
    const Transform& t = transform();
    const Vec3 s = t.lossy_scale();
    // An odd number of negative scales mirrors the mesh and turns its winding round. Swapping two
    // corners restores it: at scale (-1, 1, 1) triangle 0, 1, 2 is written as 0, 2, 1.
    const bool mirrored = s.x * s.y * s.z < 0.0f;
    const int base = static_cast<int>(vertices.size());
    for (const Vec3& v : vertices_) vertices.push_back(t.transform_point(v));
    for (std::size_t k = 0; k + 2 < indices_.size(); k += 3) {
        indices.push_back(base + indices_[k]);
        indices.push_back(base + indices_[mirrored ? k + 2 : k + 1]);
        indices.push_back(base + indices_[mirrored ? k + 1 : k + 2]);
    }
}

bool MeshCollider::local_bounds(Vec3& lo, Vec3& hi) const {
    // Without vertices there is no first point to start the box from, so the caller is told there
    // are no bounds yet.
    if (vertices_.empty()) return false;
    lo = hi = vertices_.front();
    for (const Vec3& v : vertices_) {
        lo = glm::min(lo, v);
        hi = glm::max(hi, v);
    }
    return true;
}

}  // namespace sk
