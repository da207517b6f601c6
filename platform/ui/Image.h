#pragma once
// An on-screen image with a fill amount and a colour. Bars (health, water, cooldown, loading)
// are Images: the fill is clamped into 0..1 on every write and a NaN becomes 0.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Registry.h"

namespace sk {

class Image : public Component {
public:
    float fill() const { return fill_; }
    void set_fill(float f);
    Vec4 color() const { return color_; }
    void set_color(Vec4 c) { color_ = c; }
    // The sprite or texture name the window draws (empty: a plain rectangle).
    std::string sprite;

    static void describe(TypeBuilder<Image>& t);

private:
    float fill_ = 1.0f;
    Vec4 color_{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace sk
