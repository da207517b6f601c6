#include "platform/prefs/Prefs.h"

#include "platform/core/Compat.h"
#include "platform/core/Printable.h"
#include "platform/core/World.h"
#include "platform/prefs/PrefsTestSeam.h"

#include <bit>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace sk {

namespace fs = std::filesystem;

namespace {

// "Skyk": marks the file as ours before any other check is trusted.
constexpr std::int32_t kApplicationId = 0x536b796b;
// read_existing accepts exactly this number and converts nothing, so raising it alone makes stores
// written with the old number fail to open.
constexpr int kSchemaVersion = 1;
static_assert(kApplicationId == 1399552363 && kSchemaVersion == 1,
              "kCreateSchema spells both out as literals");

// Built in one transaction inside a side file and renamed into place, so a crash during the
// very first start leaves either no store or a complete one.
constexpr const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
    " ival INTEGER, fval REAL, sval TEXT) WITHOUT ROWID;"
    "PRAGMA application_id = 1399552363;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// Overwrites all four value columns on a conflict, so a key that changes from an integer to a
// string does not keep its old ival.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, ival, fval, sval) VALUES(?1, ?2, ?3, ?4, ?5)"
    " ON CONFLICT(key) DO UPDATE SET type = excluded.type, ival = excluded.ival,"
    " fval = excluded.fval, sval = excluded.sval";

// Every message starts with the path concerned. Being noreturn, it can end a branch in a function
// that must return a value, as in decode_row.
[[noreturn]] void fail(const fs::path& file, std::string_view reason) {
    throw PrefsError(file.string() + ": " + std::string(reason));
}

// Appends to the whole name instead of replacing the extension, because SQLite names its side
// files that way: "x.db" has "x.db-wal".
fs::path with_suffix(const fs::path& file, const char* suffix) {
    fs::path p = file;
    p += suffix;
    return p;
}

// Keys come from the file, so they are shown escaped: the error must stay on one line.
std::string quoted(std::string_view key) { return "\"" + printable(key, true) + "\""; }

// Text the store holds that is not UTF-8 (written by another program, or by a version that let
// it in) comes back with its bad bytes written out as \xNN: every reader, JSON output included,
// can show it, and nothing else of the store is lost.
std::string readable(std::string text) { return valid_utf8(text) ? text : printable(text); }

// Turns control characters, line breaks among them, into spaces so that text from SQLite fits on
// one line of an error.
std::string one_line(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
    return out;
}

// Accepts a null handle. If a statement is still open, sqlite3_close_v2 puts off the real close
// until that statement is finalized, so the order of destruction is not critical here.
struct ConnCloser {
    void operator()(sqlite3* c) const { sqlite3_close_v2(c); }
};
using Conn = std::unique_ptr<sqlite3, ConnCloser>;

struct StmtFinalizer {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Stmt = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

// SQLite's reason for the last failure on `c`, or the generic text for `rc` without a handle.
// A full disk often reaches SQLite as a failed write of its log or index ("disk I/O error"); the
// system's own reason says what is wrong.
std::string sqlite_reason(sqlite3* c, int rc) {
    if (!c) return sqlite3_errstr(rc);
    std::string why = sqlite3_errmsg(c);
    const int sys = sqlite3_system_errno(c);
    if (sys == ENOSPC || sys == EDQUOT) return "the disk is full (" + why + ")";
    if (sys != 0 && (sqlite3_extended_errcode(c) & 0xff) == SQLITE_IOERR)
        why += ": " + std::string(std::strerror(sys));
    return why;
}

// Failures while reading an existing file: a file SQLite calls malformed is damaged; anything
// else (permissions, I/O) is reported as it is.
[[noreturn]] void fail_read(const fs::path& file, sqlite3* c, int rc) {
    // The low byte is the primary code; the bits above it carry the extended detail.
    // SQLITE_CORRUPT_INDEX (779) gives 11, which is SQLITE_CORRUPT, and so counts as damage.
    int primary = rc & 0xff;
    std::string why = sqlite_reason(c, rc);
    if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT) fail(file, "damaged: " + why);
    fail(file, "cannot read: " + why);
}

// Returns an owned statement or throws. A failure is worded as a read failure, even for the write
// statements that Prefs::open prepares through here.
Stmt prepare(sqlite3* c, const char* sql, const fs::path& file, unsigned flags = 0) {
    sqlite3_stmt* s = nullptr;
    int rc = sqlite3_prepare_v3(c, sql, -1, flags, &s, nullptr);
    if (rc != SQLITE_OK) fail_read(file, c, rc);
    return Stmt(s);
}

// One integer from a constant single-value pragma.
std::int64_t pragma_int(sqlite3* c, const char* sql, const fs::path& file) {
    Stmt s = prepare(c, sql, file);
    int rc = sqlite3_step(s.get());
    if (rc != SQLITE_ROW) fail_read(file, c, rc);
    return sqlite3_column_int64(s.get(), 0);
}

// Runs one or more statements whose rows are not needed. The text in msg is allocated by SQLite,
// so it is copied into why before it is freed and before the throw.
void exec_or_fail(sqlite3* c, const char* sql, const fs::path& file, std::string_view what) {
    char* msg = nullptr;
    if (sqlite3_exec(c, sql, nullptr, nullptr, &msg) != SQLITE_OK) {
        std::string why = msg ? msg : sqlite3_errmsg(c);
        sqlite3_free(msg);
        fail(file, std::string(what) + " (" + why + ")");
    }
}

// True for -0.0 as well, since it compares equal to 0.0. These are the floats for which commit
// also stores the bits in ival, so this test and decode_float must agree.
bool is_zero_or_nan(float f) { return f == 0.0f || std::isnan(f); }

// REAL keeps every float exactly except the sign of zero (stored as integer 0) and NaN (stored
// as NULL); for those two the row also carries the float's bits in ival.
std::optional<float> decode_float(sqlite3_stmt* s) {
    int ftype = sqlite3_column_type(s, 3);
    if (sqlite3_column_type(s, 2) == SQLITE_INTEGER) {
        float bits = sk::bit_cast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(s, 2)));
        bool fval_zero = ftype != SQLITE_NULL && sqlite3_column_double(s, 3) == 0.0;
        if ((ftype == SQLITE_NULL && std::isnan(bits)) || (fval_zero && bits == 0.0f)) return bits;
    }
    if (ftype != SQLITE_FLOAT && ftype != SQLITE_INTEGER) return std::nullopt;
    double d = sqlite3_column_double(s, 3);
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(d);
}

