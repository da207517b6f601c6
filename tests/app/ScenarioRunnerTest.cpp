// The scenario runner in-process: the result document, state paths through references, writes,
// every class of bad scenario, failed runs, preference typing, traces and early stops.
#include <gtest/gtest.h>

#include <sstream>

#include "app/AppRegistry.h"
#include "app/Scenario.h"
#include "app/ScenarioRunner.h"
#include "support/TestWorld.h"
#include "tests/app/AppTestSupport.h"

namespace sk {
namespace {

using OJson = nlohmann::ordered_json;

// What one run leaves behind. The tests below meet three statuses: 0 for a finished run, 1 for a
// step that failed while running, 2 for bad input. The initial -1 is overwritten on both return
// paths of run_text, and `out` stays a null JSON value when the scenario is rejected at loading.
struct Outcome {
    int status = -1;
    OJson out;
    std::string err;
};

// Runs a scenario given as text, as if it were the file tests/fixtures/app/case.json.
Outcome run_text(const std::string& text, const RunOptions& options = {}) {
    // Built on the first call and shared by the runs that follow. Sharing it must not carry game
    // state from one run to the next: a static changed in one run has to read its starting value
    // in the next.
    static const auto registry = test::probe_registry();
    Outcome o;
    Scenario s;
    try {
        // "case.json" is the name that error messages start with, and the fixture directory "app"
        // goes in beside it, so scenarios here can name scenes such as "probes.json" without a
        // path. Just ScenarioError is caught; another exception, such as one from malformed JSON
        // text, reaches the test.
        s = load_scenario(Json::parse(text), "case.json", test::fixture("app"), *registry);
    } catch (const ScenarioError& e) {
        // Loading reports a rejection by throwing, so the helper supplies the 2 itself. A 2 can
        // also come back in r.status, when a scene load fails during the run.
        o.status = 2;
        o.err = e.what();
        return o;
    }
    std::ostringstream err;
    RunResult r = run_scenario(s, registry, options, err);
    o.status = r.status;
    o.out = std::move(r.output);
    // Read after the run has ended, so it holds warnings as well as errors: a run with status 0
    // may still have text here, and tests that expect silence have to check it.
    o.err = err.str();
    return o;
}

// Uses the file entry point and the full registry, unlike run_text. Number formatting is checked
// on the raw text first, then the text is parsed for the structure and the values.
TEST(ScenarioRunner, ExampleShapeOnAWidgetScene) {
    std::ostringstream out, err;
    ASSERT_EQ(
        run_scenario_file(test::fixture("app/hud_scenario.json"), make_registry(), {}, out, err), 0)
        << err.str();
    EXPECT_EQ(err.str(), "");
    // The raw text is kept because parsing would hide what is checked next: once parsed, 130 and
    // 130.0 compare equal and the printed digits are gone. The time is 64 / 60 = 1.0666667.
    const std::string text = out.str();
    // Shortest single-precision forms: 64 frames of 1/60 s, and a float pref written as 130.0.
    EXPECT_NE(text.find("\"time\": 1.0666667,"), std::string::npos) << text;
    EXPECT_NE(text.find("\"health\": {\"type\": \"float\", \"value\": 130.0}"), std::string::npos)
        << text;
    const OJson j = OJson::parse(text);
    std::vector<std::string> keys;
    // An ordered_json iterates in the order of the text, so this list shows the order in which the
    // keys were written. Comparing the whole list also proves that no further key is there, such
    // as "ads" for a scene that uses none.
    for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"scene", "frame", "time", "time_scale", "prefs",
                                              "statics", "counters", "records", "get"}));
    EXPECT_EQ(j["scene"], "hud.json");
    EXPECT_EQ(j["frame"], 64);
    EXPECT_EQ(j["time_scale"], 1.0);
    // A list of pairs that start with a string becomes a JSON object. Ordered objects compare
    // member by member in sequence, so "type" has to come before "value" here.
    EXPECT_EQ(j["prefs"]["coins"], (OJson{{"type", "int"}, {"value", 120}}));
    EXPECT_EQ(j["prefs"]["playerName"], (OJson{{"type", "string"}, {"value", "Ada"}}));
    EXPECT_TRUE(j["statics"].is_object());
    // The whole object is compared, so an extra counter would fail the test too. The ad counters
    // must therefore stay out of a scene without ads.
    EXPECT_EQ(j["counters"],
              (OJson{{"vibrations", 0}, {"pending_calls", 0}, {"log_lines", 0}, {"objects", 8}}));
    EXPECT_EQ(j["records"]["after-click"]["healthbar:Image.fill"], 0.5);
    EXPECT_EQ(j["records"]["after-click"]["prefs.music"], 0.5);
    EXPECT_EQ(j["get"]["prefs.absent"], nullptr);
    EXPECT_EQ(j["get"]["inner:Image.fill"], 0.25);  // an inactive object reads like any other
    EXPECT_EQ(j["get"]["label:Text.size"], 18.5);
    EXPECT_EQ(j["get"]["Text.text"], "hello");
}

