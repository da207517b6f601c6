/*
 * Builds a one-line JSON snapshot of the running game from the world, the HUD's boxes and the
 * optional store. page_status fills in the frame facts, passes each box worth reporting to
 * widget() and each stored value to value_of(), then serialises the whole tree once at the end.
 */
#include "client/PageStatus.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/World.h"
#include "platform/input/HoldButton.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace sk::client {

namespace {

const char* kind_name(WidgetKind k) {
    switch (k) {
        case WidgetKind::Image:
            return "image";
        case WidgetKind::Text:
            return "text";
        case WidgetKind::Button:
            return "button";
        case WidgetKind::Slider:
            return "slider";
        case WidgetKind::Toggle:
            return "toggle";
        case WidgetKind::InputField:
            return "input";
        case WidgetKind::Joystick:
            return "joystick";
        case WidgetKind::HoldButton:
            return "hold";
    }
    // Reached only by a value outside the enum; every named kind returns above.
    return "image";
}

// The caller must have checked that the object handle still resolves, since it is dereferenced
// here without a test. The casts below are unchecked too: `kind` must match the real type behind
// `widget`.
nlohmann::json widget(const WidgetBox& w) {
    nlohmann::json j;
    j["id"] = w.object.get()->id();
    j["kind"] = kind_name(w.kind);
    const Vec2 size = w.box.size();
    // Written as x, y, width, height. Position and size are rounded separately, so a box from 10.4
    // to 30.8 gives 10 and 20, and its right edge reads as 30 rather than 31.
    j["box"] = {std::lround(w.box.min.x), std::lround(w.box.min.y), std::lround(size.x),
                std::lround(size.y)};
    switch (w.kind) {
        case WidgetKind::Text:
            j["text"] = static_cast<const Text*>(w.widget)->text;
            break;
        case WidgetKind::Button: {
            const auto* b = static_cast<const Button*>(w.widget);
            j["text"] = b->label;
            j["interactable"] = b->interactable;
            break;
        }
        case WidgetKind::InputField:
            j["text"] = static_cast<const InputField*>(w.widget)->text();
            break;
        case WidgetKind::Slider:
            j["value"] = static_cast<const Slider*>(w.widget)->value();
            break;
        case WidgetKind::Toggle:
            j["on"] = static_cast<const Toggle*>(w.widget)->is_on();
            break;
        // Joysticks and hold buttons carry no state of their own here, just the id, kind and box.
        default:
            break;
    }
    return j;
}

nlohmann::json value_of(const PrefValue& v) {
    switch (v.type) {
        case PrefType::Int:
            return v.i;
        case PrefType::Float:
            // JSON has no NaN or infinity; such a value reads as null.
            return std::isfinite(v.f) ? nlohmann::json(v.f) : nlohmann::json();
        case PrefType::String:
            return v.s;
    }
    // An unknown type becomes JSON null, so its key still shows up in the store.
    return {};
}

}  // namespace

std::string page_status(const World& world, const std::vector<WidgetBox>& boxes, const Prefs* prefs,
                        const PageFacts& facts) {
    nlohmann::json j;
    j["frame"] = facts.frame;
    j["scene"] = world.scene_index();
    j["card"] = facts.card_open;
    j["screen"] = {std::lround(facts.screen.x), std::lround(facts.screen.y)};
    // Made an array explicitly so that a screen with no widgets gives [] and not null; the store's
    // object below is made the same way.
    nlohmann::json widgets = nlohmann::json::array();
    // Boxes whose object is gone are skipped, which is what widget() relies on, and so are those
    // flagged `world`.
    for (const WidgetBox& w : boxes)
        // Images are the backdrops and bars: many, and nothing to wait for or press.
        if (w.kind != WidgetKind::Image && w.object.get() && !w.world) widgets.push_back(widget(w));
    j["widgets"] = std::move(widgets);
    if (prefs) {
        nlohmann::json store = nlohmann::json::object();
        for (const auto& [key, v] : prefs->all()) store[key] = value_of(v);
        j["store"] = {{"commits", prefs->commit_count()},
                      {"failing", prefs->save_failing()},
                      {"values", std::move(store)}};
    }
    // Names typed by a player may hold bytes that are not UTF-8: replaced, never thrown on.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace sk::client
