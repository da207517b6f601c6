/*
 * Turns contacts with coins into stored money. The balance lives in the store, and the text is
 * rewritten from there every frame, so coins paid elsewhere, such as for a level win, show up too.
 */
#include "game/levels/coin_pickup.h"

#include <string>

#include "game/state/Keys.h"
#include "game/state/Tags.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/prefs/Prefs.h"

namespace sk::game {

namespace {
constexpr int kCoinValue = 20;
constexpr float kBarStep = 0.08f;
constexpr double kEffectLifetime = 1.0;
}  // namespace

void coin_pickup::update() {
    if (Text* text = Player_coins.get())
        text->text = std::to_string(prefs_of(world()).get_int(keys::coins));
}

void coin_pickup::on_trigger_enter(Collider& other) {
    if (!other.compare_tag(tags::coin)) return;
    // A missing effect or place skips the effect alone; the coin is still paid and removed.
    if (particle && posi) {
        if (GameObject* effect =
                world().spawn(particle, posi->transform().position(), identity_quat()))
            world().destroy(effect, kEffectLifetime);
    }
    Prefs& prefs = prefs_of(world());
    prefs.set_int(keys::coins, prefs.get_int(keys::coins) + kCoinValue);
    GameObject& coin = other.game_object();
    coin.set_tag(tags::untagged);
    world().destroy(&coin);
    // From an empty bar, twelve coins reach about 0.96 and the thirteenth fills it. The stored
    // balance plays no part in this.
    if (Image* bar = coins_bar.get()) bar->set_fill(bar->fill() + kBarStep);
}

void coin_pickup::describe(TypeBuilder<coin_pickup>& t) {
    t.field("particle", &coin_pickup::particle, Field::Required);
    t.field("posi", &coin_pickup::posi, Field::Required);
    t.field("Player_coins", &coin_pickup::Player_coins, Field::Required);
    t.field("coins_bar", &coin_pickup::coins_bar, Field::Required);
}

}  // namespace sk::game