// Reads one list of paths twice in a single run, through a "record" step while "doomed" exists and
// through the final "get" after it has gone. A path that leads through an empty or lost reference
// must read null without failing the run.
TEST(ScenarioRunner, PathsFollowReferencesAndReadNullWhenEmptyOrGone) {
    struct Case {
        const char* path;
        OJson before, after;  // before and after "doomed" is destroyed
    };
    // In "bars.1.color.3" the first number picks the second bar and the last one picks the fourth
    // colour component, 0.25. A target that is there but inactive reads false, not null, as the
    // "kid" rows show. "Probe.count" names no object and is resolved again at each read, so it
    // moves from doomed's 0 to boss's 4.
    const std::vector<Case> cases = {
        {"boss:Probe.bar.fill", 0.1, 0.1},
        {"boss:Probe.bars.1.fill", 0.2, 0.2},
        {"boss:Probe.bars.1.color.3", 0.25, 0.25},
        {"boss:Probe.bars.2.fill", nullptr, nullptr},
        {"boss:Probe.bar", "Image@bars/a", "Image@bars/a"},
        {"boss:Probe.target", "doomed", nullptr},
        {"boss:Probe.target.tag", "Enemy", nullptr},
        {"boss:Probe.target.name", "doomed", nullptr},
        {"boss:Probe.target.position", OJson::array({1.0, 2.0, 3.0}), nullptr},
        {"boss:Probe.target.active", true, nullptr},
        {"boss:Probe.target:Probe.count", 0, nullptr},
        {"boss:Probe.target:Image.fill", nullptr, nullptr},
        {"doomed:Probe.speed", 1.5, nullptr},
        {"Probe.count", 0, 4},  // the first Probe in scene order: doomed, then boss
        {"loner:Probe.target.tag", nullptr, nullptr},
        {"kid:Probe.target.active", false, false},
        {"kid:Probe.target.active_in_scene", false, false},
        {"kid:Probe.count", 0, 0},
        {"Probe.Total", 7, 7},
    };
    OJson paths = OJson::array();
    for (const auto& c : cases) paths.push_back(c.path);
    // The frame after Vanish runs before the final "get", so those reads see the scene with the
    // object gone. The doubled braces matter: {{"frames", 1}} makes an object with one key, while
    // {"frames", 1} would make a two-element array, which is no valid step.
    const OJson scenario = {{"scene", "probes.json"},
                            {"steps",
                             {{{"frames", 1}},
                              {{"record", "before"}, {"get", paths}},
                              {{"call", "doomed:Probe.Vanish"}},
                              {{"frames", 1}}}},
                            {"get", paths}};
    const Outcome o = run_text(scenario.dump());
    ASSERT_EQ(o.status, 0) << o.err;
    for (const auto& c : cases) {
        // Results are keyed by the path text exactly as the scenario spelled it, so the same
        // string from the table finds the value in both places.
        EXPECT_EQ(o.out["records"]["before"][c.path], c.before) << c.path;
        EXPECT_EQ(o.out["get"][c.path], c.after) << c.path;
    }
}

