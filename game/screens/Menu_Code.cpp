#include "game/screens/Menu_Code.h"

namespace sk {

int Menu_Code::Number = 0;
int Menu_Code::lvl_number = 0;

void Menu_Code::describe(TypeBuilder<Menu_Code>& t) {
    t.static_field("Number", &Menu_Code::Number, 0);
    t.static_field("lvl_number", &Menu_Code::lvl_number, 0);
}

}  // namespace sk