PrefValue decode_row(sqlite3_stmt* s, const fs::path& file, std::string_view key) {
    std::int64_t type = sqlite3_column_int64(s, 1);
    if (sqlite3_column_type(s, 1) != SQLITE_INTEGER || type < 0 || type > 2) {
        fail(file, "damaged: key " + quoted(key) + ": unknown value type");
    }
    switch (static_cast<PrefType>(type)) {
        case PrefType::Int: {
            std::int64_t v = sqlite3_column_int64(s, 2);
            if (sqlite3_column_type(s, 2) != SQLITE_INTEGER ||
                v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                fail(file, "damaged: key " + quoted(key) + ": not a 32-bit integer");
            }
            return PrefValue::of_int(static_cast<std::int32_t>(v));
        }
        case PrefType::Float: {
            std::optional<float> f = decode_float(s);
            if (!f) fail(file, "damaged: key " + quoted(key) + ": not a single-precision number");
            return PrefValue::of_float(*f);
        }
        case PrefType::String:
            break;
    }
    if (sqlite3_column_type(s, 4) != SQLITE_TEXT) {
        fail(file, "damaged: key " + quoted(key) + ": string value missing");
    }
    const char* text = reinterpret_cast<const char*>(sqlite3_column_text(s, 4));
    return PrefValue::of_string(
        readable(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(s, 4)))));
}

