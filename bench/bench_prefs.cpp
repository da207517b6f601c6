// The progress store's end-of-frame commit. A frame that changes two values should cost about one
// bare SQLite upsert transaction of two rows; a frame that rewrites unchanged values should cost
// about as little as two in-memory sets and make no commit at all. Both baselines run here too,
// and the program prints the ratios of the medians at the end.
#include "platform/prefs/Prefs.h"

#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <sqlite3.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// A fresh directory for one benchmark call. Declare it before the store that lives in it: locals
// are destroyed in reverse order, so the store goes before its files are removed.
struct TempDir {
    fs::path path;
    TempDir() {
        // mkdtemp overwrites the six X characters in place, so it needs this writable string.
        std::string tmpl = (fs::temp_directory_path() / "skykin-bench-prefs-XXXXXX").string();
        if (::mkdtemp(tmpl.data())) path = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal through ec, where the other would throw
        // out of a destructor.
        fs::remove_all(path, ec);
    }
};

// Call it after the timing loop, when iterations() is the number of frames run: 1000 commits over
// 1000 frames give 1 per frame, none give 0.
void report_commits(benchmark::State& state, std::uint64_t commits) {
    state.counters["commits"] = static_cast<double>(commits);
    state.counters["commits_per_frame"] =
        static_cast<double>(commits) / static_cast<double>(state.iterations());
}

void BM_FrameTwoChanges(benchmark::State& state) {
    TempDir dir;
    auto prefs = sk::Prefs::open(dir.path);
    std::int32_t frame = 0;
    // Read after the store is opened, so that only commits made by the loop are counted.
    const std::uint64_t before = prefs->commit_count();
    for (auto _ : state) {
        // The counter makes both values differ from the last frame's: frame 1 sets 1 and 0.25,
        // frame 2 sets 2 and 0.5.
        ++frame;
        prefs->set_int("score", frame);
        prefs->set_float("play_time", static_cast<float>(frame) * 0.25f);
        benchmark::DoNotOptimize(prefs->commit());
    }
    report_commits(state, prefs->commit_count() - before);
}

void BM_FrameUnchanged(benchmark::State& state) {
    TempDir dir;
    auto prefs = sk::Prefs::open(dir.path);
    // Stores the very values the loop sets again, so that even its first frame changes nothing.
    // The count is read after this commit and leaves it out.
    prefs->set_int("score", 7);
    prefs->set_float("play_time", 1.25f);
    prefs->commit();
    const std::uint64_t before = prefs->commit_count();
    for (auto _ : state) {
        prefs->set_int("score", 7);
        prefs->set_float("play_time", 1.25f);
        benchmark::DoNotOptimize(prefs->commit());
    }
    report_commits(state, prefs->commit_count() - before);
}

// Baseline: the same two values set in a store that never touches a file.
void BM_InMemorySetTwo(benchmark::State& state) {
    auto prefs = sk::Prefs::in_memory();
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        prefs->set_int("score", frame);
        prefs->set_float("play_time", static_cast<float>(frame) * 0.25f);
        benchmark::DoNotOptimize(prefs->commit());
    }
}

// Baseline: what SQLite itself needs for one transaction of two upserts, with the store's settings.
void BM_RawSqliteUpsertTwo(benchmark::State& state) {
    TempDir dir;
    sqlite3* db = nullptr;
    const fs::path file = dir.path / "raw.db";
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // Must run before the upsert is prepared, which needs the table to exist. In WAL mode,
    // synchronous NORMAL leaves syncing to checkpoints, so a transaction does not normally wait
    // for the disk.
    sqlite3_exec(db,
                 "PRAGMA journal_mode = WAL; PRAGMA synchronous = NORMAL;"
                 "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
                 " ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID",
                 nullptr, nullptr, nullptr);
    // Prepared once outside the loop, so that the timing covers binding and running but no SQL
    // parsing.
    sqlite3_stmt *begin = nullptr, *commit = nullptr, *upsert = nullptr;
    sqlite3_prepare_v2(db, "BEGIN IMMEDIATE", -1, &begin, nullptr);
    sqlite3_prepare_v2(db, "COMMIT", -1, &commit, nullptr);
    // Only the first frame inserts. Later frames meet the same two keys and update them, so the
    // table stays at two rows.
    sqlite3_prepare_v2(db,
                       "INSERT INTO prefs(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, NULL)"
                       " ON CONFLICT(key) DO UPDATE SET type = excluded.type,"
                       " ival = excluded.ival, fval = excluded.fval, sval = excluded.sval",
                       -1, &upsert, nullptr);
    auto step = [](sqlite3_stmt* s) {
        sqlite3_step(s);
        // Without the reset the next bind on this statement would be refused. A reset keeps the
        // bound values.
        sqlite3_reset(s);
    };
    std::int32_t frame = 0;
    for (auto _ : state) {
        ++frame;
        step(begin);
        sqlite3_bind_text(upsert, 1, "score", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 0);
        sqlite3_bind_int(upsert, 3, frame);
        // Clears the double that play_time left in this parameter on the previous frame; ival is
        // cleared likewise for play_time below.
        sqlite3_bind_null(upsert, 4);
        step(upsert);
        sqlite3_bind_text(upsert, 1, "play_time", -1, SQLITE_STATIC);
        sqlite3_bind_int(upsert, 2, 1);
        sqlite3_bind_null(upsert, 3);
        sqlite3_bind_double(upsert, 4, static_cast<float>(frame) * 0.25f);
        step(upsert);
        step(commit);
    }
    // Statements go before the connection, since sqlite3_close_v2 would otherwise put off the real
    // close until they are finalized.
    for (sqlite3_stmt* s : {begin, commit, upsert}) sqlite3_finalize(s);
    sqlite3_close_v2(db);
}

BENCHMARK(BM_FrameTwoChanges)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RawSqliteUpsertTwo)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_FrameUnchanged)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_InMemorySetTwo)
    ->Unit(benchmark::kNanosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
    // The BM_ strings must match the names registered above, so rename both together.
    return sk::bench::run_with_ratios(
        argc, argv,
        {{"frame with two changes", "BM_FrameTwoChanges", "bare SQLite upsert of two rows",
          "BM_RawSqliteUpsertTwo"},
         {"unchanged frame", "BM_FrameUnchanged", "two in-memory sets", "BM_InMemorySetTwo"},
         {"frame with two changes", "BM_FrameTwoChanges", "unchanged frame", "BM_FrameUnchanged"}});
}
