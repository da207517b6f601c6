/*
 * Tests a typed key-value store kept in a SQLite file, from reads and change detection in memory
 * to commits, refused files, locking, a killed process and failed writes. The fixture gives each
 * test an empty directory and gathers the store's error lines in a static list, while a separate
 * plain SQLite connection makes foreign files, blocks writes and checks what really reached the
 * disk. An open store keeps other stores out of its file until it is destroyed, so tests close one
 * before opening the next. The last test stands apart and checks how the data directory is chosen
 * from the command line and the environment.
 */
#include "platform/core/Compat.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/PrefsTestSeam.h"

#include <gtest/gtest.h>

#include "support/WebSkip.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <vector>

#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

namespace sk {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string.
std::string read_bytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole file; the temporary stream closes at the end of the statement, so the bytes
// can be read back right after the call.
void write_bytes(const fs::path& p, const std::string& bytes) {
    std::ofstream(p, std::ios::binary) << bytes;
}

// A plain SQLite connection, as another program would have one.
struct RawDb {
    sqlite3* c = nullptr;
    explicit RawDb(const fs::path& p, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
        // EXPECT and not ASSERT, because ASSERT returns from the function and a constructor does
        // not allow that.
        EXPECT_EQ(sqlite3_open_v2(p.c_str(), &c, flags, nullptr), SQLITE_OK);
    }
    // Closing rolls back a transaction that is still open and gives up its locks. The
    // failed-commit test relies on this to let the store write again.
    ~RawDb() { sqlite3_close_v2(c); }
    int exec(const char* sql) { return sqlite3_exec(c, sql, nullptr, nullptr, nullptr); }
    std::string text(const char* sql) {
        sqlite3_stmt* s = nullptr;
        // Also the answer when the SQL itself fails to prepare, for instance because the table is
        // absent, so a broken query shows up as a mismatch and not as a crash.
        std::string out = "<no row>";
        if (sqlite3_prepare_v2(c, sql, -1, &s, nullptr) == SQLITE_OK &&
            sqlite3_step(s) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(s, 0);
            // The column's text belongs to the statement, so it is copied before the finalize
            // below frees it.
            out = t ? reinterpret_cast<const char*>(t) : "NULL";
        }
        sqlite3_finalize(s);
        return out;
    }
};

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (fs::path(::testing::TempDir()) / "skykin-prefs-XXXXXX").string();
        // mkdtemp writes the real name over the X's in the buffer, so the string is only a usable
        // path after this call.
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // The list is static and outlives each test's fixture object, so lines from an earlier
        // test would otherwise be counted here.
        errors_.clear();
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file() const { return dir_ / Prefs::kFileName; }
    std::unique_ptr<Prefs> open_store() {
        auto p = Prefs::open(dir_);
        // Captures nothing, as errors_ is static; the sink therefore doesn't depend on the fixture
        // object. Lines from the opening itself come before the sink is set and are not collected.
        p->set_error_sink([](const std::string& line) { errors_.push_back(line); });
        return p;
    }
    // The PrefsError message of opening the store, or "" when it opened.
    std::string open_error() {
        try {
            // The returned store is dropped at once, so a successful open closes again and doesn't
            // block the next one.
            Prefs::open(dir_);
        } catch (const PrefsError& e) {
            return e.what();
        }
        return "";
    }

    fs::path dir_;
    static std::vector<std::string> errors_;
};
std::vector<std::string> PrefsTest::errors_;

