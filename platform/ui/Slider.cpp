/*
 * Keeps a slider's value in range and loads the bindings that pass a changed value on.
 * set_normalized_value goes through set_value, which constrains, compares, stores, counts and then
 * fires. awake and set_value_without_notify share the constraint but skip the count and the
 * bindings.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"

namespace sk {

Binding load_value_binding(const Json& j, const RefResolver& r, const Json& sample,
                           const OpInfo** pass_value_to) {
    *pass_value_to = nullptr;
    Binding b;
    const Registry* reg = r.registry();
    if (reg && j.is_object() && !j.contains("args") && j.contains("call") &&
        j["call"].is_string()) {
        const std::string call = j["call"].get<std::string>();
        const auto dot = call.find('.');
        const TypeInfo* info = dot == std::string::npos ? nullptr : reg->find(call.substr(0, dot));
        if (const OpInfo* op = info ? info->op(call.substr(dot + 1), 1) : nullptr) {
            // Binding a sample value checks the target and that the parameter takes this value
            // type.
            Json with_value = j;
            with_value["args"] = Json::array({sample});
            FieldTraits<Binding>::load(with_value, b, r);
            // The sample served only the check; the caller supplies the real value at each run
            // through the returned op.
            b.args = Json::array();
            *pass_value_to = op;
            return b;
        }
    }
    FieldTraits<Binding>::load(j, b, r);
    return b;
}

float Slider::constrain(float v) const {
    // std::clamp requires lo <= hi, so the bounds are sorted in case min_value is the larger.
    const float lo = std::min(min_value, max_value), hi = std::max(min_value, max_value);
    if (whole_numbers) v = std::nearbyint(v);
    return std::clamp(v, lo, hi);
}

bool Slider::set_value(float v) {
    if (std::isnan(v)) return false;
    v = constrain(v);
    if (v == value_) return false;
    // Stored before firing, so a bound operation that reads the slider sees the new value, and one
    // that sets it again stops at the comparison above.
    value_ = v;
    ++changes_;
    fire_bindings(on_value_changed, value_);
    return true;
}

void Slider::set_value_without_notify(float v) {
    if (!std::isnan(v)) value_ = constrain(v);
}

float Slider::normalized_value() const {
    if (max_value == min_value) return 0.0f;
    // The signed span also serves a reversed range: from 10 down to 0, a value of 7.5 gives -2.5 /
    // -10 = 0.25.
    return std::clamp((value_ - min_value) / (max_value - min_value), 0.0f, 1.0f);
}

bool Slider::set_normalized_value(float t) {
    if (std::isnan(t)) return false;
    return set_value(min_value + (max_value - min_value) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::awake() { set_value_without_notify(value_); }

void Slider::describe(TypeBuilder<Slider>& t) {
    t.field("min_value", &Slider::min_value);
    t.field("max_value", &Slider::max_value);
    t.field("whole_numbers", &Slider::whole_numbers);
    t.field("interactable", &Slider::interactable);
    t.property("value", &Slider::value, &Slider::load_value);
    t.field("on_value_changed", &Slider::on_value_changed);
    t.op("set_value", &Slider::set_value_op);
}

}  // namespace sk
