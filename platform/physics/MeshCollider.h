#pragma once
// A static triangle mesh: `vertices` in the object's own space and `indices`, three per
// triangle, front faces wound so that cross(b - a, c - a) points out. Rays see front faces
// only, so a ray that starts inside a closed mesh does not hit it. Meant for static scenery;
// under a Rigidbody it moves with its object but never takes part in the body's compound.
#include <vector>

#include "platform/physics/Collider.h"

namespace sk {

class MeshCollider final : public Collider {
public:
    // Fields: vertices (required), indices (required), is_trigger.
    static void describe(TypeBuilder<MeshCollider>& t);

    const std::vector<Vec3>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }
    std::vector<Vec3> vertex_list() const { return vertices_; }
    std::vector<int> index_list() const { return indices_; }
    // Each setter checks what it can with the other list as it stands and throws LoadError for
    // a mesh without vertices or triangles, an index out of range, a count that is not a
    // multiple of three, a non-finite vertex, or only zero-area triangles.
    void set_vertices(std::vector<Vec3> v);
    void set_indices(std::vector<int> i);
    // Both at once (code-built meshes).
    void set_mesh(std::vector<Vec3> v, std::vector<int> i);

    ColliderShape shape() const override { return ColliderShape::Mesh; }
    void triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const override;
    bool local_bounds(Vec3& lo, Vec3& hi) const override;

private:
    std::vector<Vec3> vertices_;
    std::vector<int> indices_;
};

}  // namespace sk
