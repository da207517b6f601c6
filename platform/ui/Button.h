#pragma once
// A button. Its click runs the operations it is bound to in the scene file, by name, with
// constant arguments:
//     {"type": "Button", "on_click": [{"target": "player", "call": "Player.Drink_On"}]}
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

// One bound operation: the component of `type` on `target`, called with converted arguments.
struct Binding {
    ObjRef target;
    const TypeInfo* type = nullptr;
    std::string call;  // "Type.Op", as written
    std::function<void(Component&)> run;
    Json args = Json::array();
};

template <>
struct FieldTraits<Binding> {
    static std::string type_name() { return "binding"; }
    static std::string target() { return ""; }
    static void load(const Json& j, Binding& out, const RefResolver& r);
    static PathValue read(const Binding& b) { return PathValue::of(b.call); }
};

class Button : public Component {
public:
    bool interactable = true;
    std::vector<Binding> on_click;
    // Label drawn on the button by the window.
    std::string label;

    // A click as a player makes it: nothing happens unless the button is interactable and
    // active in the scene. Returns whether it ran.
    bool click();
    std::uint64_t clicks() const { return clicks_; }

    static void describe(TypeBuilder<Button>& t);

private:
    std::uint64_t clicks_ = 0;
};

}  // namespace sk