TEST_F(PrefsTest, ReadsAreTypedAndAWriteReplacesTheType) {
    struct Case {
        const char* name;
        std::function<void(Prefs&)> write;
        bool has;
        std::int32_t i;
        float f;
        std::string s;
    };
    // The fallbacks -1, -1.5 and "def" differ from every stored value, which tells a fallback from
    // a real read. A value read as another type gives the fallback and is not converted: the
    // string "7" does not read as the int 7.
    const Case cases[] = {
        {"absent", [](Prefs&) {}, false, -1, -1.5f, "def"},
        {"int", [](Prefs& p) { p.set_int("k", 7); }, true, 7, -1.5f, "def"},
        {"float", [](Prefs& p) { p.set_float("k", 2.5f); }, true, -1, 2.5f, "def"},
        {"string", [](Prefs& p) { p.set_string("k", "7"); }, true, -1, -1.5f, "7"},
        {"int then float",
         [](Prefs& p) {
             p.set_int("k", 7);
             p.set_float("k", 2.5f);
         },
         true, -1, 2.5f, "def"},
        {"string then int",
         [](Prefs& p) {
             p.set_string("k", "x");
             p.set_int("k", 0);
         },
         true, 0, -1.5f, "def"},
        {"other key only", [](Prefs& p) { p.set_int("k2", 7); }, false, -1, -1.5f, "def"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Prefs::in_memory();
        c.write(*p);
        EXPECT_EQ(p->has_key("k"), c.has);
        EXPECT_EQ(p->get("k").has_value(), c.has);
        EXPECT_EQ(p->get_int("k", -1), c.i);
        EXPECT_EQ(p->get_float("k", -1.5f), c.f);
        EXPECT_EQ(p->get_string("k", "def"), c.s);
    }
}

TEST_F(PrefsTest, OnlyARealChangeMarksTheKeyForCommit) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* name;
        PrefValue first, second;
        bool changes;
    };
    // Plain float comparison would get two of these wrong: 0 and -0 compare equal although their
    // bits differ, and a NaN never equals itself although nothing changed.
    const Case cases[] = {
        {"same int", PrefValue::of_int(1), PrefValue::of_int(1), false},
        {"other int", PrefValue::of_int(1), PrefValue::of_int(2), true},
        {"int 0 to float 0", PrefValue::of_int(0), PrefValue::of_float(0.0f), true},
        {"float 0 to -0", PrefValue::of_float(0.0f), PrefValue::of_float(-0.0f), true},
        {"same NaN", PrefValue::of_float(nan), PrefValue::of_float(nan), false},
        {"same string", PrefValue::of_string("a"), PrefValue::of_string("a"), false},
        {"empty string to int 0", PrefValue::of_string(""), PrefValue::of_int(0), true},
        {"stray fields ignored", PrefValue::of_int(5), PrefValue{PrefType::Int, 5, 9.0f, "junk"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto p = Prefs::in_memory();
        p->set("k", c.first);
        // Clears the mark left by the first value, so that dirty() below speaks for the second one
        // alone.
        ASSERT_TRUE(p->commit());
        p->set("k", c.second);
        EXPECT_EQ(p->dirty(), c.changes);
        EXPECT_TRUE(p->commit());
        // A commit with nothing to save succeeds but isn't counted, so the count stays at 1 when
        // the second value is no change.
        EXPECT_EQ(p->commit_count(), c.changes ? 2u : 1u);
    }
}

TEST_F(PrefsTest, AFrameCommitsAllItsChangesOnceAndAnUnchangedFrameNotAtAll) {
    auto p = open_store();
    EXPECT_TRUE(p->commit());
    EXPECT_EQ(p->commit_count(), 0u);

    p->set_int("lives", 3);
    p->set_float("volume", 0.8f);
    EXPECT_TRUE(p->commit());
    EXPECT_EQ(p->commit_count(), 1u);
    EXPECT_FALSE(p->dirty());

    // Writing the values already held must not mark the keys, so a game may set its state every
    // frame without touching the disk.
    p->set_int("lives", 3);
    p->set_float("volume", 0.8f);
    EXPECT_FALSE(p->dirty());
    EXPECT_TRUE(p->commit());
    EXPECT_EQ(p->commit_count(), 1u);

    // Reads the file through its own connection while the store is still open, so the two rows
    // come from disk and not from the store's memory.
    RawDb raw(file(), SQLITE_OPEN_READONLY);
    EXPECT_EQ(raw.text("SELECT count(*) FROM prefs"), "2");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(PrefsTest, ValuesSurviveReopeningBitForBit) {
    // Covers the edges of each type, keys and strings with a zero byte inside, SQL in a key and a
    // value, and the empty key. The explicit length 14 is needed because a plain literal would end
    // at the zero byte: 7 characters, the zero, then 6 more.
    const std::map<std::string, PrefValue, std::less<>> expected = {
        {"int.min", PrefValue::of_int(std::numeric_limits<std::int32_t>::min())},
        {"int.max", PrefValue::of_int(std::numeric_limits<std::int32_t>::max())},
        {"int.neg", PrefValue::of_int(-1)},
        {"float.tenth", PrefValue::of_float(0.1f)},
        {"float.negzero", PrefValue::of_float(-0.0f)},
        {"float.zero", PrefValue::of_float(0.0f)},
        {"float.denorm", PrefValue::of_float(std::numeric_limits<float>::denorm_min())},
        {"float.max", PrefValue::of_float(-std::numeric_limits<float>::max())},
        {"float.inf", PrefValue::of_float(std::numeric_limits<float>::infinity())},
        {"float.nan", PrefValue::of_float(sk::bit_cast<float>(0x7fc01234u))},
        {"str.unicode", PrefValue::of_string("Ünïcødé ✓ 日本語 🐉")},
        {"str.empty", PrefValue::of_string("")},
        {std::string("str.nul\0inside", 14), PrefValue::of_string(std::string("a\0b", 3))},
        {"'); DROP TABLE prefs; --", PrefValue::of_string("\"quoted\" 'value'; DELETE FROM prefs")},
        {"", PrefValue::of_int(42)},
        {"retyped", PrefValue::of_string("now a string")},
        {"saved on close", PrefValue::of_int(9)},
    };
    {
        auto p = open_store();
        // Saved as an int first, so the later string has to replace the type of a row that is
        // already in the file.
        p->set_int("retyped", 5);
        ASSERT_TRUE(p->commit());
        for (const auto& [k, v] : expected) {
            if (k != "saved on close") p->set(k, v);
        }
        ASSERT_TRUE(p->commit());
        // Left uncommitted on purpose: closing the store saves it.
        p->set_int("saved on close", 9);
    }
    // The first store was closed at the end of the block above; opening while it lived would be
    // refused.
    auto p = open_store();
    EXPECT_EQ(p->all(), expected);
    // Looks at the bits, since a NaN can't be compared by value and a float comparison doesn't see
    // the sign of zero.
    EXPECT_EQ(sk::bit_cast<std::uint32_t>(p->get_float("float.nan")), 0x7fc01234u);
    EXPECT_TRUE(std::signbit(p->get_float("float.negzero")));
}

TEST_F(PrefsTest, AFileThatIsNotAGoodStoreIsRefusedAndLeftUntouched) {
    // The connection closes when the lambda returns, so the file is complete before its bytes are
    // recorded. A failed ASSERT in here leaves just the lambda, not the test.
    auto sqlite_file = [](const fs::path& f, const char* sql) {
        RawDb raw(f);
        ASSERT_EQ(raw.exec(sql), SQLITE_OK) << sqlite3_errmsg(raw.c);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"another program's database",
         [&](const fs::path& f) {
             // 305419896 is 0x12345678, the id the message has to show in hex.
             sqlite_file(f, "PRAGMA application_id = 305419896; CREATE TABLE t(x)");
         },
         "not a Skykin progress store (application id 0x12345678)"},
        {"database without application id",
         [&](const fs::path& f) {
             sqlite_file(f, "CREATE TABLE prefs(key, type, ival, fval, sval)");
         },
         "not a Skykin progress store (application id 0x00000000)"},
        {"text file", [](const fs::path& f) { write_bytes(f, "volume=7\n"); },
         "damaged: file is not a database"},
        {"zero-filled", [](const fs::path& f) { write_bytes(f, std::string(8192, '\0')); },
         "damaged: file is not a database"},
        {"garbage",
         [](const fs::path& f) {
             std::string g(5000, '\0');
             unsigned x = 12345;
             // A fixed seed and wrapping unsigned arithmetic give the same bytes on every run; the
             // top byte of each state is used.
             for (char& c : g) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 24);
             write_bytes(f, g);
         },
         "damaged: file is not a database"},
        {"newer schema",
         [&](const fs::path& f) {
             // Carries the application id the store accepts, so the id check passes and the schema
             // number is what gets refused. The next two cases use the same id to reach the checks
             // for the table and for the rows.
             sqlite_file(f,
                         "PRAGMA application_id = 1399552363; PRAGMA user_version = 3;"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                         " ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID");
         },
         "written by a newer version (schema 3)"},
        {"ours without the table",
         [&](const fs::path& f) {
             sqlite_file(f,
                         "PRAGMA application_id = 1399552363; PRAGMA user_version = 1;"
                         "CREATE TABLE other(x)");
         },
         "damaged: table prefs is missing or has other columns"},
        {"row of unknown type",
         [&](const fs::path& f) {
             // The key holds a real line break, which the message must show as \x0a to stay on one
             // line.
             sqlite_file(f,
                         "PRAGMA application_id = 1399552363; PRAGMA user_version = 1;"
                         "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                         " ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID;"
                         "INSERT INTO prefs VALUES('vol\nume', 9, 1, NULL, NULL)");
         },
         "damaged: key \"vol\\x0aume\": unknown value type"},
        {"ours with a broken page",
         [&](const fs::path& f) {
             {
                 // The inner block closes the store, which saves the 200 keys, before the file is
                 // read and damaged.
                 auto p = Prefs::open(f.parent_path());
                 for (int i = 0; i < 200; ++i) p->set_int("key" + std::to_string(i), i);
             }
             std::string bytes = read_bytes(f);
             ASSERT_GE(bytes.size(), 8192u);
             // With SQLite's usual 4096-byte pages this overwrites the start of the second page
             // and leaves the file header intact, so the file still looks like a store and the
             // damage has to be found further in. The size check above keeps the range inside the
             // file.
             for (std::size_t i = 4096; i < 4096 + 64; ++i) bytes[i] = '\x5a';
             write_bytes(f, bytes);
         },
         "damaged: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from an empty directory, so no side file of the previous database can
        // affect the next one.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.make(file());
        const std::string before = read_bytes(file());
        const std::string error = open_error();
        EXPECT_EQ(error.rfind(file().string() + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        // Refusing must not repair, upgrade or recreate anything: the player's file stays as it
        // was, byte for byte.
        EXPECT_EQ(read_bytes(file()), before);
    }
}

TEST_F(PrefsTest, OnlyOneWriterAtATime) {
    SKYKIN_SKIP_ON_WEB("a second writer: flock succeeds for everyone there");
    auto first = open_store();
    first->set_int("a", 1);
    // The lock also holds against a second store in the same process, which is how this is tested
    // without starting another one.
    EXPECT_EQ(open_error(), file().string() + ": in use by another Skykin process");
    // Destroying the store saves the uncommitted value and then lets the next one open the file.
    first.reset();
    EXPECT_EQ(open_error(), "");
    EXPECT_EQ(open_store()->get_int("a"), 1);
}

// A killed game keeps everything up to its last commit: all ten keys come from one frame, the last
// one reported or the one whose commit finished just before the kill.
TEST_F(PrefsTest, AKilledProcessLosesAtMostTheFrameInProgress) {
    SKYKIN_SKIP_ON_WEB("a second writer process (fork)");
    constexpr int kKeys = 10;
    const int kill_after[] = {1, 25, 400, 2500};
    for (int round = 0; round < static_cast<int>(std::size(kill_after)); ++round) {
        SCOPED_TRACE("killed after frame " + std::to_string(kill_after[round]));
        // The rounds share one store file, so each has its own range of frame numbers: 1000001 up
        // in the first, 2000001 up in the second. A value left from an earlier round can't pass
        // for a new one.
        const std::int32_t base = (round + 1) * 1000000;
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            // The child is a copy of the test program and must not return into the test framework,
            // so every way out is _exit, with its own code that the parent prints if the child
            // ends before the kill.
            try {
                auto p = Prefs::open(dir_);
                for (std::int32_t frame = base + 1; frame < base + 999999; ++frame) {
                    for (int k = 0; k < kKeys; ++k) p->set_int("k" + std::to_string(k), frame);
                    if (!p->commit()) ::_exit(3);
                    // Sent after the commit has returned, so each number the parent receives
                    // stands for a frame already saved.
                    if (::write(fds[1], &frame, sizeof frame) != sizeof frame) ::_exit(4);
                }
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(5);
        }
        ::close(fds[1]);
        // The parent has closed its own write end, so read reports the end of the data once the
        // child is gone, instead of waiting forever.
        std::int32_t reported = 0, got = 0;
        while (::read(fds[0], &got, sizeof got) == sizeof got) {
            reported = got;
            if (reported - base >= kill_after[round]) break;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // If the child left by itself, the exit code says why: 2 an exception, 3 a failed commit,
        // 4 a failed report, 5 no frames left.
        ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
        while (::read(fds[0], &got, sizeof got) == sizeof got) reported = got;
        ::close(fds[0]);
        // The child went on for a while between the break and the kill; its remaining reports have
        // been drained from the pipe by now, so this is the last frame it announced.
        ASSERT_GE(reported - base, kill_after[round]);

        {
            // In a block of its own, so this connection is closed before the store opens the file.
            RawDb raw(file(), SQLITE_OPEN_READONLY);
            EXPECT_EQ(raw.text("PRAGMA quick_check"), "ok");
        }
        auto p = open_store();
        const std::int32_t v = p->get_int("k0", -1);
        // If 1000025 was the last report, the file holds 1000025, or 1000026 when the kill fell
        // between the commit and its report.
        EXPECT_TRUE(v == reported || v == reported + 1) << v << " vs reported " << reported;
        // The ten keys of a frame are saved in one commit, so a mix of two frames would mean that
        // a commit was torn.
        for (int k = 1; k < kKeys; ++k) EXPECT_EQ(p->get_int("k" + std::to_string(k), -1), v);
    }
}

// A commit that cannot be written keeps the frame's values and retries; the one-line report comes
// once per run of failures.
TEST_F(PrefsTest, AFailedCommitKeepsTheChangesAndIsRetried) {
    struct Case {
        const char* name;
        std::function<void(Prefs&)> block, unblock;
    };
    // Lives outside the cases because block and unblock are separate calls: the connection opened
    // by one must stay open until the other closes it.
    std::unique_ptr<RawDb> other;
    const Case cases[] = {
        {"disk full", [](Prefs& p) { PrefsTestSeam::cap_file_at_current_size(p, true); },
         [](Prefs& p) { PrefsTestSeam::cap_file_at_current_size(p, false); }},
        {"another writer holds the file",
         [&](Prefs&) {
             other = std::make_unique<RawDb>(file());
             // Takes SQLite's write lock right away, without writing, so the store's commits fail
             // until this connection closes.
             ASSERT_EQ(other->exec("BEGIN IMMEDIATE"), SQLITE_OK);
         },
         [&](Prefs&) { other.reset(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        errors_.clear();
        // Asks the file and not the store, whose memory already holds the newer value.
        auto saved_a = [&] {
            RawDb raw(file(), SQLITE_OPEN_READONLY);
            return raw.text("SELECT ival FROM prefs WHERE key = 'a'");
        };
        {
            auto p = open_store();
            p->set_int("a", 1);
            ASSERT_TRUE(p->commit());

            c.block(*p);
            // "a" is written first, then the big value needs pages the file may not grow by.
            p->set_int("a", 2);
            p->set_string("big", std::string(20000, 'x'));
            // Two failures in a row give a single error line, so a full disk doesn't report again
            // on every frame.
            EXPECT_FALSE(p->commit());
            EXPECT_FALSE(p->commit());
            ASSERT_EQ(errors_.size(), 1u);
            EXPECT_EQ(errors_[0].rfind(file().string() + ": cannot save progress (", 0), 0u)
                << errors_[0];
            EXPECT_TRUE(p->dirty());
            EXPECT_EQ(p->get_int("a"), 2);
            EXPECT_EQ(p->commit_count(), 1u);
            // Although "a" alone would have fitted, the failed commit was undone as a whole and
            // the file still has the earlier value.
            EXPECT_EQ(saved_a(), "1");

            c.unblock(*p);
            // No value is set again here: the store still has both changes marked and writes them
            // now.
            EXPECT_TRUE(p->commit());
            EXPECT_FALSE(p->dirty());
            EXPECT_EQ(p->commit_count(), 2u);
            EXPECT_EQ(saved_a(), "2");

            c.block(*p);
            p->set_int("a", 3);
            // Longer than the last string, because the file has grown since and the new cap would
            // leave room for one of the same size.
            p->set_string("big", std::string(40000, 'y'));
            EXPECT_FALSE(p->commit());
            // The commit that succeeded in between ended the first run of failures, so this one is
            // reported anew.
            EXPECT_EQ(errors_.size(), 2u);
            // Lifted without another commit, so it is the closing of the store at the end of this
            // block that saves the values checked below.
            c.unblock(*p);
        }
        auto p = open_store();
        EXPECT_EQ(p->get_int("a"), 3);
        EXPECT_EQ(p->get_string("big"), std::string(40000, 'y'));
    }
}

TEST(ResolveDataDir, FirstOfCliThenEnvironmentThenHome) {
    const char* kVars[] = {"SKYKIN_DATA_DIR", "XDG_DATA_HOME", "HOME"};
    std::vector<std::optional<std::string>> saved;
    for (const char* v : kVars) {
        const char* s = std::getenv(v);
        // An unset variable and an empty one are kept apart, so that each can be put back exactly
        // as it was.
        saved.push_back(s ? std::optional<std::string>(s) : std::nullopt);
    }
    struct Case {
        std::optional<fs::path> cli;
        // A null pointer stands for a variable that is not set, while "" is set but empty.
        const char *skykin, *xdg, *home;
        fs::path expected;
    };
    // An empty SKYKIN_DATA_DIR counts as not set, and a relative XDG_DATA_HOME is passed over in
    // favour of HOME. The first two sources are used as they are; the other two get a skykin
    // directory added.
    const Case cases[] = {
        {fs::path("/cli"), "/env", "/xdg", "/home/u", "/cli"},
        {std::nullopt, "/env", "/xdg", "/home/u", "/env"},
        {std::nullopt, "", "/xdg", "/home/u", "/xdg/skykin"},
        {std::nullopt, nullptr, "relative/xdg", "/home/u", "/home/u/.local/share/skykin"},
        {std::nullopt, nullptr, nullptr, "/home/u", "/home/u/.local/share/skykin"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected.string());
        // Must be in the same order as kVars, since the loop pairs the two by index.
        const char* values[] = {c.skykin, c.xdg, c.home};
        for (int i = 0; i < 3; ++i) {
            if (values[i]) {
                ::setenv(kVars[i], values[i], 1);
            } else {
                ::unsetenv(kVars[i]);
            }
        }
        EXPECT_EQ(resolve_data_dir(c.cli), c.expected);
    }
    // The environment belongs to the whole process, so later tests would otherwise see the last
    // case's values.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) {
            ::setenv(kVars[i], saved[i]->c_str(), 1);
        } else {
            ::unsetenv(kVars[i]);
        }
    }
}

}  // namespace
}  // namespace sk