// Checks an existing file read-only and returns its values; throws before anything is written.
std::map<std::string, PrefValue, std::less<>> read_existing(const fs::path& file) {
    {
        // SQLite treats a file shorter than a page as an empty database; the header says more.
        char header[16] = {};
        std::ifstream in(file, std::ios::binary);
        if (!in) fail(file, std::string("cannot read: ") + std::strerror(errno));
        in.read(header, sizeof header);
        if (in.gcount() != sizeof header || std::memcmp(header, "SQLite format 3", 16) != 0) {
            fail(file, "damaged: file is not a database");
        }
    }
    sqlite3* raw = nullptr;
    int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr);
    Conn c(raw);
    if (rc != SQLITE_OK) fail_read(file, c.get(), rc);
    {
        // A write-ahead-log store in a folder this process may not write cannot get its shared
        // index; with no writer about (none could write there either) the file alone is whole.
        sqlite3_stmt* probe = nullptr;
        rc = sqlite3_prepare_v2(c.get(), "PRAGMA application_id", -1, &probe, nullptr);
        if (rc == SQLITE_OK) rc = sqlite3_step(probe);
        sqlite3_finalize(probe);
        if ((rc & 0xff) == SQLITE_CANTOPEN || (rc & 0xff) == SQLITE_READONLY) {
            c.reset();
            std::string uri = "file:";
            for (unsigned char ch : file.string()) {
                if (std::isalnum(ch) || ch == '/' || ch == '.' || ch == '-' || ch == '_') {
                    uri += static_cast<char>(ch);
                } else {
                    char buf[4];
                    std::snprintf(buf, sizeof buf, "%%%02X", ch);
                    uri += buf;
                }
            }
            uri += "?immutable=1";
            raw = nullptr;
            rc = sqlite3_open_v2(uri.c_str(), &raw,
                                 SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOFOLLOW,
                                 nullptr);
            c.reset(raw);
            if (rc != SQLITE_OK) fail_read(file, c.get(), rc);
        }
    }

    std::int64_t app_id = pragma_int(c.get(), "PRAGMA application_id", file);
    if (app_id != kApplicationId) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "not a Skykin progress store (application id 0x%08x)",
                      static_cast<std::uint32_t>(app_id));
        fail(file, buf);
    }
    std::int64_t version = pragma_int(c.get(), "PRAGMA user_version", file);
    if (version > kSchemaVersion) {
        fail(file, "written by a newer version (schema " + std::to_string(version) + ")");
    }
    if (version != kSchemaVersion) {
        fail(file, "damaged: unknown schema version " + std::to_string(version));
    }

    {
        static constexpr const char* kColumns[] = {"key", "type", "ival", "fval", "sval"};
        Stmt s = prepare(c.get(), "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", file);
        std::size_t n = 0;
        bool same = true;
        while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
            const char* name = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
            same = same && n < std::size(kColumns) && name && std::strcmp(name, kColumns[n]) == 0;
            ++n;
        }
        if (rc != SQLITE_DONE) fail_read(file, c.get(), rc);
        if (!same || n != std::size(kColumns)) {
            fail(file, "damaged: table prefs is missing or has other columns");
        }
    }
    {
        Stmt s = prepare(c.get(), "PRAGMA quick_check(1)", file);
        rc = sqlite3_step(s.get());
        if (rc != SQLITE_ROW) fail_read(file, c.get(), rc);
        const char* verdict = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        if (!verdict || std::strcmp(verdict, "ok") != 0) {
            // The first line only names the schema ("*** in database main ***"); the last says why.
            std::string_view why = verdict ? verdict : "integrity check failed";
            why = why.substr(why.find_last_of('\n') + 1);
            fail(file, "damaged: " + one_line(why));
        }
    }

    std::map<std::string, PrefValue, std::less<>> values;
    Stmt s = prepare(c.get(), "SELECT key, type, ival, fval, sval FROM prefs", file);
    while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
        const char* k = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
        std::string key = readable(
            std::string(k ? k : "", static_cast<std::size_t>(sqlite3_column_bytes(s.get(), 0))));
        PrefValue v = decode_row(s.get(), file, key);
        values.emplace(std::move(key), std::move(v));
    }
    if (rc != SQLITE_DONE) fail_read(file, c.get(), rc);
    return values;
}

// Best effort: a path that cannot be opened is skipped and no error is reported. The caller passes
// O_DIRECTORY to flush a directory, which is what makes a rename in it durable.
void fsync_path(const fs::path& p, int flags) {
    int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// Ignores errors, including the usual one where the file is not there.
void remove_quietly(const fs::path& p) {
    std::error_code ec;
    fs::remove(p, ec);
}

// Writes a complete empty store next to `file` and renames it into place.
void create_fresh(const fs::path& file) {
    const fs::path tmp = with_suffix(file, ".new");
    for (const char* leftover : {"", "-wal", "-shm", "-journal"})
        remove_quietly(with_suffix(tmp, leftover));
    {
        sqlite3* raw = nullptr;
        int rc = sqlite3_open_v2(tmp.c_str(), &raw,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                                 nullptr);
        Conn c(raw);
        if (rc != SQLITE_OK) fail(tmp, "cannot create (" + sqlite_reason(c.get(), rc) + ")");
        exec_or_fail(c.get(), "PRAGMA journal_mode = WAL", tmp, "cannot create");
        exec_or_fail(c.get(), kCreateSchema, tmp, "cannot create");
        exec_or_fail(c.get(), "PRAGMA wal_checkpoint(TRUNCATE)", tmp, "cannot create");
        if (sqlite3_close(c.release()) != SQLITE_OK) fail(tmp, "cannot create (close failed)");
    }
    remove_quietly(with_suffix(tmp, "-wal"));
    remove_quietly(with_suffix(tmp, "-shm"));
    fsync_path(tmp, O_RDONLY);
    // A -wal left behind by a deleted store would be replayed onto the new file.
    remove_quietly(with_suffix(file, "-wal"));
    remove_quietly(with_suffix(file, "-shm"));
    std::error_code ec;
    fs::rename(tmp, file, ec);
    if (ec) fail(file, "cannot create (" + ec.message() + ")");
    fsync_path(file.parent_path().empty() ? fs::path(".") : file.parent_path(),
               O_RDONLY | O_DIRECTORY);
}

}  // namespace

