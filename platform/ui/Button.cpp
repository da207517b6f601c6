/*
 * Turns JSON bindings into callable operations and runs them when a button is clicked. Loading
 * checks the operation and its target first, then binds the arguments, so click() only has to find
 * the matching component and call it. A rejected binding throws LoadError before `out` is changed.
 */
#include "platform/ui/Button.h"

#include "platform/core/GameObject.h"

namespace sk {

void FieldTraits<Binding>::load(const Json& j, Binding& out, const RefResolver& r) {
    if (!j.is_object() || !j.contains("call") || !j["call"].is_string())
        throw LoadError(R"(expected {"target": id, "call": "Type.Op", "args": [...]})");
    // Rejecting unknown keys catches a misspelt "args", which would otherwise load as an empty
    // argument list.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "call" && it.key() != "args")
            throw LoadError("unknown key '" + it.key() + "' in a binding");
    const Registry* reg = r.registry();
    if (!reg) throw LoadError("bindings cannot be used here");
    const std::string call = j["call"].get<std::string>();
    // Splits at the first dot: "Door.Open" gives type "Door" and operation "Open".
    const auto dot = call.find('.');
    if (dot == std::string::npos) throw LoadError("'" + call + "' is not \"Type.Op\"");
    const std::string type = call.substr(0, dot), op = call.substr(dot + 1);
    const TypeInfo* info = reg->find(type);
    if (!info) throw LoadError("unknown component type '" + type + "'");
    const Json args = j.contains("args") ? j["args"] : Json::array();
    if (!args.is_array()) throw LoadError("'args' must be an array");
    // The argument count is part of the lookup, so a known name can still fail here.
    const OpInfo* o = info->op(op, args.size());
    if (!o) {
        throw LoadError(info->has_op_named(op)
                            ? type + "." + op + " takes another number of arguments"
                            : type + " has no operation '" + op + "'");
    }
    if (!j.contains("target") || !j["target"].is_string())
        throw LoadError("a binding needs a \"target\" id");
    const std::string target = j["target"].get<std::string>();
    GameObject* obj = r.object(target);
    // A null object passes if the resolver reports the component; click() skips a binding whose
    // target is null.
    if (obj == nullptr) {
        if (!r.has_component(target, info->type))
            throw LoadError("object '" + target + "' has no " + type);
    } else {
        bool found = false;
        for (const auto& c : obj->components()) found = found || c->type_info() == info;
        if (!found) throw LoadError("object '" + target + "' has no " + type);
    }
    try {
        out.run = o->bind(args, r);
    } catch (const LoadError& e) {
        throw LoadError(call + ": " + e.what());
    }
    out.target = obj;
    out.type = info;
    out.call = call;
    out.args = args;
}

bool Button::click() {
    // A refused click is not counted and returns false.
    if (!interactable || !game_object().active_in_hierarchy()) return false;
    ++clicks_;
    // Copy: a bound operation may load a scene or change this button's bindings.
    const std::vector<Binding> bindings = on_click;
    for (const auto& b : bindings) {
        GameObject* obj = b.target.get();
        // A missing target skips just this binding; the click still counts and returns true.
        if (!obj) continue;
        for (const auto& c : obj->components())
            if (c->type_info() == b.type) {
                // Runs on the first component of the bound type, then stops looking, so a
                // duplicate on the same object is not called.
                b.run(*c);
                break;
            }
    }
    return true;
}

void Button::describe(TypeBuilder<Button>& t) {
    t.field("interactable", &Button::interactable);
    t.field("on_click", &Button::on_click);
    t.field("label", &Button::label);
}

}  // namespace sk
