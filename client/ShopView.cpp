#include "client/ShopView.h"

#include "game/screens/Menu_Code.h"
#include "game/state/Keys.h"
#include "platform/core/World.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace sk::client {

namespace {

std::string text_of(const GameObject& entry, std::string_view child) {
    for (const GameObject* c : entry.children())
        if (c->name() == child || c->id().ends_with("/" + std::string(child)))
            if (const auto* t = c->get_component<Text>()) return t->text;
    return {};
}

// The button bound to Menu_Code.select(index).
const Button* pick_button(World& world, int index) {
    for (Button* b : world.components_of_type<Button>())
        for (const Binding& binding : b->on_click)
            if (binding.call == "Menu_Code.select" && binding.args.size() == 1 &&
                binding.args[0].is_number_integer() && binding.args[0].get<int>() == index)
                return b;
    return nullptr;
}

}  // namespace

std::vector<ShopEntry> shop_entries(World& world) {
    std::vector<ShopEntry> out;
    const Menu_Code* menu = world.find_component<Menu_Code>();
    const GameObject* screen = world.find_by_id("character_screen");
    const GameObject* catalogue = world.find_by_id("shop_catalogue");
    if (!menu || !screen || !screen->active_in_hierarchy() || !catalogue) return out;
    const bool prefs = world.has_prefs();
    int index = 0;
    for (const GameObject* c : catalogue->children()) {
        ShopEntry e;
        e.index = index;
        e.name = text_of(*c, "name");
        e.about = text_of(*c, "about");
        e.price = Menu_Code::price_of(index);
        e.owned = index == 0 || (prefs && world.prefs().get_int(keys::unlock(index)) == 1);
        e.chosen = prefs && world.prefs().get_int(keys::selected_unicorn) == index;
        e.on_show = menu->selectionindex == index;
        e.pick = pick_button(world, index);
        out.push_back(std::move(e));
        ++index;
    }
    return out;
}

}  // namespace sk::client