// Owns the lock, the write connection and the statements that commit reuses. Members start as null
// or -1, so an instance left half filled by a throw in Prefs::open is still destroyed correctly.
struct Prefs::Db {
    sqlite3* conn = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* upsert = nullptr;
    int lock_fd = -1;

    ~Db() {
        // Finalized before the close, as an open statement would keep the connection alive past
        // the release of the lock. Finalizing null does nothing.
        for (sqlite3_stmt* s : {begin, commit, rollback, upsert}) sqlite3_finalize(s);
        sqlite3_close_v2(conn);
        // Unlocked only after the connection has checkpointed and closed.
        if (lock_fd >= 0) ::close(lock_fd);
    }

    // Steps a statement once and leaves it ready for reuse.
    int step(sqlite3_stmt* s) const {
        // The step's code is kept because it is the one callers compare with SQLITE_DONE. A reset
        // leaves the bindings in place, so commit has to bind every parameter anew.
        int rc = sqlite3_step(s);
        sqlite3_reset(s);
        return rc;
    }
};

const char* to_string(PrefType t) {
    switch (t) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "?";
}

bool PrefValue::operator==(const PrefValue& o) const {
    if (type != o.type) return false;
    switch (type) {
        case PrefType::Int:
            return i == o.i;
        // Bits, not ==: -0.0 must count as a change from 0.0 and NaN as equal to itself.
        case PrefType::Float:
            return sk::bit_cast<std::uint32_t>(f) == sk::bit_cast<std::uint32_t>(o.f);
        case PrefType::String:
            return s == o.s;
    }
    return false;
}

PrefsError::PrefsError(const std::string& what) : std::runtime_error(printable(what)) {}

Prefs::Prefs() = default;

Prefs::~Prefs() {
    // Last chance to save changes made since the latest commit. It runs before db_ is destroyed,
    // while the connection and the lock are still held.
    if (db_ && dirty()) commit();
}

std::unique_ptr<Prefs> Prefs::in_memory() { return std::unique_ptr<Prefs>(new Prefs()); }

std::unique_ptr<Prefs> Prefs::read(const fs::path& data_dir) {
    const fs::path file = data_dir / kFileName;
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(file, ec);
    if (st.type() == fs::file_type::not_found) return nullptr;
    if (ec) fail(file, "cannot read: " + ec.message());
    if (st.type() == fs::file_type::symlink)
        fail(file, "is a symbolic link; the store is not followed out of its folder");
    if (st.type() != fs::file_type::regular) fail(file, "not a regular file");
    std::unique_ptr<Prefs> p(new Prefs());
    p->file_ = file;
    p->read_only_ = true;
    // An empty file is a store that was never written: nothing to read, and nothing replaced.
    if (fs::file_size(file, ec) == 0 && !ec) return p;
    p->values_ = read_existing(file);
    return p;
}

