// The `skykin` program end to end: help and bad arguments, run, check, and the prefs commands on
// a data folder, run as a child process with an argument vector.
#include <gtest/gtest.h>

#include "support/WebSkip.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "support/TestWorld.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/model/TestGltf.h"

namespace sk {
namespace {

using test::Exec;

// Counts newline characters, not stretches of text, so a check for 1 also demands that the message
// ends with a newline: "a" gives 0, "a\n" gives 1 and "a\nb\n" gives 2.
std::size_t lines(const std::string& s) {
    // std::count returns a signed difference; the cast keeps comparisons with 1u from mixing
    // signed and unsigned values.
    return static_cast<std::size_t>(std::count(s.begin(), s.end(), '\n'));
}

// GoogleTest builds a new fixture object for each test, so a test starts with its own temporary
// folder and no store from another one. Within one test the calls share a store, and their order
// matters.
struct CliTest : ::testing::Test {
    // A skip raised in SetUp keeps the test body from running, so this one line covers all the
    // tests of the fixture.
    void SetUp() override { SKYKIN_SKIP_ON_WEB("runs the skykin program as a child process"); }
    test::TempDir dir;
    // Hands the same data folder to each child process, which is how a value written by one `prefs
    // set` is there for the next `prefs get`. Nothing here creates the folder, so a test can take
    // its absence afterwards as proof that no command opened a store for writing.
    Exec skykin(const std::vector<std::string>& args) {
        return test::run_skykin(args, dir / "data");
    }
    // The folder that skykin() uses, as text for an explicit --data-dir argument.
    std::string data() const { return (dir / "data").string(); }
};

TEST_F(CliTest, HelpSucceedsAndBadArgumentsGetOneLine) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* fragment;  // in stdout for status 0, in stderr otherwise
    };
    // The file a.json is not created, so its cases also show that a bad option is reported before
    // the absent file is. In the `prefs set k x --type int --new` case, --new lets a new key in
    // but does not relax the check of its value against the type.
    const std::vector<Case> cases = {
        {{"--help"}, 0, "Subcommands:"},
        {{"run", "--help"}, 0, "--trace"},
        {{"prefs", "set", "--help"}, 0, "--type"},
        {{"demo", "--help"}, 0, "--max-minutes"},
        {{"describe", "Image"}, 0, "fill"},
        {{"describe", "Animator"}, 0, "SetBool(string, bool)"},
        {{"describe", "Nope"}, 2, "no type 'Nope'"},
        {{"frobnicate"}, 2, "frobnicate"},
        {{"run"}, 2, "SCENARIO is required"},
        {{"run", "a.json", "--speed", "2"}, 2, "--speed"},
        {{"check"}, 2, "FILE is required"},
        {{"prefs"}, 2, "subcommand"},
        {{"prefs", "set", "k", "v", "--type", "blob"}, 2, "--type"},
        {{"prefs", "set", "k", "x", "--type", "int", "--new"}, 2, "not an int"},
        {{"demo", "--fps", "0"}, 2, "--fps"},
        {{"demo", "--seed", "many"}, 2, "--seed"},
        {{"play", "--help"}, 0, "--huge-pages"},
        {{"demo", "--huge-pages", "maybe"}, 2, "--huge-pages"},
        {{"run", "a.json", "--huge-pages", "1"}, 2, "--huge-pages"},
    };
    for (const auto& c : cases) {
        const Exec r = skykin(c.args);
        // The label is the first argument and, where there is one, the second: {"run"} gives "run"
        // and {"prefs", "set", "--help"} gives "prefs set". The size test is needed because some
        // cases have a single argument.
        const std::string label = c.args.front() + (c.args.size() > 1 ? " " + c.args[1] : "");
        // EXPECT rather than ASSERT, so one failing case does not hide the ones after it.
        EXPECT_EQ(r.status, c.status) << label << "\n" << r.err;
        if (c.status == 0) {
            EXPECT_NE(r.out.find(c.fragment), std::string::npos) << label << "\n" << r.out;
        } else {
            EXPECT_NE(r.err.find(c.fragment), std::string::npos) << label << "\n" << r.err;
            EXPECT_EQ(lines(r.err), 1u) << label << "\n" << r.err;
            // A refused command keeps stdout empty, so a script reading its output never mistakes
            // an error for a result.
            EXPECT_EQ(r.out, "") << label;
        }
    }
    // One check after the loop is enough: the folder would still be there if a single case had
    // made it.
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));  // nothing above touched a store
}

