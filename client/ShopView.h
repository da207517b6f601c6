#pragma once
// The character shop as the window presents it: for each character on sale, its name and a line
// on how it looks (from the menu scene's `shop_catalogue`, one child per character in the shop's
// order, each with a "name" and an "about" Text), its price, whether the player owns it, whether
// it is the one chosen to play, and the menu button that puts it on show. Read from the World
// (the shop controller's price step and character on show, through the fields it describes;
// the store's owned and chosen flags) and only while the character screen is up. Pure logic, so
// it is tested headless.
#include <string>
#include <vector>

namespace sk {
class World;
class Button;
}  // namespace sk

namespace sk::client {

struct ShopEntry {
    int index = 0;
    std::string name;
    std::string about;
    long long price = 0;
    bool owned = false;
    bool chosen = false;   // the one the player plays with
    bool on_show = false;  // the one standing on the pedestal now
    const Button* pick = nullptr;
};

// Empty when the character screen is not shown or the scene has no shop.
std::vector<ShopEntry> shop_entries(World& world);

}  // namespace sk::client
