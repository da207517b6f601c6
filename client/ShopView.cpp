/*
 * Builds the shop's rows afresh from the live scene on each call and keeps no state between calls.
 * A character's position under the catalogue is the key to the rest: it finds the menu button,
 * scales the price and names the ownership preference. The button search also yields the shop
 * component, whose fields are then read by name, so a character without a matching button keeps
 * price 0 and is not on show.
 */
#include "client/ShopView.h"

#include "platform/core/Registry.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sk::client {

namespace {

// The store's keys for the shop (the game's own, read here as the window reads "music").
constexpr std::string_view kChosenPref = "selectedunicorn";
std::string owned_pref(int index) { return "unlock" + std::to_string(index); }

// Looks at direct children only; a match by name or id tail that carries no Text is passed over,
// and no match gives an empty string.
std::string text_of(const GameObject& entry, std::string_view child) {
    for (const GameObject* c : entry.children())
        if (c->name() == child || c->id().ends_with("/" + std::string(child)))
            if (const auto* t = c->get_component<Text>()) return t->text;
    return {};
}

// A pick button: bound to the shop's select(index). The shop controller is the binding's
// target component, read through its described fields (the window does not link game code).
struct Pick {
    const Button* button = nullptr;
    Component* shop = nullptr;
};

Pick pick_for(World& world, int index) {
    for (Button* b : world.components_of_type<Button>())
        for (const Binding& binding : b->on_click) {
            const auto dot = binding.call.find('.');
            // The method is what follows the first dot, so "Shop.select" passes while "a.b.select"
            // leaves "b.select" and is skipped.
            if (dot == std::string::npos || binding.call.substr(dot + 1) != "select" ||
                binding.args.size() != 1 || !binding.args[0].is_number_integer() ||
                binding.args[0].get<int>() != index)
                continue;
            GameObject* target = binding.target.get();
            if (!target) continue;
            // Button and component are returned together or not at all, so a null shop also means
            // a null button.
            for (const auto& c : target->components())
                if (c->type_info() == binding.type) return {b, c.get()};
        }
    return {};
}

long long int_field(Component& c, std::string_view name, long long fallback) {
    const TypeInfo* t = c.type_info();
    const FieldInfo* f = t ? t->field(name) : nullptr;
    if (!f) return fallback;
    const PathValue v = f->read(c);
    return v.kind == PathValue::Kind::Plain && v.plain.is_number_integer()
               ? v.plain.get<long long>()
               : fallback;
}

}  // namespace

std::vector<ShopEntry> shop_entries(World& world) {
    std::vector<ShopEntry> out;
    const GameObject* screen = world.find_by_id("character_screen");
    const GameObject* catalogue = world.find_by_id("shop_catalogue");
    if (!screen || !screen->active_in_hierarchy() || !catalogue) return out;
    const bool prefs = has_prefs(world);
    int index = 0;
    for (const GameObject* c : catalogue->children()) {
        ShopEntry e;
        e.index = index;
        e.name = text_of(*c, "name");
        e.about = text_of(*c, "about");
        const Pick pick = pick_for(world, index);
        e.pick = pick.button;
        if (pick.shop) {
            // The price is linear in position: a step of 500 gives 0, 500, 1000. The -1 fallback
            // below can match no index.
            e.price = int_field(*pick.shop, "price_step", 0) * index;
            e.on_show = int_field(*pick.shop, "selectionindex", -1) == index;
        }
        // The first character is owned whatever the store says, even without one.
        e.owned = index == 0 || (prefs && prefs_of(world).get_int(owned_pref(index)) == 1);
        e.chosen = prefs && prefs_of(world).get_int(kChosenPref) == index;
        out.push_back(std::move(e));
        ++index;
    }
    return out;
}

}  // namespace sk::client