// Sends a value through each way of writing that a step has, then reads the effects back at the
// end of the same run. The sums in the checks show the starting value and the change separately.
TEST(ScenarioRunner, StepsWriteFieldsThroughReferencesPrefsStaticsAndClicks) {
    // The order of the steps counts. The target is pointed at "loner" first, so the tag written
    // next goes through the new reference. Steps run from top to bottom, and "seconds" is the one
    // that advances frames here.
    const Outcome o = run_text(R"({
      "scene": "probes.json", "fps": 30,
      "prefs": {"probe_bonus": 3},
      "steps": [
        {"set": "boss:Probe.bar.fill", "value": 2.0},
        {"set": "boss:Probe.target", "value": "loner"},
        {"set": "boss:Probe.target.tag", "value": "Friend"},
        {"set": "Probe.Total", "value": 9},
        {"call": "Probe.Add", "args": [5]},
        {"seconds": 0.5},
        {"click": "press"},
        {"set": "bars/b:Image.color", "value": [0, 0, 1]}
      ],
      "get": ["bars/a:Image.fill", "boss:Probe.target", "loner:Probe.count", "doomed:Probe.count",
              "boss:Probe.count", "bars/b:Image.color"]})");
    ASSERT_EQ(o.status, 0) << o.err;
    // 0.5 s at 30 frames per second is 15 frames. The set, call and click steps add none, also
    // those that come after the wait.
    EXPECT_EQ(o.out["frame"], 15);
    EXPECT_EQ(o.out["statics"]["Probe.Total"], 9);
    const OJson& g = o.out["get"];
    EXPECT_EQ(g["bars/a:Image.fill"], 1.0);  // a bar clamps its fill on every write
    // An object reference is written as an object's id and reads back as that id.
    EXPECT_EQ(g["boss:Probe.target"], "loner");
    EXPECT_EQ(g["loner:Probe.count"],
              3 + 10);  // prefs were there before creation; the click added 10
    // Probe.Add names no object, so it goes to the first Probe in scene order, which is doomed:
    // the bonus of 3 plus the argument 5 gives 8. boss has just its own 4 plus the bonus, 7, which
    // shows that the call reached one object.
    EXPECT_EQ(g["doomed:Probe.count"], 3 + 5);
    EXPECT_EQ(g["boss:Probe.count"], 4 + 3);
    // Three components were written and four come back: the alpha left out is filled in as 1.
    EXPECT_EQ(g["bars/b:Image.color"], OJson::array({0.0, 0.0, 1.0, 1.0}));
    const Outcome again =
        run_text(R"({"scene": "probes.json", "steps": [{"frames": 1}], "get": ["Probe.Total"]})");
    EXPECT_EQ(again.out["get"]["Probe.Total"], 7);  // every run is a fresh app
}

