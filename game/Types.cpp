/*
 * Binds the component classes of the game to the names under which the engine's registry knows
 * them. One call to register_game_types() fills the registry it is given: the types listed here go
 * in directly, and the five per-folder functions declared in Types.h add theirs to the same
 * registry. Nothing registers itself, so a class that is in neither place stays unknown to the
 * registry.
 */
#include "game/Types.h"

#include "game/creatures/Ai_Enemy.h"
#include "game/creatures/DamageManager.h"
#include "game/creatures/Enemy_random.h"
#include "game/creatures/Partner.h"
#include "game/creatures/Partner_food.h"
#include "game/creatures/Patrol.h"
#include "game/creatures/Wander_Bot.h"
#include "game/creatures/floating_clan.h"
#include "game/creatures/floating_enemy.h"
#include "game/levels/btn.h"
#include "game/levels/check_points.h"
#include "game/levels/men_playcode.h"
#include "game/levels/scoremanager.h"
#include "game/player/Player.h"
#include "game/player/fire_attack_health.h"
#include "game/screens/Menu_Code.h"
#include "game/screens/Play_Screen.h"

namespace sk::game {

void register_game_types(Registry& r) {
    // Set-up order (start_order in each describe): Player 0, Play_Screen 1, Levels_script 2.
    r.add<Player>("Player");
    r.add<Play_Screen>("Play_Screen");
    r.add<DamageManager>("DamageManager");
    r.add<Partner>("Partner");
    r.add<Partner_food>("Partner_food");
    r.add<Ai_Enemy>("Ai_Enemy");
    r.add<floating_enemy>("floating_enemy");
    r.add<Enemy_random>("Enemy_random");
    r.add<Wander_Bot>("Wander_Bot");
    r.add<floating_clan>("floating_clan");
    r.add<Menu_Code>("Menu_Code");
    r.add<scoremanager>("scoremanager");
    r.add<Patrol>("Patrol");
    r.add<check_points>("check_points");
    r.add<men_playcode>("men_playcode");
    r.add<fire_attack_health>("fire_attack_health");
    r.add<btn>("btn");
    // A new type in one of these folders belongs in that folder's function, as Ads_Manager and
    // BannerV2 do in register_ads_types().
    register_ads_types(r);
    register_screen_types(r);
    register_level_types(r);
    register_camera_types(r);
    register_movement_types(r);
}

}  // namespace sk::game
