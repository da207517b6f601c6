#include "platform/Types.h"

#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace sk {

void register_platform_types(Registry& r) {
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<Animator>("Animator");
}

void install_platform_systems(World& /*world*/) {}

}  // namespace sk
