#pragma once
// The persistent preference store: typed int / float / string values by key, kept in memory and
// committed to a SQLite file once per frame that changed something. The game reads and writes
// through this class only; it never sees SQLite.
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sk {

class World;
enum class PrefType : std::uint8_t { Int = 0, Float = 1, String = 2 };

const char* to_string(PrefType t);

struct PrefValue {
    PrefType type = PrefType::Int;
    std::int32_t i = 0;
    float f = 0.0f;
    std::string s;

    static PrefValue of_int(std::int32_t v) { return {PrefType::Int, v, 0.0f, {}}; }
    static PrefValue of_float(float v) { return {PrefType::Float, 0, v, {}}; }
    static PrefValue of_string(std::string v) { return {PrefType::String, 0, 0.0f, std::move(v)}; }
    bool operator==(const PrefValue& o) const;
};

// A store that cannot be opened: not ours, damaged, newer schema, or in use by another process.
// `what()` is one line naming the file and the reason.
class PrefsError : public std::runtime_error {
public:
    explicit PrefsError(const std::string& what);
};

class Prefs {
public:
    // The store file inside a data folder.
    static constexpr const char* kFileName = "progress.db";

    // Opens (or creates) the store in `data_dir`, creating the folder if needed. Checks the file's
    // application id and schema version read-only before anything is written; takes the writer
    // lock. Throws PrefsError and leaves the file untouched if it is not ours, damaged or locked.
    static std::unique_ptr<Prefs> open(const std::filesystem::path& data_dir);
    // A store that lives in memory only (commit() is then a no-op that succeeds).
    static std::unique_ptr<Prefs> in_memory();
    // The values of the store in `data_dir` for reading only: no lock taken, nothing created or
    // replaced (an empty file reads as an empty store), so it works while a game holds the store,
    // while another program writes it, and on a read-only file or folder. nullptr when there is
    // no store. commit() of the result always fails. Throws PrefsError like open().
    static std::unique_ptr<Prefs> read(const std::filesystem::path& data_dir);

    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // Reads: an absent key, or a key stored with another type, yields the default.
    std::int32_t get_int(std::string_view key, std::int32_t def = 0) const;
    float get_float(std::string_view key, float def = 0.0f) const;
    std::string get_string(std::string_view key, std::string_view def = {}) const;
    bool has_key(std::string_view key) const;
    std::optional<PrefValue> get(std::string_view key) const;
    const std::map<std::string, PrefValue, std::less<>>& all() const { return values_; }

    // Writes go to memory at once; a write replaces the key's type. A write of the value and type
    // the key already has changes nothing and makes no commit.
    void set_int(std::string_view key, std::int32_t v);
    void set_float(std::string_view key, float v);
    void set_string(std::string_view key, std::string_view v);
    void set(std::string_view key, const PrefValue& v);

    // Commits every key changed since the last commit in one transaction. Returns true when the
    // store is in step with the file afterwards (also when there was nothing to commit). A failed
    // commit (disk full, I/O error) keeps the values in memory and the keys dirty, logs one line
    // the first time through `on_error`, and is retried by the next call.
    bool commit();
    bool dirty() const { return !dirty_.empty(); }
    // True from a failed commit until one succeeds: what the player is shown ("progress is not
    // being saved") while the store keeps retrying.
    bool save_failing() const { return reported_failure_; }
    std::uint64_t commit_count() const { return commits_; }
    // Where the one-line error of a failed commit goes (default: stderr).
    void set_error_sink(void (*sink)(const std::string&)) { error_sink_ = sink; }
    const std::filesystem::path& file() const { return file_; }

private:
    friend struct PrefsTestSeam;
    Prefs();
    struct Db;
    std::unique_ptr<Db> db_;
    std::filesystem::path file_;
    std::map<std::string, PrefValue, std::less<>> values_;
    std::map<std::string, bool, std::less<>> dirty_;
    std::uint64_t commits_ = 0;
    bool reported_failure_ = false;
    bool read_only_ = false;
    void (*error_sink_)(const std::string&) = nullptr;
};

// The store a World's components read and write: the one lent to it (World::lend, as the app and
// the test world do), else an in-memory store the World keeps from the first call on.
Prefs& prefs_of(World& world);
// Whether anyone lent or asked for a store yet (screens that show saved values check first).
bool has_prefs(const World& world);

// The data folder: `cli_value` if given, else $SKYKIN_DATA_DIR, else $XDG_DATA_HOME/skykin,
// else ~/.local/share/skykin.
std::filesystem::path resolve_data_dir(const std::optional<std::filesystem::path>& cli_value);

}  // namespace sk