std::unique_ptr<Prefs> Prefs::open(const fs::path& data_dir) {
    std::error_code ec;
    fs::create_directories(data_dir, ec);
    if (ec) fail(data_dir, "cannot create the data folder (" + ec.message() + ")");

    std::unique_ptr<Prefs> p(new Prefs());
    p->file_ = data_dir / kFileName;
    const fs::path& file = p->file_;
    p->db_ = std::make_unique<Db>();
    Db& db = *p->db_;

    const fs::path lock = with_suffix(file, ".lock");
    db.lock_fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (db.lock_fd < 0)
        fail(lock, std::string("cannot create the lock file: ") + std::strerror(errno));
    if (::flock(db.lock_fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) fail(file, "in use by another Skykin process");
        fail(lock, std::string("cannot lock: ") + std::strerror(errno));
    }

    // The store stays inside its data folder: a link there is not followed out of it.
    fs::file_status st = fs::symlink_status(file, ec);
    if (ec && st.type() != fs::file_type::not_found) fail(file, "cannot read: " + ec.message());
    if (st.type() == fs::file_type::symlink)
        fail(file, "is a symbolic link; the store is not followed out of its folder");
    const bool regular = st.type() == fs::file_type::regular;
    if (!regular && st.type() != fs::file_type::not_found) fail(file, "not a regular file");
    // Only an absent or empty file is a new store; anything else must prove it is ours.
    if (!regular || (fs::file_size(file, ec) == 0 && !ec)) {
        create_fresh(file);
    } else {
        p->values_ = read_existing(file);
    }

    int rc = sqlite3_open_v2(file.c_str(), &db.conn, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOFOLLOW,
                             nullptr);
    if (rc != SQLITE_OK) fail(file, "cannot open for writing (" + sqlite_reason(db.conn, rc) + ")");
    // SQLite falls back to read-only silently when it may not write; every commit would fail.
    if (sqlite3_db_readonly(db.conn, "main") == 1)
        fail(file, "cannot open for writing (read-only)");
    {
        Stmt mode = prepare(db.conn, "PRAGMA journal_mode = WAL", file);
        rc = sqlite3_step(mode.get());
        const char* got = rc == SQLITE_ROW
                              ? reinterpret_cast<const char*>(sqlite3_column_text(mode.get(), 0))
                              : nullptr;
        if (!got || std::strcmp(got, "wal") != 0) {
            fail(file, "cannot use a write-ahead log here (" + sqlite_reason(db.conn, rc) + ")");
        }
    }
    exec_or_fail(db.conn, "PRAGMA synchronous = NORMAL", file, "cannot open for writing");
    // Never wait on a lock inside a frame: a busy file fails this commit and the next one retries.
    sqlite3_busy_timeout(db.conn, 0);

    db.begin = prepare(db.conn, "BEGIN IMMEDIATE", file, SQLITE_PREPARE_PERSISTENT).release();
    db.commit = prepare(db.conn, "COMMIT", file, SQLITE_PREPARE_PERSISTENT).release();
    db.rollback = prepare(db.conn, "ROLLBACK", file, SQLITE_PREPARE_PERSISTENT).release();
    db.upsert = prepare(db.conn, kUpsert, file, SQLITE_PREPARE_PERSISTENT).release();
    return p;
}

// Types are not converted: a key that holds the float 3.0 gives def here, just as an absent key
// does. The float and string getters work alike.
std::int32_t Prefs::get_int(std::string_view key, std::int32_t def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == PrefType::Int ? it->second.i : def;
}

float Prefs::get_float(std::string_view key, float def) const {
    auto it = values_.find(key);
    return it != values_.end() && it->second.type == PrefType::Float ? it->second.f : def;
}

std::string Prefs::get_string(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    return std::string(it != values_.end() && it->second.type == PrefType::String ? it->second.s
                                                                                  : def);
}

bool Prefs::has_key(std::string_view key) const { return values_.find(key) != values_.end(); }