// Each row is a scenario with one mistake, the JSON pointer that must be blamed for it, and a
// piece of the expected message. Rows check the place strictly and the wording loosely, so a
// message can be reworded as long as its key phrase stays.
TEST(ScenarioRunner, BadScenariosAreRejectedBeforeTheFirstFrame) {
    struct Case {
        const char* scenario;
        const char* pointer;
        const char* reason;
    };
    // Pointers follow the JSON Pointer rules, where a slash inside a key is written ~1, so the key
    // "a/b" is reported as a~1b. An array index counts from 0, so the second "record" with the
    // same label is blamed at /steps/1. The pref 3000000000 fails because a signed 32-bit int ends
    // at 2147483647.
    const std::vector<Case> cases = {
        {R"([1])", "/", "JSON object"},
        {R"({"bogus": 1})", "/bogus", "unknown key"},
        {R"({"scene": 9})", "/scene", "build index 9"},
        {R"({"scene": "nope.json"})", "/scene", "no scene file"},
        {R"({"scene": true})", "/scene", "build index or a scene file path"},
        {R"({"fps": "fast"})", "/fps", "frames per second"},
        {R"({"fps": 0})", "/fps", "above 0"},
        {R"({"seed": -1})", "/seed", "whole number"},
        {R"({"prefs": {"x": true}})", "/prefs/x", "int, a float or a string"},
        {R"({"prefs": {"a/b": [1]}})", "/prefs/a~1b", "int, a float or a string"},
        {R"({"prefs": {"big": 3000000000}})", "/prefs/big", "32 bits"},
        {R"({"steps": {}})", "/steps", "array"},
        {R"({"steps": [3]})", "/steps/0", "JSON object"},
        {R"({"steps": [{"jump": 1}]})", "/steps/0", "needs one of"},
        {R"({"steps": [{"frames": 1, "call": "Probe.Bump"}]})", "/steps/0/call", "does one thing"},
        {R"({"steps": [{"frames": 1.5}]})", "/steps/0/frames", "whole number"},
        {R"({"steps": [{"frames": -2}]})", "/steps/0/frames", "got -2"},
        {R"({"steps": [{"seconds": -1}]})", "/steps/0/seconds", "seconds"},
        {R"({"steps": [{"call": "Probe.Bump", "arg": []}]})", "/steps/0/arg", "unknown key"},
        {R"({"steps": [{"call": "Bump"}]})", "/steps/0/call", "Type.Op"},
        {R"({"steps": [{"call": "Nope.Bump"}]})", "/steps/0/call", "unknown type 'Nope'"},
        {R"({"steps": [{"call": "Probe.Fly"}]})", "/steps/0/call", "no operation 'Fly'"},
        {R"({"steps": [{"call": "Probe.Add"}]})", "/steps/0/call", "takes 1 argument(s), not 0"},
        {R"({"steps": [{"call": "Probe.Add", "args": 5}]})", "/steps/0/args", "array"},
        {R"({"steps": [{"call": "Probe.Add", "args": ["x"]}]})", "/steps/0/args",
         "argument 1: expected an int"},
        {R"({"steps": [{"call": "Probe.Point", "args": ["ghost"]}]})", "/steps/0/args", "'ghost'"},
        {R"({"steps": [{"call": "ghost:Probe.Bump"}]})", "/steps/0/call",
         "no object with id 'ghost'"},
        {R"({"steps": [{"call": "bars/a:Probe.Bump"}]})", "/steps/0/call", "has no Probe"},
        {R"({"steps": [{"click": "boss"}]})", "/steps/0/click", "has no Button"},
        {R"({"steps": [{"click": "ghost"}]})", "/steps/0/click", "no object with id 'ghost'"},
        {R"({"steps": [{"set": "Probe.nope", "value": 1}]})", "/steps/0/set", "no field 'nope'"},
        {R"({"steps": [{"set": "prefs.x"}]})", "/steps/0", "needs a \"value\""},
        {R"({"steps": [{"set": "Probe.count", "value": "x"}]})", "/steps/0/value",
         "expected an int"},
        {R"({"steps": [{"set": "Probe.target", "value": "ghost"}]})", "/steps/0/value", "'ghost'"},
        {R"({"steps": [{"set": "Probe.bar", "value": "doomed"}]})", "/steps/0/value",
         "has no Image"},
        {R"({"steps": [{"set": "Probe.Total", "value": 1.5}]})", "/steps/0/value",
         "expected an int"},
        {R"({"steps": [{"set": "Probe.bars.0", "value": 1}]})", "/steps/0/value", "whole field"},
        {R"({"steps": [{"set": "Probe.target.active_in_scene", "value": true}]})", "/steps/0/value",
         ".active"},
        {R"({"steps": [{"set": "prefs.x", "value": null}]})", "/steps/0/value",
         "int, a float or a string"},
        {R"({"steps": [{"record": "", "get": []}]})", "/steps/0/record", "label"},
        {R"({"steps": [{"record": "r", "get": []}, {"record": "r", "get": []}]})",
         "/steps/1/record", "twice"},
        {R"({"steps": [{"record": "r"}]})", "/steps/0", "\"get\""},
        {R"({"steps": [{"record": "r", "get": ["Probe.target.colour"]}]})", "/steps/0/get/0",
         ":Type.field"},
        {R"({"get": "Probe.count"})", "/get", "array"},
        {R"({"get": [7]})", "/get/0", "path string"},
        {R"({"get": ["Probe"]})", "/get/0", "alone"},
        {R"({"get": ["prefs."]})", "/get/0", "key"},
        {R"({"get": ["Probe..count"]})", "/get/0", "empty segment"},
        {R"({"get": ["Nope.count"]})", "/get/0", "unknown type 'Nope'"},
        {R"({"get": ["Probe.speed.0"]})", "/get/0", "float has no parts"},
        {R"({"get": ["Probe.bars.first"]})", "/get/0", "indexed with a number"},
        {R"({"get": ["bars/b:Image.color.alpha"]})", "/get/0", "colour is indexed with a number"},
        {R"({"get": ["Probe.target:Nope.x"]})", "/get/0", "unknown type 'Nope'"},
        {R"({"get": ["ghost:Probe.count"]})", "/get/0", "no object with id 'ghost'"},
        {R"({"get": ["bars:Probe.count"]})", "/get/0", "has no Probe"},
    };
    for (const auto& c : cases) {
        Json doc = Json::parse(c.scenario);
        // Rows leave out the scene unless it is the subject of the row. {"fps": 0} becomes a
        // scenario on probes.json with a bad fps, {"scene": true} keeps its own value, and [1]
        // stays an array because it is meant to fail as a non-object.
        if (doc.is_object() && !doc.contains("scene")) doc["scene"] = "probes.json";
        const Outcome o = run_text(doc.dump());
        EXPECT_EQ(o.status, 2) << c.scenario;
        // The closing ": " pins the end of the pointer. Without it, an error at /steps/0/call
        // would also satisfy a row that expects /steps/0.
        const std::string prefix = std::string("case.json:") + c.pointer + ": ";
        // rfind with position 0 can match just at the start of the string, so a result of 0 means
        // that the message begins with the prefix.
        EXPECT_EQ(o.err.rfind(prefix, 0), 0u) << c.scenario << "\n  got: " << o.err;
        EXPECT_NE(o.err.find(c.reason), std::string::npos) << c.scenario << "\n  got: " << o.err;
        // The message has to fit on one line, with no line break at its end either: the exception
        // text carries none.
        EXPECT_EQ(o.err.find('\n'), std::string::npos) << o.err;
    }
}

