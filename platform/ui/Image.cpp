/*
 * Clamps the fill and registers it with its setter.
 */
#include "platform/ui/Image.h"

#include <cmath>

namespace sk {

void Image::set_fill(float f) {
    // NaN fails both comparisons below, so without this line it would be stored unchanged.
    if (std::isnan(f)) f = 0.0f;
    fill_ = f < 0.0f ? 0.0f : (f > 1.0f ? 1.0f : f);
}

void Image::describe(TypeBuilder<Image>& t) {
    t.property("fill", &Image::fill, &Image::set_fill);
    t.property("color", &Image::color, &Image::set_color);
    t.field("sprite", &Image::sprite);
}

}  // namespace sk
