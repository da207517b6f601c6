#pragma once
// Base of the collider components, the shapes objects present to physics. A collider belongs to
// the nearest Rigidbody on its object or above it (the non-trigger box, sphere and capsule
// colliders of one body form one compound); a collider with no Rigidbody above is static.
// A trigger never pushes: it reports on_trigger_enter/stay/exit instead. Disabling the
// component, deactivating or destroying its object takes it out of physics; its contacts end
// in the next fixed step (with on_trigger_exit).
//
// Contact hooks go to every started component (enabled or not, so a hook may enable one) of
// the collider's own object and, when the collider belongs to a body on an ancestor, of the
// body's object; objects in scene order, skipping inactive ones.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {

class PhysicsWorld;
class Rigidbody;
namespace physics_detail {
struct ColliderRec;
struct Impl;
}  // namespace physics_detail

enum class ColliderShape { Box, Sphere, Capsule, Mesh, Terrain };

class Collider : public Component {
public:
    bool is_trigger() const { return is_trigger_; }
    void set_is_trigger(bool on);
    // Shape centre in the object's own space (box, sphere, capsule).
    Vec3 centre() const { return centre_; }
    // Throws LoadError for a non-finite centre (scene loading).
    void set_centre(Vec3 c);

    // The Rigidbody this collider belongs to (the nearest on its object or above), or nullptr.
    Rigidbody* attached_rigidbody() const;
    // Tag test on the collider's own object.
    bool compare_tag(std::string_view tag) const;

    virtual ColliderShape shape() const = 0;
    // Appends the world-space triangles of the shape (front faces outward or up; curved
    // shapes approximated). `indices` index into `vertices`.
    virtual void triangles(std::vector<Vec3>& vertices, std::vector<int>& indices) const = 0;
    // Whether a world point lies in the closed solid. Surfaces (mesh, terrain) have no inside.
    virtual bool contains(const Vec3& /*world_point*/) const { return false; }
    // The box the shape fills in the object's own space (before the object's scale); false
    // while the shape has none yet.
    virtual bool local_bounds(Vec3& /*lo*/, Vec3& /*hi*/) const { return false; }
    // Bumped by every change of the shape's parameters.
    std::uint32_t shape_version() const { return shape_version_; }

    // World centre of the shape: the object's pose applied to centre() scaled.
    Vec3 world_centre() const;
    // Absolute lossy scale of the object.
    Vec3 abs_scale() const;

    void awake() override;
    void on_active_changed(bool active) override;
    void on_destroy() override;

protected:
    void shape_changed();
    template <class C>
    static void describe_common(TypeBuilder<C>& t, bool with_centre) {
        t.template property<bool>("is_trigger", &Collider::is_trigger, &Collider::set_is_trigger);
        t.shape_bounds(&Collider::local_bounds);
        if (with_centre)
            t.template property<Vec3>("centre", &Collider::centre, &Collider::set_centre);
    }

private:
    friend class PhysicsWorld;
    friend struct physics_detail::Impl;

    bool is_trigger_ = false;
    Vec3 centre_{0.0f};
    std::uint32_t shape_version_ = 1;
    PhysicsWorld* physics_ = nullptr;
    physics_detail::ColliderRec* rec_ = nullptr;
};

}  // namespace sk