// The scenario itself is well formed and its scene file exists, but a component inside that scene
// has text where a number belongs. The message must start with the scene's path and a pointer into
// the scene, not with case.json.
TEST(ScenarioRunner, ABadSceneIsReportedInItsOwnFile) {
    test::TempDir dir;
    const auto scene = dir.write(
        "bad.json",
        R"({"objects": [{"id": "x", "components": [{"type": "Image", "fill": "full"}]}]})");
    const Outcome o = run_text(Json{{"scene", scene.string()}}.dump());
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err.rfind(scene.string() + ":/objects/0/components/0/fill: ", 0), 0u) << o.err;
}

// These steps pass the checks at loading, because the ids they name are in the scene file, and
// fail when their turn comes. That is why the status is 1 and not 2. Reading through a lost
// reference gives null, but writing or calling through it ends the run.
TEST(ScenarioRunner, ACallOrSetOnATargetThatWentFailsTheRun) {
    struct Case {
        const char* step;
        const char* pointer;
    };
    const std::vector<Case> cases = {
        {R"({"call": "doomed:Probe.Bump"})", "/steps/4/call"},
        {R"({"call": "boss:Probe.Point", "args": ["doomed"]})", "/steps/4/args"},
        {R"({"click": "press"})", "/steps/4/click"},
        {R"({"set": "doomed:Probe.count", "value": 1})", "/steps/4/set"},
        {R"({"set": "boss:Probe.target.tag", "value": "x"})", "/steps/4/set"},
        {R"({"set": "boss:Probe.target:Probe.count", "value": 1})", "/steps/4/set"},
        {R"({"set": "boss:Probe.target", "value": "doomed"})", "/steps/4/value"},
        {R"({"set": "loner:Probe.target.tag", "value": "x"})", "/steps/4/set"},  // never set
    };
    for (const auto& c : cases) {
        // The four steps written here take the indices 0 to 3, so the step from the table is index
        // 4 and its errors point to /steps/4. Adding a step to this prefix means changing the
        // pointers in the table as well.
        const std::string text = std::string(R"({"scene": "probes.json", "steps": [{"frames": 1},
            {"call": "doomed:Probe.Vanish"}, {"call": "press:Probe.Vanish"}, {"frames": 1}, )") +
                                 c.step + "]}";
        const Outcome o = run_text(text);
        EXPECT_EQ(o.status, 1) << c.step << "\n  " << o.err;
        EXPECT_EQ(o.err.rfind(std::string("case.json:") + c.pointer + ": ", 0), 0u)
            << c.step << "\n  got: " << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        // A failed run hands back no partial result, even though several steps and frames had
        // already run.
        EXPECT_TRUE(o.out.is_null());
    }
}

