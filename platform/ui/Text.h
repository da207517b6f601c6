/*
 * Holds a string, a colour and a size as plain data and exposes all three to the registry as
 * fields.
 */
#pragma once
// A line of on-screen text.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

class Text : public Component {
public:
    std::string text;
    Vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
    float size = 24.0f;

    static void describe(TypeBuilder<Text>& t) {
        t.field("text", &Text::text);
        t.field("color", &Text::color);
        t.field("size", &Text::size);
    }
};

}  // namespace sk
