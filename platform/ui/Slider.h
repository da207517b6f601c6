#pragma once
// A slider: a value between min_value and max_value that a player drags. Each change of the value
// runs the operations bound to `on_value_changed`. A binding without "args" hands the new value to
// a one-parameter operation; with "args" it calls the operation with those constants, as a
// button's binding does:
//     {"type": "Slider", "min_value": 0, "max_value": 1, "value": 0.5,
//      "on_value_changed": [{"target": "age", "call": "agetext.ageupdate"}]}
// The window draws it from normalized_value() and moves it with set_value / set_normalized_value.
// ValueBinding, the event binding that passes a value, is shared with Toggle and InputField.
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"
#include "platform/ui/Button.h"

namespace sk {

// One operation bound to a widget event that carries a value of type V (float, bool, string).
template <class V>
struct ValueBinding {
    ObjRef target;
    const TypeInfo* type = nullptr;
    std::string call;  // "Type.Op", as written
    // Runs the operation on the target's component with the event's value.
    std::function<void(Component&, const V&)> run;
};

// Loading is shared by the three value types (Slider.cpp).
Binding load_value_binding(const Json& j, const RefResolver& r, const Json& sample,
                           const OpInfo** pass_value_to);

template <class V>
struct FieldTraits<ValueBinding<V>> {
    static std::string type_name() { return "binding"; }
    static std::string target() { return ""; }
    static void load(const Json& j, ValueBinding<V>& out, const RefResolver& r) {
        const OpInfo* op = nullptr;
        Binding b = load_value_binding(j, r, Json(V{}), &op);
        out.target = b.target;
        out.type = b.type;
        out.call = b.call;
        if (op) {
            out.run = [op](Component& c, const V& v) {
                // The parameter type was checked at load, so the conversion cannot fail here.
                try {
                    op->bind(Json::array({Json(v)}), RefResolver::none())(c);
                } catch (const LoadError&) {
                }
            };
        } else {
            out.run = [fixed = b.run](Component& c, const V&) { fixed(c); };
        }
    }
    static PathValue read(const ValueBinding<V>& b) { return PathValue::of(b.call); }
};

// Runs every binding in order, on a copy (a bound operation may change the widget's bindings).
template <class V>
void fire_bindings(std::vector<ValueBinding<V>> bindings, const V& value) {
    for (const auto& b : bindings) {
        GameObject* obj = b.target.get();
        if (!obj || !b.run) continue;
        for (const auto& c : obj->components())
            if (c->type_info() == b.type) {
                b.run(*c, value);
                break;
            }
    }
}

class Slider : public Component {
public:
    float min_value = 0.0f;
    float max_value = 1.0f;
    // Values are rounded to whole numbers (half to even).
    bool whole_numbers = false;
    // For the window: a slider that is not interactable is drawn but not dragged.
    bool interactable = true;
    std::vector<ValueBinding<float>> on_value_changed;

    float value() const { return value_; }
    // A new value, as a player's drag or the code sets it: clamped into min..max (rounded for
    // whole numbers; a NaN is ignored). The bindings run only when the value changed. Returns
    // whether it changed.
    bool set_value(float v);
    // The same without running the bindings (the scene's initial value).
    void set_value_without_notify(float v);
    // Position of the value between min and max, 0..1 (0 when min equals max).
    float normalized_value() const;
    bool set_normalized_value(float t);
    std::uint64_t changes() const { return changes_; }

    void awake() override;
    static void describe(TypeBuilder<Slider>& t);

private:
    float constrain(float v) const;
    void set_value_op(float v) { set_value(v); }
    // Scene load: kept as written until awake, when every field is set.
    void load_value(float v) { value_ = std::isnan(v) ? 0.0f : v; }

    float value_ = 0.0f;
    std::uint64_t changes_ = 0;
};

}  // namespace sk