TEST(ScenarioRunner, PrefsKeepTheirJsonTypeAndWarnWhenASetChangesIt) {
    const Outcome o = run_text(R"({"scene": "probes.json",
      "prefs": {"i": 130, "f": 130.0, "e": 1e2, "s": "130"},
      "steps": [{"set": "prefs.i", "value": 95.5}, {"set": "prefs.f", "value": 2.5},
                {"set": "prefs.n", "value": 1}, {"set": "prefs.s", "value": "x"}],
      "get": ["prefs.i", "prefs.f", "prefs.e", "prefs.n"]})");
    ASSERT_EQ(o.status, 0) << o.err;
    // Compared in full, so this also proves the silent cases: a float replaced by a float, a
    // string by a string, and a new pref that had no earlier type.
    EXPECT_EQ(o.err, "case.json:/steps/0/set: warning: prefs.i was stored as int, now float\n");
    EXPECT_EQ(o.out["prefs"]["i"], (OJson{{"type", "float"}, {"value", 95.5}}));
    EXPECT_EQ(o.out["prefs"]["e"], (OJson{{"type", "float"}, {"value", 100.0}}));
    EXPECT_EQ(o.out["prefs"]["n"], (OJson{{"type", "int"}, {"value", 1}}));
    EXPECT_EQ(o.out["prefs"]["s"], (OJson{{"type", "string"}, {"value", "x"}}));
    // The kind of number is asked for directly because a comparison would not show it: in parsed
    // JSON the integer 1 equals 1.0.
    EXPECT_TRUE(o.out["get"]["prefs.n"].is_number_integer());
    EXPECT_TRUE(o.out["get"]["prefs.e"].is_number_float());
}

