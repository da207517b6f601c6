/*
 * Turns the content tables into scene files: JSON text for the game, its scenery and its levels,
 * and a PNG heightmap for the ground. Small builders each return a piece of JSON, which game() and
 * world() nest into whole documents and text() lays out. generate_world() collects the results in
 * memory, keyed by relative path, and write_world() then puts them on disk. The documents refer to
 * each other by those same paths, so an include and its key must change together. Members keep the
 * order in which they are added, since Json is the ordered kind.
 */
#include "tools/worldgen/World.h"

#include <fstream>
#include <stdexcept>

#include <png.h>
#include <nlohmann/json.hpp>

#include "tools/worldgen/Content.h"

namespace sk::worldgen {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// JSON as the scene files are written by hand: an object or array that fits on one line stays
// on it, longer ones open up one member a line.
constexpr std::size_t kLineWidth = 110;

// Builds the flat form by recursion, because dump() without an indent puts no space after commas
// and colons: this gives {"a": [1, 2]}, not {"a":[1,2]}. Keys go through dump() too, so they are
// quoted and escaped.
std::string one_line(const Json& j) {
    if (j.is_object()) {
        std::string s = "{";
        bool first = true;
        for (auto it = j.begin(); it != j.end(); ++it) {
            s += (first ? "" : ", ") + Json(it.key()).dump() + ": " + one_line(it.value());
            first = false;
        }
        return s + "}";
    }
    if (j.is_array()) {
        std::string s = "[";
        for (std::size_t i = 0; i < j.size(); ++i) s += (i ? ", " : "") + one_line(j[i]);
        return s + "]";
    }
    return j.dump();
}

// Tries the flat form first and opens the value only when indent plus text passes kLineWidth: at
// indent 4, 106 characters stay on the line and 107 open up. Scalars and empty containers have
// nothing to open, so they stay flat at any length.
void write(const Json& j, std::size_t indent, std::string& out) {
    const std::string flat = one_line(j);
    if (indent + flat.size() <= kLineWidth || !(j.is_object() || j.is_array()) || j.empty()) {
        out += flat;
        return;
    }
    // Members sit two columns deeper and the closing bracket returns to indent. The opening
    // bracket gets no padding, as the caller has already written the padding or the key before it.
    const std::string pad(indent + 2, ' ');
    if (j.is_object()) {
        out += "{\n";
        std::size_t i = 0;
        for (auto it = j.begin(); it != j.end(); ++it, ++i) {
            out += pad + Json(it.key()).dump() + ": ";
            write(it.value(), indent + 2, out);
            // The last member gets no comma, since JSON does not allow a trailing one.
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "}";
    } else {
        out += "[\n";
        for (std::size_t i = 0; i < j.size(); ++i) {
            out += pad;
            write(j[i], indent + 2, out);
            out += i + 1 < j.size() ? ",\n" : "\n";
        }
        out += std::string(indent, ' ') + "]";
    }
}

std::string text(const Json& j) {
    std::string out;
    write(j, 0, out);
    return out + "\n";
}

// Compares the text of the names, case included, and returns the first match as a reference into
// the table. A name that is not there means the code and the tables disagree, so it throws rather
// than leave an object out of the scene.
const Piece& piece(const std::vector<Piece>& pieces, const std::string& name) {
    for (const Piece& p : pieces)
        if (name == p.name) return p;
    throw std::logic_error("world generator: no piece '" + name + "'");
}

// Malformed JSON in a piece throws here, and the exception passes up through generate_world()
// before a file is written.
Json parse(const Piece& p) { return Json::parse(p.json); }

Json vec3(const std::array<double, 3>& v) { return Json::array({v[0], v[1], v[2]}); }

// --- the ground ----------------------------------------------------------------------------

// The lowest ground, grey level 0 of the heightmap; a grey level is a centimetre.
constexpr int kBaseCm = -500;
// Ties grey levels to metres: height = (grey + kBaseCm) / kStepsPerMetre, so grey 650 is (650 -
// 500) / 100 = 1.5 m. terrain() writes both values beside the heightmap, so they must match how
// the picture was encoded.
constexpr int kStepsPerMetre = 100;

// Called by libpng with each run of output bytes. The io pointer is the string handed to
// png_set_write_fn, which must outlive the writing.
void png_append(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}

// The terrain as a 16-bit greyscale PNG, written the same way every time (no time stamp).
std::string heightmap_png() {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) throw std::runtime_error("world generator: libpng cannot start");
    // Two bytes a sample, rows packed without padding: 81 * 81 * 2 = 13122 bytes.
    std::vector<png_byte> rows(static_cast<std::size_t>(kTerrainSamples) * kTerrainSamples * 2);
    for (int r = 0; r < kTerrainSamples; ++r)
        for (int c = 0; c < kTerrainSamples; ++c) {
            // Shifts heights so that the base becomes 0: -500 cm gives 0 and 150 cm gives 650,
            // stored as bytes 2 and 138. A 16-bit height reaches at most 32767 + 500 = 33267, so
            // in practice only ground below the base trips the check.
            const int grey = kTerrainCm[r][c] - kBaseCm;
            if (grey < 0 || grey > 65535)
                throw std::logic_error("world generator: terrain below its base");
            png_byte* px = &rows[(static_cast<std::size_t>(r) * kTerrainSamples + c) * 2];
            px[0] = static_cast<png_byte>(grey >> 8);  // PNG samples are big-endian
            px[1] = static_cast<png_byte>(grey & 0xff);
        }
    // libpng reports an error by jumping back to this point instead of returning. The buffers are
    // therefore built above it, and nothing with a destructor is created in this function between
    // here and the last libpng call, because a jump would skip that destructor.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("world generator: the heightmap cannot be encoded");
    }
    png_set_write_fn(png, &out, png_append, nullptr);
    png_set_IHDR(png, info, kTerrainSamples, kTerrainSamples, 16, PNG_COLOR_TYPE_GRAY,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Another level would change the bytes of the file but not the heights in it.
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    for (int r = 0; r < kTerrainSamples; ++r)
        png_write_row(png, &rows[static_cast<std::size_t>(r) * kTerrainSamples * 2]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

Json terrain() {
    // The numbers depend on each other: 81 samples make 80 cells, and 80 * 5.0 = 400, so a corner
    // at -200 puts the middle of the ground at the origin. The base is an integer division, -500 /
    // 100 = -5, and stays exact only while kBaseCm is a multiple of kStepsPerMetre.
    return Json{{"id", "terrain"},
                {"tag", "terrain"},
                {"position", Json::array({-200.0, 0, -200.0})},
                {"components", Json::array({Json{{"type", "TerrainCollider"},
                                                 {"heightmap", "game/terrain.png"},
                                                 {"heightmap_base", kBaseCm / kStepsPerMetre},
                                                 {"heightmap_steps", kStepsPerMetre},
                                                 {"cell_size", 5.0}}})}};
}

// --- scenery -------------------------------------------------------------------------------

Json props(const char* group, const std::vector<Prop>& table, const Json& collider) {
    Json children = Json::array();
    for (const Prop& p : table) {
        Json o{{"id", p.id}, {"position", vec3(p.position)}};
        // The flag decides, not the angle, so a turned prop with a yaw of 0 still gets a rotation
        // member.
        if (p.turned) o["rotation"] = Json::array({0, p.yaw_deg, 0});
        o["scale"] = p.scale;
        // Each prop gets its own copy of the group's collider; only the mesh differs from row to
        // row.
        o["components"] = Json::array(
            {collider, Json{{"type", "Renderer"}, {"mesh", std::string("model:") + p.model}}});
        children.push_back(std::move(o));
    }
    return Json{{"id", group}, {"children", std::move(children)}};
}

Json world() {
    Json children = Json::array({terrain(), parse(piece(kPieces, "world/water")),
                                 parse(piece(kPieces, "world/drinking_places")),
                                 parse(piece(kPieces, "world/home_area")),
                                 parse(piece(kPieces, "world/village"))});
    // The centre is half the height, 3.4 / 2 = 1.7, so the capsule stands on the tree's position
    // instead of being sunk halfway. Change the two together; the rocks' box follows the same rule
    // with 0.7 / 2 = 0.35.
    children.push_back(props("trees", kTrees,
                             Json{{"type", "CapsuleCollider"},
                                  {"radius", 0.35},
                                  {"height", 3.4},
                                  {"centre", Json::array({0, 1.7, 0})}}));
    children.push_back(props("rocks", kRocks,
                             Json{{"type", "BoxCollider"},
                                  {"size", Json::array({1.2, 0.7, 1.0})},
                                  {"centre", Json::array({0, 0.35, 0})}}));
    children.push_back(parse(piece(kPieces, "world/island_sand")));
    return Json{
        {"_comment",
         "The game world's scenery, written by the world generator (make world): edit "
         "tools/worldgen, not this file."},
        {"objects", Json::array({Json{
                        {"id", "world"}, {"children", children}, {"_comment", kWorldComment}}})}};
}

// --- the game scene ------------------------------------------------------------------------

Json start_points() {
    Json children = Json::array();
    for (const Start& s : kLevelStarts) {
        Json marker{{"id", s.id}, {"position", vec3(s.position)}};
        // Starts have no turned flag: a yaw of 0 already looks along +Z, so the rotation is simply
        // left out.
        if (s.yaw_deg != 0.0) marker["rotation"] = Json::array({0, s.yaw_deg, 0});
        children.push_back(std::move(marker));
    }
    return Json{{"id", "start_points"}, {"children", std::move(children)}};
}

// The level script names each level's start twice (the level's marker and the player's place):
// both come from the one table of starts.
Json level_script() {
    Json o = parse(piece(kPieces, "level_script"));
    // A reference into o, so the fields set below end up in the object that is returned.
    Json& script = o["components"][0];
    Json places = Json::array();
    for (std::size_t i = 0; i < kLevelStarts.size(); ++i) {
        // Table index 0 becomes Lvl_1_pos. A field already in the piece keeps its place and gets
        // the new value; others are added at the end.
        script["Lvl_" + std::to_string(i + 1) + "_pos"] = kLevelStarts[i].id;
        places.push_back(kLevelStarts[i].id);
    }
    script["player_positions"] = std::move(places);
    return o;
}

Json coins() {
    Json children = Json::array();
    for (const Spot& s : kCoins)
        children.push_back(
            Json{{"template", "coin"}, {"id", s.id}, {"position", vec3(s.position)}});
    return Json{{"id", "coins_world"}, {"children", std::move(children)}};
}

// Both the includes in game() and the keys in generate_world() come from here, so they cannot
// drift apart. Index 0 is level_1.json.
std::string level_file(std::size_t i) {
    return "game/levels/level_" + std::to_string(i + 1) + ".json";
}

Json game() {
    Json objects = Json::array();
    objects.push_back(Json{{"include", "game/ui.json"}});
    objects.push_back(parse(piece(kPieces, "materials")));
    objects.push_back(Json{{"include", "game/world.json"}});
    objects.push_back(start_points());
    for (const char* name : {"player", "cameras", "play_screen"})
        objects.push_back(parse(piece(kPieces, name)));
    objects.push_back(level_script());
    // The last two names differ in more than case and are separate entries in kPieces; piece()
    // needs each exactly as spelt.
    for (const char* name : {"damage_numbers", "ads_manager", "Adsmanager"})
        objects.push_back(parse(piece(kPieces, name)));
    Json levels = Json::array();
    // A new level needs a row in two tables: kLevels gives its file and this include, kLevelStarts
    // its marker and its Lvl_n_pos field.
    for (std::size_t i = 0; i < kLevels.size(); ++i)
        levels.push_back(Json{{"include", level_file(i)}});
    objects.push_back(
        Json{{"id", "levels"}, {"children", std::move(levels)}, {"_comment", kLevelsComment}});
    objects.push_back(coins());
    for (const char* name : {"power_ups", "ambient", "story_end_gate"})
        objects.push_back(parse(piece(kPieces, name)));
    return Json{
        {"name", "game"},
        {"_comment",
         "The game scene (build index 1): the one world of all ten levels, written by the world "
         "generator (make world; edit tools/worldgen, or the hand-written screens in "
         "game/ui.json). "
         "The scenery is in game/world.json, each level's group in game/levels/."},
        {"settings", Json{{"fixed_step", 0.02},
                          {"nav", Json{{"cell_size", 0.5},
                                       {"cell_height", 0.2},
                                       {"agent_radius", 0.5},
                                       {"max_climb", 0.9},
                                       {"max_slope", 45},
                                       {"tile_size", 64}}}}},
        {"objects", std::move(objects)}};
}

}  // namespace

// Touches no disk, so a missing piece, malformed JSON or ground below the base stops the run with
// the old scene files still in place.
std::map<std::string, std::string> generate_world() {
    std::map<std::string, std::string> files;
    files["game.json"] = text(game());
    files["game/world.json"] = text(world());
    files["game/terrain.png"] = heightmap_png();
    for (std::size_t i = 0; i < kLevels.size(); ++i) {
        Json level{
            {"_comment",
             "Level " + std::to_string(i + 1) +
                 "'s group, written by the world generator (make world): edit tools/worldgen."},
            {"objects", Json::array({parse(kLevels[i])})}};
        files[level_file(i)] = text(level);
    }
    return files;
}

void write_world(const fs::path& scenes_dir) {
    // Files are replaced one at a time in key order, game.json first because '.' sorts before '/'.
    // A failure partway leaves the earlier ones already new.
    for (const auto& [name, bytes] : generate_world()) {
        const fs::path file = scenes_dir / name;
        std::error_code ec;
        // The result is not checked here: if the folder is missing, the temporary file cannot be
        // opened and the flush test below throws.
        fs::create_directories(file.parent_path(), ec);
        const fs::path temp = file.string() + ".tmp";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            // Flushing pushes the buffered bytes out while an error can still be seen, so a full
            // disk stops the run before the rename replaces the old file.
            if (!out.flush()) throw std::runtime_error(temp.string() + ": cannot be written");
        }
        fs::rename(temp, file, ec);
        if (ec) throw std::runtime_error(file.string() + ": cannot be written: " + ec.message());
    }
}

}  // namespace sk::worldgen