// A scripted run's mistakes are found before the window opens (so without a display too): one
// line, exit 2, no store touched.
TEST_F(CliTest, ScriptedRunsAreCheckedBeforeTheFirstFrame) {
    // An ordinary file, used below as if it were a folder: file.txt/a.png must be refused because
    // its parent is not a folder, which is a different message from a parent that does not exist.
    const std::string file = dir.write("file.txt", "x").string();
    struct Case {
        std::vector<std::string> args;
        const char* fragment;
    };
    // Each list starts with --frames 10 and then one option with its value; the label in the loop
    // reads elements 2 and 3, so a new case needs at least four elements. Frame 11 is the first
    // one past the end, while frame 10 itself is accepted, as the last of the valid clicks further
    // down shows.
    const std::vector<Case> cases = {
        {{"--frames", "10", "--shot", "11:a.png"}, "frame 11 is past --frames 10"},
        {{"--frames", "10", "--click", "12:name_screen/ok_button"},
         "--click '12:name_screen/ok_button': frame 12 is past --frames 10"},
        {{"--frames", "10", "--tap", "30:5,5"}, "--tap '30:5,5': frame 30 is past"},
        {{"--frames", "10", "--key", "11:W:down"}, "--key '11:W:down': frame 11 is past"},
        {{"--frames", "10", "--click", "5:no_such_button"},
         "--click '5:no_such_button': no button 'no_such_button' in the game's scenes"},
        {{"--frames", "10", "--click", "5:healthbar"},
         "no button 'healthbar'"},  // an object, but no button
        {{"--frames", "10", "--shot", "5:" + (dir / "nowhere" / "a.png").string()},
         "nowhere: no such folder"},
        {{"--frames", "10", "--shot", "5:" + file + "/a.png"}, "file.txt is not a folder"},
        {{"--frames", "10", "--shot", "5:" + dir.path().string()}, "it is a folder"},
        {{"--frames", "10", "--screenshot", (dir / "nowhere" / "b.png").string()}, "--screenshot"},
    };
    for (const auto& c : cases) {
        // The case's arguments go after `play --data-dir`, so the store's place is explicit and
        // the final check looks at the very folder the command was given.
        std::vector<std::string> cmd{"play", "--data-dir", data()};
        cmd.insert(cmd.end(), c.args.begin(), c.args.end());
        const Exec r = skykin(cmd);
        const std::string label = c.args[2] + " " + c.args[3];
        EXPECT_EQ(r.status, 2) << label << "\n" << r.err;
        EXPECT_NE(r.err.find(c.fragment), std::string::npos) << label << "\n" << r.err;
        EXPECT_EQ(lines(r.err), 1u) << label << "\n" << r.err;
        EXPECT_EQ(r.out, "") << label;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    // Buttons of every scene the game loads count, not only the first one's: the menu's, the
    // game's (the Play screen's pause button), the last frame's own.
    for (const char* click : {"1:name_screen/ok_button", "2:objective_play", "10:ok_button"}) {
        // These clicks name real buttons within the frame limit. The run's success is not
        // demanded, only that the click was not what stopped it: no mention of --click in stderr
        // and no exit status 2. A failure with another status is let through.
        const Exec r = skykin({"play", "--data-dir", data(), "--window", "64x64", "--frames", "10",
                               "--click", click});
        EXPECT_EQ(r.err.find("--click"), std::string::npos) << click << "\n" << r.err;
        EXPECT_NE(r.status, 2) << click << "\n" << r.err;
    }
}

TEST_F(CliTest, HelpNamesACommandLikeItsHelpOption) {
    EXPECT_EQ(skykin({"help"}).out, skykin({"--help"}).out);
    for (const std::vector<std::string>& topic :
         {std::vector<std::string>{"demo"}, {"play"}, {"prefs"}, {"prefs", "set"}}) {
        // Builds the two spellings from one topic: {"prefs", "set"} becomes `help prefs set` and
        // `prefs set --help`. The copy into `option` is needed because the topic is const.
        std::vector<std::string> help{"help"}, option = topic;
        help.insert(help.end(), topic.begin(), topic.end());
        option.push_back("--help");
        const Exec a = skykin(help), b = skykin(option);
        EXPECT_EQ(a.status, 0) << topic.back() << a.err;
        // Without this, two empty outputs would count as equal below.
        EXPECT_NE(a.out, "") << topic.back();
        EXPECT_EQ(a.out, b.out) << topic.back();
    }
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"help", "nosuch"},
                                                {"help", "prefs", "nope"},
                                                {"help", "help"}}) {
        const Exec r = skykin(bad);
        EXPECT_EQ(r.status, 2) << bad.back();
        // The fragment stops at the opening quote, so it fits all three cases whichever word the
        // message names.
        EXPECT_NE(r.err.find("skykin help: no command '"), std::string::npos) << r.err;
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST_F(CliTest, RunPrintsTheResultOnATemporaryStoreThatItRemoves) {
    // Made beforehand because std::filesystem::is_empty throws on a path that does not exist.
    std::filesystem::create_directory(dir / "tmp");
    // Calls run_skykin directly since the fixture's helper has no parameter for the temporary
    // folder. With no --data-dir given, the run keeps its store there and not in the data folder.
    const Exec r = test::run_skykin({"run", test::fixture("app/hud_scenario.json").string()},
                                    dir / "data", dir / "tmp");
    // ASSERT stops the test here on failure; otherwise parsing empty or partial output would throw
    // and bury the real error.
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = nlohmann::json::parse(r.out);
    EXPECT_EQ(j["frame"], 64);
    // Exact comparison is fine for this value, since 0.5 has an exact binary form.
    EXPECT_EQ(j["get"]["hud/healthbar:Image.fill"], 0.5);
    // Empty after the run means that the temporary store went away with the process, whatever it
    // was called.
    EXPECT_TRUE(std::filesystem::is_empty(dir / "tmp"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

TEST_F(CliTest, RunRejectsABadScenarioWithoutWritingAnything) {
    const auto bad =
        dir.write("bad.json", R"({"scene": ")" + test::fixture("app/hud.json").string() +
                                  R"(", "steps": [{"call": "Image.Shine"}]})");
    // Names both a data folder and a trace file, the two things the run could write, so that the
    // absence of both afterwards means something.
    const Exec r =
        skykin({"run", bad.string(), "--data-dir", data(), "--trace", (dir / "trace").string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    // The whole of stderr is compared: the file, the JSON pointer to the faulty value, then the
    // reason. Steps count from 0, so the first one is /steps/0.
    EXPECT_EQ(r.err, bad.string() + ":/steps/0/call: Image has no operation 'Shine'\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
    EXPECT_FALSE(std::filesystem::exists(dir / "trace"));
}

TEST_F(CliTest, PrefsRoundTripAndExportAsAScenarioBlock) {
    // Without --type the value's spelling picks the type: 130 becomes an int, 130.0 a float and
    // Ada a string. With --type, 5 is stored as the float 5.0 and 007 keeps its zeros as a string.
    // The "--" ends the options, so that -5 is read as a value and not as an option.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{"coins", "130"},
                                               {"health", "130.0"},
                                               {"name", "Ada", "--new"},
                                               {"debt", "--new", "--", "-5"},
                                               {"speed", "5", "--type", "float", "--new"},
                                               {"code", "007", "--type", "string", "--new"}}) {
        std::vector<std::string> cmd{"prefs", "set"};
        cmd.insert(cmd.end(), args.begin(), args.end());
        const Exec r = skykin(cmd);
        // The checks below rely on all six values being stored, so the test stops at the first one
        // that is not.
        ASSERT_EQ(r.status, 0) << args.front() << ": " << r.err;
        EXPECT_EQ(r.err, "");
    }
    EXPECT_EQ(skykin({"prefs", "get", "coins"}).out, "130\n");
    // The float prints with its ".0", which is what tells it apart from an int when the text is
    // read back.
    EXPECT_EQ(skykin({"prefs", "get", "health"}).out, "130.0\n");
    // The option is also accepted between `prefs` and its subcommand, and names the same store as
    // the calls without it. The string prints in quotes, so "007" cannot be taken for a number.
    EXPECT_EQ(skykin({"prefs", "--data-dir", data(), "get", "code"}).out, "\"007\"\n");
    const Exec absent = skykin({"prefs", "get", "nope"});
    // A key that is not there gives 1, distinct from the 2 that stands for bad arguments.
    EXPECT_EQ(absent.status, 1);
    EXPECT_EQ(lines(absent.err), 1u);
    // Rows are key, type and value parted by tabs and sorted by key, not in the order they were
    // set: coins came first above, yet code leads here.
    EXPECT_EQ(skykin({"prefs", "list"}).out,
              "code\tstring\t\"007\"\ncoins\tint\t130\ndebt\tint\t-5\nhealth\tfloat\t130."
              "0\nname\tstring\t\"Ada\"\n"
              "speed\tfloat\t5.0\n");

    const Exec retype = skykin({"prefs", "set", "coins", "1.5", "--force"});
    EXPECT_EQ(retype.status, 0);
    // A forced change of type succeeds, but says so on stderr.
    EXPECT_EQ(retype.err, "warning: coins was stored as int, now float\n");
    // Puts back the int 130, so the export starts from the six values listed above.
    ASSERT_EQ(skykin({"prefs", "set", "coins", "130"}).status, 0);

    // The export, pasted into a scenario, gives a fresh store the same typed values.
    const Exec exported = skykin({"prefs", "export"});
    ASSERT_EQ(exported.status, 0);
    // Looks at the raw text because the parsed form would not show the difference: nlohmann::json
    // compares 5 and 5.0 as equal.
    EXPECT_NE(exported.out.find("\"speed\": 5.0"), std::string::npos) << exported.out;
    const auto block = nlohmann::json::parse(exported.out);
    // The nested braces under "steps" make an array holding one object, [{"frames": 1}].
    const nlohmann::json scenario = {{"scene", test::fixture("app/hud.json").string()},
                                     {"prefs", block},
                                     {"steps", {{{"frames", 1}}}}};
    const auto file = dir.write("from_export.json", scenario.dump());
    // Runs against another data folder, so the values can come only from the pasted block and not
    // from the store they were exported from.
    const Exec run = test::run_skykin({"run", file.string()}, dir / "other");
    ASSERT_EQ(run.status, 0) << run.err;
    const auto prefs = nlohmann::json::parse(run.out)["prefs"];
    const Exec listed = skykin({"prefs", "list"});
    // Rebuilds the row that `prefs list` prints, for example "speed", tab, "float", tab, "5.0",
    // and looks for it in the listing of the first store. A lost or altered type therefore fails
    // as surely as a wrong value.
    for (auto it = prefs.begin(); it != prefs.end(); ++it)
        EXPECT_NE(listed.out.find(it.key() + "\t" + (*it)["type"].get<std::string>() + "\t" +
                                  (*it)["value"].dump()),
                  std::string::npos)
            << it.key();
    // The loop would pass on an empty object, so the count shows that none of the six keys got
    // lost.
    EXPECT_EQ(prefs.size(), 6u);
}

// The game's own keys take only what the game makes sense of; anything else needs --new (a key of
// one's own) or --force (anything, for testing). A refused value leaves the store as it was.
TEST_F(CliTest, PrefsSetChecksTheGamesKeys) {
    // Gives the store a known valid level before the table starts.
    ASSERT_EQ(skykin({"prefs", "set", "levelload", "3"}).status, 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* fragment;  // in stderr when refused
    };
    // The cases share one store and run in order, and the checks after the loop read the last
    // accepted value of four keys. The forced writes of levelload and coins therefore stand at the
    // end; a later accepted case for one of those keys, or for music or playerName, changes what
    // must be expected there.
    const std::vector<Case> cases = {
        {{"levelload", "10"}, 0, ""},
        {{"levelload", "0"}, 0, ""},
        {{"levelload", "11"},
         2,
         "levelload (the saved level (10: the story is complete)) must be 0 to 10"},
        {{"levelload", "--", "-1"}, 2, "must be 0 to 10"},
        {{"levelload", "3.5"}, 2, "not an int (32 bits), which levelload is"},
        {{"levelload", "three"}, 2, "not an int"},
        {{"levelload", "3", "--type", "float"}, 2, "levelload is int"},
        {{"coins", "0"}, 0, ""},
        {{"coins", "--", "-1"}, 2, "must be at least 0"},
        {{"coins", "99999999999"}, 2, "not an int"},
        {{"music", "0.5"}, 0, ""},
        {{"music", "1"}, 0, ""},  // a whole number is a float too
        {{"sound", "1.01"}, 2, "sound (a volume) must be 0 to 1"},
        {{"sound", "loud"}, 2, "not a finite float, which sound is"},
        {{"music", "nan"}, 2, "not a finite float"},
        {{"watergain", "2"}, 2, "must be 0 to 1"},
        {{"health", "--", "-3"}, 2, "must be 0 to 200"},
        {{"plr_x", "1e9"}, 2, "must be -100000 to 100000"},
        {{"Screen_on", "2"}, 2, "must be 0 to 1"},
        {{"unlock3", "1"}, 0, ""},
        {{"unlock3", "5"}, 2, "unlock3 (a flag) must be 0 to 1"},
        {{"saddle", "--", "-2"}, 2, "must be at least 0"},
        {{"selectedunicorn", "2"}, 0, ""},
        {{"playerName", "Ada"}, 0, ""},
        {{"playerName", "12"}, 0, ""},  // a name of digits stays a string
        {{"quality", "low"}, 0, ""},
        {{"quality", "ultra"}, 2, "quality (the picture quality) is one of low, medium, high"},
        {{"ads", "simulated"}, 0, ""},
        {{"ads", "admob"}, 2, "ads (the ad back-end) is one of none, simulated"},
        {{"rate_page", "https://example.org/skykin"}, 0, ""},
        {{"controls_hint_seen", "1"}, 0, ""},
        {{"controls_hint_seen", "2"}, 2, "controls_hint_seen (a flag) must be 0 to 1"},
        // The window's settings, in a build with or without the window.
        {{"mouse_sensitivity", "2.5"}, 0, ""},
        {{"mouse_sensitivity", "5"},
         2,
         "mouse_sensitivity (the camera's turn per mouse move) must be 0.25 to 3"},
        {{"invert_y", "1"}, 0, ""},
        {{"camera_shake", "2"}, 2, "camera_shake (a flag) must be 0 to 1"},
        {{"fullscreen", "yes"}, 2, "not an int (32 bits), which fullscreen is"},
        {{"window_size", "1920x1080"}, 0, ""},
        {{"window_size", "800x601"},
         2,
         "window_size (the window's size) is one of 960x540, 1280x720"},
        {{"text_size", "large"}, 0, ""},
        {{"text_size", "huge"}, 2, "is one of small, normal, large"},
        {{"bar_style", "patterns"}, 0, ""},
        {{"run_mode", "toggle"}, 0, ""},
        {{"fly_mode", "sometimes"}, 2, "fly_mode (how the fly key works) is one of toggle, hold"},
        {{"pad_sticks", "southpaw"}, 0, ""},
        {{"pad_buttons", "swapped"}, 0, ""},
        {{"key_attack", "Left Alt"}, 0, ""},
        {{"key_confirm", "Keypad Enter"}, 0, ""},
        {{"key_attack", ""}, 2, "must be 1 to 32 characters long"},
        {{"key_attack", std::string(33, 'x')}, 2, "must be 1 to 32 characters long"},
        {{"key_jump", "Space"}, 2, "KEY 'key_jump': not a key of the game"},
        {{"Levelload", "3"},
         2,
         "KEY 'Levelload': not a key of the game (--new writes a new key, --force anything)"},
        {{"unlock03", "1"}, 2, "not a key of the game"},
        {{"mykey", "3", "--new"}, 0, ""},
        {{"levelload", "99", "--force"}, 0, ""},
        {{"coins", "lots", "--force"}, 0, ""},
    };
    for (const auto& c : cases) {
        std::vector<std::string> cmd{"prefs", "set"};
        cmd.insert(cmd.end(), c.args.begin(), c.args.end());
        // Taken afresh before each case, since the accepted ones change the store as the loop goes
        // on.
        const std::string before = skykin({"prefs", "list"}).out;
        const Exec r = skykin(cmd);
        const std::string label = c.args[0] + " " + c.args[1];
        EXPECT_EQ(r.status, c.status) << label << "\n" << r.err;
        if (c.status != 0) {
            EXPECT_NE(r.err.find(c.fragment), std::string::npos) << label << "\n" << r.err;
            EXPECT_EQ(lines(r.err), 1u) << label << "\n" << r.err;
            // Compares the whole listing, so a refused value may neither alter its own key nor add
            // or drop another.
            EXPECT_EQ(skykin({"prefs", "list"}).out, before) << label << ": the store changed";
        }
    }
    // The last accepted music value was written as 1; the key is a float, so it comes back as 1.0.
    EXPECT_EQ(skykin({"prefs", "get", "music"}).out, "1.0\n");
    // The key's own type wins over the spelling: 12 would otherwise be taken for an int.
    EXPECT_EQ(skykin({"prefs", "get", "playerName"}).out, "\"12\"\n");
    // --force lets through a value outside the 0 to 10 range that plain `set` enforces.
    EXPECT_EQ(skykin({"prefs", "get", "levelload"}).out, "99\n");
    // Here --force overrides the type as well: an int key now holds a string.
    EXPECT_EQ(skykin({"prefs", "get", "coins"}).out, "\"lots\"\n");
}

TEST_F(CliTest, AStoreThatIsNotOursIsReportedAndLeftUntouched) {
    std::filesystem::create_directory(dir / "data");
    // Plain text without an SQLite header, under the name that the store has in the data folder.
    const std::string junk = "this is not a progress store, but it is someone's file\n";
    const auto store = dir.write("data/progress.db", junk);
    // Covers reading, writing, exporting and a scenario run. The run names its data folder
    // explicitly, because without that it would use a temporary store and never meet this file.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"prefs", "list"},
             {"prefs", "set", "coins", "1"},
             {"prefs", "export"},
             {"run", test::fixture("app/hud_scenario.json").string(), "--data-dir", data()}}) {
        const Exec r = skykin(args);
        EXPECT_EQ(r.status, 2) << args[1];
        EXPECT_EQ(lines(r.err), 1u) << r.err;
        EXPECT_NE(r.err.find("progress.db"), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // The contents are compared in full, so a command that replaced or repaired the file would
    // fail here.
    EXPECT_EQ(test::read_file(store), junk);
}

TEST_F(CliTest, CheckReportsEachFile) {
    const std::string scene = test::fixture("app/hud.json").string();
    const std::string scenario = test::fixture("app/hud_scenario.json").string();
    const Exec good = skykin({"check", scene, scenario});
    EXPECT_EQ(good.status, 0) << good.err;
    // Position 0 requires the scene's line to come first, in the order of the arguments.
    EXPECT_EQ(good.out.find(scene + ": ok (scene, 8 objects)\n"), 0u) << good.out;
    // The fragment has no closing bracket, which leaves open what the line says after the step
    // count.
    EXPECT_NE(good.out.find(scenario + ": ok (scenario, 11 steps"), std::string::npos) << good.out;

    // Four files, each wrong in its own way: a field that Image does not have, a click on an
    // object without a Button, JSON that is neither a scene nor a scenario, and JSON cut off in
    // the middle.
    const auto bad_scene = dir.write(
        "bad_scene.json", R"({"objects": [{"components": [{"type": "Image", "glow": 1}]}]})");
    const auto bad_scenario = dir.write(
        "bad_scenario.json", R"({"scene": ")" + scene + R"(", "steps": [{"click": "hero"}]})");
    const auto neither = dir.write("neither.json", R"({"name": "x"})");
    const auto broken = dir.write("broken.json", "{\"objects\": [");
    // The valid scene stands second, between bad files, to show that a failure does not end the
    // checking of the files after it.
    const Exec bad = skykin({"check", bad_scene.string(), scene, bad_scenario.string(),
                             neither.string(), broken.string()});
    // One bad file is enough for status 2, even though a good one was reported as ok.
    EXPECT_EQ(bad.status, 2);
    // Good files are reported on stdout and bad ones on stderr: one line against four for the five
    // files.
    EXPECT_EQ(lines(bad.out), 1u) << bad.out;
    EXPECT_EQ(lines(bad.err), 4u) << bad.err;
    EXPECT_NE(bad.err.find(bad_scene.string() + ":/objects/0/components/0/glow: "),
              std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find(bad_scenario.string() + ":/steps/0/click: object 'hero' has no Button"),
              std::string::npos)
        << bad.err;
    EXPECT_NE(bad.err.find(neither.string() + ":/: neither"), std::string::npos) << bad.err;
    // Broken JSON has no tree to point into, so the place is a line number, here 1, and not a JSON
    // pointer.
    EXPECT_NE(bad.err.find(broken.string() + ":1:"), std::string::npos) << bad.err;
}

TEST_F(CliTest, CheckValidatesModels) {
    test::TestGltf t = test::TestGltf::make();
    const auto glb = t.glb();
    // Built from a pair of iterators because the binary form may hold zero bytes, at which a
    // construction from a C string would stop.
    const auto good = dir.write("strip.glb", std::string(glb.begin(), glb.end()));
    const auto text = dir.write("strip.gltf", t.gltf());
    const Exec ok = skykin({"check", good.string(), text.string()});
    EXPECT_EQ(ok.status, 0) << ok.err;
    // The same model in binary and text form must give the same description; only the file name
    // differs.
    EXPECT_EQ(ok.out, good.string() +
                          ": ok (model, 1 mesh, 6 vertices, 4 triangles, 2 joints, clips: bend)\n" +
                          text.string() +
                          ": ok (model, 1 mesh, 6 vertices, 4 triangles, 2 joints, clips: bend)\n");

    // Points one accessor at a buffer view that the model does not have. The two good files were
    // written before this change, so they stay valid for the check below.
    t.doc["accessors"][4]["bufferView"] = 12;
    const auto broken = dir.write("broken.gltf", t.gltf());
    const auto junk = dir.write("junk.glb", "not a model");
    const Exec bad = skykin({"check", broken.string(), good.string(), junk.string()});
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(lines(bad.out), 1u) << bad.out;
    // The full text fixes the order too: errors follow the arguments, with the good file between
    // them adding nothing to stderr. The junk file fails as a whole, so its pointer is just "/".
    EXPECT_EQ(bad.err, broken.string() + ": /accessors/4/bufferView: no bufferView 12\n" +
                           junk.string() + ": /: not a glTF binary (no glTF header)\n");
}

}  // namespace
}  // namespace sk