std::optional<PrefValue> Prefs::get(std::string_view key) const {
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

void Prefs::set_int(std::string_view key, std::int32_t v) { set(key, PrefValue::of_int(v)); }

void Prefs::set_float(std::string_view key, float v) { set(key, PrefValue::of_float(v)); }

// Compares before building a PrefValue, so setting an unchanged string copies nothing.
void Prefs::set_string(std::string_view key, std::string_view v) {
    auto it = values_.find(key);
    if (it != values_.end() && it->second.type == PrefType::String && it->second.s == v) return;
    set(key, PrefValue::of_string(std::string(v)));
}

void Prefs::set(std::string_view key, const PrefValue& v) {
    // Only the field of the value's own type is kept, so all() shows clean values.
    PrefValue clean;
    switch (v.type) {
        case PrefType::Int:
            clean = PrefValue::of_int(v.i);
            break;
        case PrefType::Float:
            clean = PrefValue::of_float(v.f);
            break;
        case PrefType::String:
            clean = PrefValue::of_string(v.s);
            break;
    }
    auto it = values_.find(key);
    if (it != values_.end()) {
        // An equal value leaves the key unmarked, so setting the same thing every frame causes no
        // writes.
        if (it->second == clean) return;
        it->second = std::move(clean);
    } else {
        values_.emplace(std::string(key), std::move(clean));
    }
    // The key is in values_ by now, which commit relies on when it looks up each dirty key. A
    // value changed from 5 to 6 and back to 5 between commits stays marked and is written again.
    if (dirty_.find(key) == dirty_.end()) dirty_.emplace(std::string(key), true);
}

bool Prefs::commit() {
    if (dirty_.empty()) return true;
    if (read_only_) return false;
    if (!db_) {
        dirty_.clear();
        ++commits_;
        return true;
    }
    Db& db = *db_;
    int rc = db.step(db.begin);
    if (rc == SQLITE_DONE) {
        for (const auto& [key, unused] : dirty_) {
            const PrefValue& v = values_.find(key)->second;
            sqlite3_stmt* s = db.upsert;
            sqlite3_bind_text64(s, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
            sqlite3_bind_int(s, 2, static_cast<int>(v.type));
            sqlite3_bind_null(s, 3);
            sqlite3_bind_null(s, 4);
            sqlite3_bind_null(s, 5);
            switch (v.type) {
                case PrefType::Int:
                    sqlite3_bind_int(s, 3, v.i);
                    break;
                case PrefType::Float:
                    if (is_zero_or_nan(v.f))
                        sqlite3_bind_int64(s, 3, sk::bit_cast<std::uint32_t>(v.f));
                    if (!std::isnan(v.f)) sqlite3_bind_double(s, 4, v.f);
                    break;
                case PrefType::String:
                    sqlite3_bind_text64(s, 5, v.s.data(), v.s.size(), SQLITE_STATIC, SQLITE_UTF8);
                    break;
            }
            rc = db.step(s);
            if (rc != SQLITE_DONE) break;
        }
        if (rc == SQLITE_DONE) rc = db.step(db.commit);
    }
    if (rc != SQLITE_DONE) {
        // Read before the rollback replaces it; nothing of this frame stays half-applied.
        std::string error = sqlite_reason(db.conn, rc);
        if (!sqlite3_get_autocommit(db.conn)) db.step(db.rollback);
        if (!reported_failure_) {
            std::string line = printable(file_.string() + ": cannot save progress (" + error +
                                         "); keeping the changes and retrying every frame");
            if (error_sink_) {
                error_sink_(line);
            } else {
                std::fprintf(stderr, "%s\n", line.c_str());
            }
            reported_failure_ = true;
        }
        return false;
    }
    dirty_.clear();
    ++commits_;
    reported_failure_ = false;
    return true;
}

// Needs a store made by open, as one made by in_memory has no connection. While capped, a commit
// that needs another page fails as it would on a full disk, which exercises the retry path.
void PrefsTestSeam::cap_file_at_current_size(Prefs& p, bool capped) {
    // max_page_count never drops below the current size, so 1 means "no growth from here".
    sqlite3_exec(p.db_->conn,
                 capped ? "PRAGMA max_page_count = 1" : "PRAGMA max_page_count = 1073741823",
                 nullptr, nullptr, nullptr);
}

// The first usable source wins: the command line value, the program's own variable, the XDG data
// folder, then the home folder. An empty value counts as unset at each stage.
std::filesystem::path resolve_data_dir(const std::optional<std::filesystem::path>& cli_value) {
    if (cli_value && !cli_value->empty()) return *cli_value;
    auto env = [](const char* name) -> std::string {
        const char* v = std::getenv(name);
        return v ? v : "";
    };
    if (std::string dir = env("SKYKIN_DATA_DIR"); !dir.empty()) return dir;
    // Relative XDG paths are to be ignored.
    if (std::string xdg = env("XDG_DATA_HOME"); !xdg.empty() && fs::path(xdg).is_absolute()) {
        return fs::path(xdg) / "skykin";
    }
    std::string home = env("HOME");
    if (home.empty()) {
        // Falls back to the user database when HOME is unset. The name is copied at once because
        // getpwuid returns a pointer to storage that later calls may overwrite.
        if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) home = pw->pw_dir;
    }
    return fs::path(home) / ".local" / "share" / "skykin";
}

Prefs& prefs_of(World& world) {
    if (Prefs* p = world.service<Prefs>()) return *p;
    return world.keep(Prefs::in_memory());
}

bool has_prefs(const World& world) { return world.service<Prefs>() != nullptr; }

}  // namespace sk
