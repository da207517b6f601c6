#pragma once
// The animation state machine as the game sees it: named bool parameters. What each parameter
// plays is scene data (the window reads the parameters to pose the model).
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Registry.h"

namespace sk {

class Animator : public Component {
public:
    void set_bool(std::string_view name, bool value);
    // An unknown parameter reads false.
    bool get_bool(std::string_view name) const;
    const std::map<std::string, bool, std::less<>>& bools() const { return bools_; }

    // Parameter names declared in the scene (all start false).
    std::vector<std::string> parameters;

    // For bindings and scenarios: SetBool("attack", false).
    void set_bool_op(std::string name, bool value) { set_bool(name, value); }

    void awake() override;
    static void describe(TypeBuilder<Animator>& t);

private:
    std::map<std::string, bool, std::less<>> bools_;
};

}  // namespace sk