// Each trace line starts with the number of frames completed when it was logged. The awake lines
// come before the first frame and carry 0, "hello" follows two frames, and "bye" follows a third.
TEST(ScenarioRunner, TraceHasEveryLogLineWithItsFrame) {
    test::TempDir dir;
    const Outcome o = run_text(R"({"scene": "probes.json", "steps": [
        {"frames": 2}, {"call": "boss:Probe.Say", "args": ["hello"]}, {"frames": 1},
        {"call": "Probe.Say", "args": ["bye"]}]})",
                               RunOptions{std::nullopt, dir / "trace.txt"});
    ASSERT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(test::read_file(dir / "trace.txt"),
              "0 awake doomed\n0 awake boss\n0 awake loner\n0 awake off/kid\n0 awake press\n2 "
              "hello\n3 bye\n");
    // Five awake lines and two from the Say calls make 7, so the counter agrees with the lines in
    // the trace file.
    EXPECT_EQ(o.out["counters"]["log_lines"], 7);
}

// Covers two early ends. A quit is a normal finish with status 0 and a result document, while a
// scene that cannot be loaded counts as bad input with status 2, not as a failed step with status
// 1.
TEST(ScenarioRunner, QuitEndsTheStepsAndAFailedSceneLoadIsBadInput) {
    const Outcome quit = run_text(R"({"scene": "probes.json", "steps": [
        {"frames": 1}, {"call": "Probe.Quit"}, {"frames": 5}, {"call": "Probe.Bump"}], "get": ["Probe.count"]})");
    ASSERT_EQ(quit.status, 0) << quit.err;
    // Had the steps gone on, the frame would be 6 and Bump would have run. The final "get" is
    // still answered after a quit.
    EXPECT_EQ(quit.out["frame"], 1);
    EXPECT_EQ(quit.out["get"]["Probe.count"], 0);
    EXPECT_NE(quit.err.find("the game quit at frame 1"), std::string::npos) << quit.err;

    const Outcome load =
        run_text(R"({"scene": "probes.json", "steps": [{"call": "Probe.Load", "args": [7]},
        {"frames": 3}]})");
    EXPECT_EQ(load.status, 2);
    EXPECT_NE(load.err.find("build index 7"), std::string::npos) << load.err;
}

// The first half runs a scene with ads and expects the extra counters and an "ads" section. The
// second half checks that a mistake in a scene's ad settings is reported at its place in the scene
// file.
TEST(ScenarioRunner, AdNetworksJoinTheCountersOnceAScenesAdsUseThem) {
    std::ostringstream out, err;
    ASSERT_EQ(run_scenario_file(test::fixture("game/ads/reward_scenario.json"), make_registry(), {},
                                out, err),
              0)
        << err.str();
    const OJson j = OJson::parse(out.str());
    // No coins pref exists yet when this record is taken, which reads as null and not as 0. The 50
    // is there by the end of the run.
    EXPECT_EQ(j["records"]["showing"]["prefs.coins"], nullptr);
    EXPECT_EQ(j["get"]["prefs.coins"], 50);
    EXPECT_EQ(j["counters"]["vibrations"], 0);
    EXPECT_EQ(j["counters"]["ads_shown"], 1);
    EXPECT_EQ(j["counters"]["rewards_paid"], 1);
    EXPECT_EQ(j["counters"]["banners_on_screen"], 1);
    EXPECT_EQ(j["ads"]["shown"], nullptr);
    EXPECT_EQ(j["ads"]["shown_by_kind"]["rewarded"], 1);
    ASSERT_EQ(j["ads"]["banners"].size(), 1u);
    EXPECT_EQ(j["ads"]["banners"][0]["position"], "top");

    test::TempDir dir;
    const auto scene =
        dir.write("ads.json", R"({"settings": {"ads": {"load_delay": "soon"}}, "objects": []})");
    const Outcome bad = run_text(Json{{"scene", scene.string()}}.dump());
    EXPECT_EQ(bad.status, 2);
    // The expected text stops after "got ", which leaves the description of the wrong value free.
    EXPECT_EQ(
        bad.err.rfind(scene.string() + ":/settings/ads/load_delay: expected a number, got ", 0), 0u)
        << bad.err;
}

}  // namespace
}  // namespace sk
