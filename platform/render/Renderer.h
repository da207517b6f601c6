#pragma once
// What the window draws for an object: a shape (a primitive such as "box", "sphere", "capsule",
// "cylinder", "plane", or a model such as "model:hyena": assets/models/hyena.glb, else the
// built-in one), a tint, a material, and optionally the model clip it always plays.
// Assigning a material shares it; `own_material()` gives this renderer a private copy on first
// use (later changes to it, such as a texture offset, touch this renderer only).
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/Registry.h"
#include "platform/render/Material.h"

namespace sk {

class Renderer : public Component {
public:
    std::string mesh = "box";
    // Size of the shape before the object's scale (a unit box by default).
    Vec3 size{1.0f, 1.0f, 1.0f};
    // Multiplied with the material's colour.
    Vec4 tint{1.0f, 1.0f, 1.0f, 1.0f};
    // A skinned renderer is the body of a character: the material a screen assigns lands here.
    bool skinned = false;
    bool visible = true;
    // A glTF model's clip to play always, whatever the object does ("" lets the window choose
    // from the object's state); with `hold` it stops on its last frame (a corpse's "die").
    std::string clip;
    bool hold = false;

    // The material drawn: this renderer's own copy once it has one, else the shared one (or
    // none: the plain tint).
    const Material* material() const;
    Material* shared_material() const { return shared_.get(); }
    // Shares `m` (a null clears it) and drops this renderer's own copy.
    void set_material(Material* m);
    // This renderer's own copy of its material, made from the shared one on first use.
    Material& own_material();

    static void describe(TypeBuilder<Renderer>& t);

private:
    Ref<Material> shared_;
    std::unique_ptr<Material> own_;
};

}  // namespace sk
