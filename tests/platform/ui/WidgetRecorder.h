/*
 * Turns each event that reaches the component into one string, kept in call order, so a test can
 * compare everything a widget sent with a plain list. add_recorder is handed to TestWorld, which
 * registers the type before a scene names it.
 */
#pragma once
// A test component whose operations note each call, for the widgets' event bindings.
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/FieldTraits.h"
#include "platform/core/Registry.h"

namespace sk::test {

class Recorder : public Component {
public:
    std::vector<std::string> calls;

    void got_float(float v) { calls.push_back("float " + float_json(v).dump()); }
    void got_bool(bool v) { calls.push_back(v ? "bool true" : "bool false"); }
    void got_text(std::string s) { calls.push_back("text " + s); }
    void got_int(int n) { calls.push_back("int " + std::to_string(n)); }
    void ping() { calls.push_back("ping"); }

    // Scenes bind to these names, as in "Recorder.got_int"; a method not listed here cannot be
    // bound.
    static void describe(TypeBuilder<Recorder>& t) {
        t.op("got_float", &Recorder::got_float);
        t.op("got_bool", &Recorder::got_bool);
        t.op("got_text", &Recorder::got_text);
        t.op("got_int", &Recorder::got_int);
        t.op("ping", &Recorder::ping);
    }
};

inline void add_recorder(Registry& r) { r.add<Recorder>("Recorder"); }

}  // namespace sk::test
