// Registers the level script, the pickups and the reload scene's loader.
#include "game/Types.h"
#include "game/levels/Levels_script.h"
#include "game/levels/PowerUp.h"
#include "game/levels/SceneReloader.h"
#include "game/levels/coin_pickup.h"

namespace sk::game {

void register_level_types(Registry& r) {
    r.add<Levels_script>("Levels_script");
    r.add<coin_pickup>("coin_pickup");
    r.add<PowerUp>("PowerUp");
    r.add<SceneReloader>("SceneReloader");
}

}  // namespace sk::game
