#pragma once
// A surface description that renderers share: a colour, a main texture by name and that
// texture's offset. Materials are scene objects carrying this component (a "materials" group in
// the scene), so fields reference them like any other component. The window only reads them.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {

class Material : public Component {
public:
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    // Name of the main texture ("_MainTex"); empty draws the plain colour.
    std::string texture;
    // Offset of the main texture in texture widths (1 is one whole width).
    Vec2 texture_offset{0.0f, 0.0f};
    // The model variant a "model:" renderer draws with this material ("player_2" for a shop
    // character); "" keeps the renderer's own model and tints it with `color`.
    std::string model;

    static void describe(TypeBuilder<Material>& t) {
        t.field("color", &Material::color);
        t.field("texture", &Material::texture);
        t.field("texture_offset", &Material::texture_offset);
        t.field("model", &Material::model);
    }
};

}  // namespace sk
