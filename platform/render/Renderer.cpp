/*
 * Decides which material a renderer draws with: a private copy, once made, hides the shared
 * reference until another material is assigned.
 */
#include "platform/render/Renderer.h"

namespace sk {

const Material* Renderer::material() const {
    if (own_) return own_.get();
    return shared_.get();
}

void Renderer::set_material(Material* m) {
    shared_ = Ref<Material>(m);
    // Needed even for a null `m`, since material() prefers the private copy and would go on
    // returning it.
    own_.reset();
}

Material& Renderer::own_material() {
    if (!own_) {
        own_ = std::make_unique<Material>();
        // With nothing shared, the copy keeps Material's own defaults.
        if (const Material* m = shared_.get()) {
            own_->color = m->color;
            own_->texture = m->texture;
            own_->texture_offset = m->texture_offset;
        }
    }
    return *own_;
}

void Renderer::describe(TypeBuilder<Renderer>& t) {
    t.field("mesh", &Renderer::mesh);
    t.field("size", &Renderer::size);
    t.field("tint", &Renderer::tint);
    t.field("skinned", &Renderer::skinned);
    t.field("visible", &Renderer::visible);
    t.field("clip", &Renderer::clip);
    t.field("hold", &Renderer::hold);
    t.field("material", &Renderer::shared_);
}

}  // namespace sk
