/*
 * Turns the bytes of a .gltf or .glb file into a GltfModel, or throws a ModelError that names the
 * file, the place in its JSON and the reason. load_file reads the bytes; load_bytes does the rest
 * in three stages: PreCheck vets the container and the JSON, tinygltf parses them, and Converter
 * copies the result into the game's own layout. The order matters, since PreCheck fills the
 * FileGate that tinygltf's file callbacks consult, and Converter's first steps build the lookup
 * tables that its later ones index. Numbers in buffers are read through Accessor, which does its
 * range checks once, on construction.
 */
#include "platform/model/GltfLoader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include <stb/stb_image.h>
#include <tiny_gltf.h>
#include <glm/gtx/matrix_decompose.hpp>
#include <nlohmann/json.hpp>

#include "platform/model/ModelPose.h"

namespace sk {

namespace fs = std::filesystem;
using nlohmann::json;

namespace {

// `place` is a path into the JSON such as /meshes/0/primitives/1, or / for the file as a whole.
// The function does not return, so code after a failed check may rely on what was checked.
[[noreturn]] void fail(const std::string& file, const std::string& place, const std::string& why) {
    throw ModelError(file + ": " + place + ": " + why);
}

// The error text can run over several lines, of which a ModelError carries just the first. An
// empty one is replaced, so the message still says something.
std::string first_line(const std::string& text) {
    std::string s = text.substr(0, text.find('\n'));
    while (!s.empty() && (s.back() == '\r' || s.back() == ' ')) s.pop_back();
    return s.empty() ? "the file could not be read" : s;
}

bool finite(float f) { return std::isfinite(f); }

// A JSON number as a float; past a float's range it is infinite, which the callers refuse (a
// plain conversion of such a double is undefined).
float to_float(double d) {
    // Written as a negated <=, so NaN comes in here as well as numbers that are too large: 1e39
    // turns into infinity, while 1e38 still fits a float.
    if (!(std::abs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
        return std::isnan(d) ? std::numeric_limits<float>::quiet_NaN()
                             : std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// The caller must already know that four bytes lie at `at`; nothing is checked here. memcpy is
// used because `at` need not be aligned for a 32-bit read.
std::uint32_t read_u32(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);  // glTF binaries are little-endian, as is every target
    return v;
}

// How deep arrays and objects nest, strings skipped: tinygltf copies extras recursively, so a
// file of a million '[' would otherwise run the stack out.
int json_depth(const char* p, std::size_t n) {
    // For {"a":[1,{"b":"]"}]} the depth goes 1, 2, 3 and the answer is 3; the bracket inside the
    // string is not counted. Brackets that do not match are left for the JSON parser to refuse.
    int depth = 0, deepest = 0;
    bool in_string = false;
    for (std::size_t i = 0; i < n; ++i) {
        const char c = p[i];
        if (in_string) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Decodes a % that is followed by two hex digits: "a%20b" gives "a b", while "50%" and "%zz" stay
// as they are. std::stoi cannot throw here, because both digits were tested first.
std::string url_decode(const std::string& s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() &&
            std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
            out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// A non-negative integer field of a JSON object, or `fallback` when absent.
bool json_count(const json& o, const char* key, std::uint64_t& out, std::uint64_t fallback) {
    const auto it = o.find(key);
    if (it == o.end()) {
        // An absent key is a success, so the caller's fallback decides what it means: 0 for a
        // byteOffset, or an index too large for any list where the key is required.
        out = fallback;
        return true;
    }
    // Negative numbers, fractions and strings all fail this test, and so does 4.0, which the
    // parser keeps as a floating-point number. `out` is then left untouched.
    if (!it->is_number_unsigned()) return false;
    out = it->get<std::uint64_t>();
    return true;
}

// What tinygltf's file callbacks may open: the files the JSON names that passed the checks.
struct FileGate {
    // Full normalised paths, put in by PreCheck::external and looked up by gate_exists. Both sides
    // normalise the same way, so that ./a.bin and a.bin are one entry.
    std::set<std::string> allowed;
    std::uint64_t max_bytes = 0;
};

bool gate_exists(const std::string& path, void* user) {
    // `user` is the FileGate whose address load_bytes hands to SetFsCallbacks.
    const auto* g = static_cast<const FileGate*>(user);
    return g->allowed.count(fs::path(path).lexically_normal().string()) > 0;
}
// Returned unchanged, so a ~ or a $NAME in a path stays literal and the path that is opened is the
// one that was checked.
std::string gate_expand(const std::string& path, void*) { return path; }
bool gate_read(std::vector<unsigned char>* out, std::string* err, const std::string& path,
               void* user) {
    const auto* g = static_cast<const FileGate*>(user);
    // Asked again here, so a read is refused even if the caller did not ask gate_exists first.
    if (!gate_exists(path, user)) {
        if (err) *err += "refused: " + path + "\n";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    // Reading through buffer iterators does not touch the stream's flags, so what shows here is a
    // file that failed to open: it has the fail bit set and no end-of-file bit.
    if (!in.good() && !in.eof()) return false;
    // Measured on the bytes in hand: external() checked the size on disk earlier, and the file may
    // have grown since.
    if (bytes.size() > g->max_bytes) return false;
    *out = std::move(bytes);
    return true;
}
// Loading a model writes nothing, so each attempt is refused.
bool gate_write(std::string*, const std::string&, const std::vector<unsigned char>&, void*) {
    return false;
}

// The limits for load_image and its running count. load_bytes makes a new one per call, so the
// count starts from 0 for each model.
struct ImageGate {
    int max_side = 0;
    std::size_t max_images = 0;
    std::size_t seen = 0;
};

// Decodes one image for tinygltf into 8-bit RGBA. A refusal is written as "/images/<index>:
// reason", the form load_bytes looks for to split the place from the reason; change both together.
bool load_image(tinygltf::Image* image, const int index, std::string* err, std::string*, int, int,
                const unsigned char* bytes, int size, void* user) {
    auto* g = static_cast<ImageGate*>(user);
    auto refuse = [&](const std::string& why) {
        if (err) *err += "/images/" + std::to_string(index) + ": " + why + "\n";
        return false;
    };
    // Counted before anything else, so refused images count too. With a limit of 2 the third call
    // is refused.
    if (++g->seen > g->max_images)
        return refuse("more than " + std::to_string(g->max_images) + " images");
    int w = 0, h = 0, comp = 0;
    // stbi_info reads just the header, so the sides can be held to the limit before the decoder
    // allocates memory for the pixels.
    if (size <= 0 || !stbi_info_from_memory(bytes, size, &w, &h, &comp))
        return refuse("not a PNG or JPEG image");
    if (w <= 0 || h <= 0 || w > g->max_side || h > g->max_side)
        return refuse("image of " + std::to_string(w) + " x " + std::to_string(h) +
                      " pixels is too large");
    // The last argument asks for 4 channels whatever the file holds. `comp` still receives the
    // file's own channel count, which is why image->component is set to 4 by hand below.
    unsigned char* px = stbi_load_from_memory(bytes, size, &w, &h, &comp, 4);
    if (!px) return refuse(std::string("image does not decode: ") + stbi_failure_reason());
    image->width = w;
    image->height = h;
    image->component = 4;
    image->bits = 8;
    image->pixel_type = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
    // The sides are widened before they are multiplied, so the product is not computed in int. An
    // image of 2 x 3 pixels gives 24 bytes.
    image->image.assign(px, px + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
    stbi_image_free(px);
    return true;
}

// The checks that must come before tinygltf sees the file, because it trusts what they cover:
// the binary container's chunk sizes, nesting depth, which files the JSON may open, and the
// range of bufferViews that images are decoded from.
class PreCheck {
public:
    // Keeps references, so the name and the limits must outlive this object; in load_bytes both
    // do.
    PreCheck(const std::string& file, const GltfLimits& lim) : file_(file), lim_(lim) {}

    // The JSON text of the file; `bin_size` the binary chunk's length (0 for none).
    std::string json_text(const std::vector<std::uint8_t>& b, bool binary,
                          std::uint64_t& bin_size) {
        // Stays 0 for a text file and for a container without a binary chunk, and check() then
        // refuses a non-empty buffer that has no uri.
        bin_size = 0;
        if (b.size() > lim_.file_bytes)
            fail(file_, "/", "larger than " + std::to_string(lim_.file_bytes) + " bytes");
        if (!binary) return std::string(b.begin(), b.end());
        // 20 bytes are the 12-byte file header plus the 8-byte header of the first chunk. With
        // them present, the reads at offsets 4, 8, 12 and 16 stay in range.
        if (b.size() < 20 || std::memcmp(b.data(), "glTF", 4) != 0)
            fail(file_, "/", "not a glTF binary (no glTF header)");
        if (read_u32(b, 4) != 2)
            fail(file_, "/",
                 "glTF binary version " + std::to_string(read_u32(b, 4)) + ", expected 2");
        // The chunk checks below measure against this length and not the file's size, so bytes
        // after the stated end are not taken for a chunk. Held in 64 bits, so the sums below do
        // not wrap.
        const std::uint64_t length = read_u32(b, 8);
        if (length > b.size() || length < 20)
            fail(file_, "/",
                 "glTF binary says " + std::to_string(length) + " bytes, the file has " +
                     std::to_string(b.size()));
        const std::uint64_t json_len = read_u32(b, 12);
        if (read_u32(b, 16) != 0x4E4F534Au) fail(file_, "/", "the first chunk is not JSON");
        // `length` is at least 20 by now, so the subtraction cannot wrap.
        if (json_len > length - 20)
            fail(file_, "/", "the JSON chunk runs past the end of the file");
        // Chunks start on multiples of 4, so the JSON length is rounded up: 21 bytes of JSON give
        // 20 + 24 = 44 for the next chunk.
        const std::uint64_t next = 20 + ((json_len + 3) & ~std::uint64_t{3});
        // Without room for another 8-byte chunk header, the file simply has no binary chunk.
        if (next + 8 <= length) {
            const std::uint64_t bin_len = read_u32(b, next);
            // These are the bytes "BIN" and a zero. A second chunk of another type is passed over
            // and leaves bin_size at 0.
            if (read_u32(b, next + 4) == 0x004E4942u) {
                if (bin_len > length - next - 8)
                    fail(file_, "/", "the binary chunk runs past the end of the file");
                bin_size = bin_len;
            }
        }
        // The unpadded length is used, so just the bytes the chunk claims as JSON are returned.
        return std::string(reinterpret_cast<const char*>(b.data()) + 20, json_len);
    }

    // Throws at the first thing it refuses. On return `gate` holds the external files that may be
    // opened, so this must run before tinygltf does.
    void check(const std::string& text, bool binary, std::uint64_t bin_size, const fs::path& folder,
               FileGate& gate) {
        // Comes before the parse because it works on the raw text and needs no recursion.
        if (json_depth(text.data(), text.size()) > lim_.json_depth)
            fail(file_, "/",
                 "JSON nested deeper than " + std::to_string(lim_.json_depth) + " levels");
        json doc;
        try {
            doc = json::parse(text);
        } catch (const json::parse_error& e) {
            fail(file_, "/", "bad JSON at byte " + std::to_string(e.byte));
        } catch (const json::out_of_range&) {
            // nlohmann throws this for a number such as 1e999, which no double can hold.
            fail(file_, "/", "a number in the JSON is beyond every type");
        }
        if (!doc.is_object()) fail(file_, "/", "the JSON is not an object");
        const json& buffers = array(doc, "buffers");
        // Declared lengths by buffer index, kept for the range check of images further down.
        std::vector<std::uint64_t> buffer_len;
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            const std::string at = "/buffers/" + std::to_string(i);
            const json& buf = buffers[i];
            std::uint64_t len = 0;
            // A missing byteLength passes as 0 here; for a buffer in the binary chunk the test for
            // an empty one below then refuses it.
            if (!buf.is_object() || !json_count(buf, "byteLength", len, 0))
                fail(file_, at + "/byteLength", "expected a byte count");
            buffer_len.push_back(len);
            const auto uri = buf.find("uri");
            if (uri == buf.end()) {
                if (!binary || i != 0)
                    fail(file_, at,
                         "no uri, and only the first buffer of a .glb may use its binary chunk");
                // The chunk may be longer than the buffer, as its padding counts towards the
                // chunk's length, but not shorter.
                if (len > bin_size)
                    fail(file_, at + "/byteLength",
                         "larger than the binary chunk (" + std::to_string(bin_size) + " bytes)");
                if (len == 0) fail(file_, at + "/byteLength", "an empty buffer");
                continue;
            }
            // For a data URI or a file, the declared length is not compared with the real one
            // here; Accessor later checks against the bytes that were loaded.
            external(*uri, at + "/uri", folder, gate);
        }
        const json& views = array(doc, "bufferViews");
        // tinygltf follows these indices itself: they are checked here so the line names them.
        for (std::size_t i = 0; i < views.size(); ++i)
            index(views[i], "buffer", buffers.size(), "/bufferViews/" + std::to_string(i),
                  "buffer");
        const json& accessors = array(doc, "accessors");
        for (std::size_t i = 0; i < accessors.size(); ++i)
            index(accessors[i], "bufferView", views.size(), "/accessors/" + std::to_string(i),
                  "bufferView");
        const json& meshes = array(doc, "meshes");
        for (std::size_t m = 0; m < meshes.size(); ++m) {
            const auto prims =
                meshes[m].is_object() ? meshes[m].find("primitives") : meshes[m].end();
            // A mesh of the wrong shape is passed over, as there are no indices in it to check.
            if (!meshes[m].is_object() || prims == meshes[m].end() || !prims->is_array()) continue;
            for (std::size_t p = 0; p < prims->size(); ++p)
                index((*prims)[p], "indices", accessors.size(),
                      "/meshes/" + std::to_string(m) + "/primitives/" + std::to_string(p),
                      "accessor");
        }
        const json& images = array(doc, "images");
        for (std::size_t i = 0; i < images.size(); ++i) {
            const std::string at = "/images/" + std::to_string(i);
            if (!images[i].is_object()) fail(file_, at, "expected an object");
            if (const auto uri = images[i].find("uri"); uri != images[i].end())
                external(*uri, at + "/uri", folder, gate);
            const auto bv = images[i].find("bufferView");
            // An image without a bufferView has no byte range to check.
            if (bv == images[i].end()) continue;
            // This index must be proven before views[...] is used below, since operator[] on a
            // const json array does no range check.
            if (!bv->is_number_unsigned() || bv->get<std::uint64_t>() >= views.size())
                fail(file_, at + "/bufferView", "no such bufferView");
            const std::string vat = "/bufferViews/" + std::to_string(bv->get<std::uint64_t>());
            const json& view = views[bv->get<std::size_t>()];
            // The fallback for a missing "buffer" is the largest 64-bit number, which fails the
            // test against the list's size, so a missing key is reported like a wrong one.
            std::uint64_t buffer = 0, offset = 0, len = 0;
            if (!view.is_object() || !json_count(view, "buffer", buffer, ~std::uint64_t{0}) ||
                buffer >= buffer_len.size())
                fail(file_, vat + "/buffer", "no such buffer");
            // Compares the length with what is left after the offset, so no sum can wrap: in a
            // buffer of 100 bytes, offset 90 and length 20 fail because 20 > 10. The upper bound
            // is the largest int, as load_image receives its size as an int.
            if (!json_count(view, "byteOffset", offset, 0) ||
                !json_count(view, "byteLength", len, 0) || offset > buffer_len[buffer] ||
                len > buffer_len[buffer] - offset || len == 0 || len > 0x7fffffffu)
                fail(file_, vat, "the image's bytes lie outside buffer " + std::to_string(buffer));
        }
    }

private:
    // `o[key]`, when present, indexes a list of `size` entries.
    void index(const json& o, const char* key, std::size_t size, const std::string& at,
               const char* what) {
        if (!o.is_object()) fail(file_, at, "expected an object");
        const auto it = o.find(key);
        if (it == o.end()) return;
        // The sign is tested before the unsigned comparison, which would otherwise see -1 as a
        // huge number. Fractions fail the first test.
        if (!it->is_number_integer() || it->get<std::int64_t>() < 0 ||
            it->get<std::uint64_t>() >= size)
            fail(file_, at + "/" + key, std::string("no ") + what + " " + it->dump());
    }

    // Returns a reference into `doc`, so it is good for as long as the document is. An absent list
    // reads as an empty one, and the loops over it do nothing.
    const json& array(const json& doc, const char* key) {
        // Static because a reference to it is returned.
        static const json empty = json::array();
        const auto it = doc.find(key);
        if (it == doc.end()) return empty;
        if (!it->is_array()) fail(file_, std::string("/") + key, "expected an array");
        return *it;
    }

    // A buffer's or an image's file: a data URI, or a file in the model's folder or below it.
    void external(const json& uri, const std::string& at, const fs::path& folder, FileGate& gate) {
        if (!uri.is_string()) fail(file_, at, "expected a string");
        const std::string s = uri.get<std::string>();
        // The bytes are in the JSON itself, so there is no file to allow.
        if (s.rfind("data:", 0) == 0) return;
        if (folder.empty())
            fail(file_, at, "refers to a file, and this model has no folder to look in");
        // Decoded and normalised before it is judged, so "%2e%2e/x" is seen as "../x" and
        // "a/../b.bin" as "b.bin".
        const fs::path rel = fs::path(url_decode(s)).lexically_normal();
        if (s.find("://") != std::string::npos || rel.is_absolute() || rel.empty() ||
            *rel.begin() == "..")
            fail(file_, at, "'" + s + "' lies outside the model's folder");
        const fs::path full = (folder / rel).lexically_normal();
        std::error_code ec;
        // The test above looks at the text of the path alone. These two calls resolve symbolic
        // links, so a link in the folder that leads out of it is refused as well.
        const fs::path real = fs::weakly_canonical(full, ec);
        const fs::path real_folder = fs::weakly_canonical(folder, ec);
        const auto rel_real = real.lexically_relative(real_folder);
        if (ec || rel_real.empty() || *rel_real.begin() == "..")
            fail(file_, at, "'" + s + "' lies outside the model's folder");
        // Also false for a directory, which is then reported as not existing.
        if (!fs::is_regular_file(full, ec)) fail(file_, at, "'" + s + "' does not exist");
        const auto size = fs::file_size(full, ec);
        if (ec || size > lim_.file_bytes)
            fail(file_, at,
                 "'" + s + "' is larger than " + std::to_string(lim_.file_bytes) + " bytes");
        // The unresolved path goes in, since that is the form tinygltf builds from the folder and
        // the uri.
        gate.allowed.insert(full.string());
    }

    // References to load_bytes's name argument and the loader's limits.
    const std::string& file_;
    const GltfLimits& lim_;
};

// Reads one accessor's elements as floats, after checking it lies inside its buffer.
class Accessor {
public:
    // Once this returns, get() and get_uint() may be called for elements below count() and
    // components below comps() without further checks. `place` says who asked and is used when the
    // index itself is wrong; later errors name the accessor.
    Accessor(const tinygltf::Model& m, const std::string& file, int index, const std::string& place,
             std::size_t max_count) {
        place_ = "/accessors/" + std::to_string(index);
        if (index < 0 || static_cast<std::size_t>(index) >= m.accessors.size())
            fail(file, place, "no accessor " + std::to_string(index));
        const tinygltf::Accessor& a = m.accessors[static_cast<std::size_t>(index)];
        if (a.sparse.isSparse) fail(file, place_, "sparse accessors are not supported");
        switch (a.type) {
            case TINYGLTF_TYPE_SCALAR:
                comps_ = 1;
                break;
            case TINYGLTF_TYPE_VEC2:
                comps_ = 2;
                break;
            case TINYGLTF_TYPE_VEC3:
                comps_ = 3;
                break;
            case TINYGLTF_TYPE_VEC4:
                comps_ = 4;
                break;
            case TINYGLTF_TYPE_MAT4:
                comps_ = 16;
                break;
            default:
                fail(file, place_ + "/type", "an element type this game does not read");
        }
        ctype_ = a.componentType;
        switch (ctype_) {
            case TINYGLTF_COMPONENT_TYPE_BYTE:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                csize_ = 1;
                break;
            case TINYGLTF_COMPONENT_TYPE_SHORT:
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT:
                csize_ = 2;
                break;
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT:
            case TINYGLTF_COMPONENT_TYPE_FLOAT:
                csize_ = 4;
                break;
            default:
                fail(file, place_ + "/componentType",
                     "unknown component type " + std::to_string(ctype_));
        }
        normalized_ = a.normalized;
        count_ = a.count;
        // Checked before the early return below: an accessor without a bufferView has no bytes to
        // limit it, so a short file could otherwise claim a huge count.
        if (count_ > max_count)
            fail(file, place_ + "/count",
                 std::to_string(count_) + " elements, more than the " + std::to_string(max_count) +
                     " allowed");
        // base_ stays null, and get() and get_uint() answer 0 for that, while count_ keeps the
        // stated number of elements.
        if (a.bufferView < 0) return;  // all zeros
        if (static_cast<std::size_t>(a.bufferView) >= m.bufferViews.size())
            fail(file, place_ + "/bufferView", "no bufferView " + std::to_string(a.bufferView));
        const tinygltf::BufferView& v = m.bufferViews[static_cast<std::size_t>(a.bufferView)];
        const std::string vat = "/bufferViews/" + std::to_string(a.bufferView);
        if (v.buffer < 0 || static_cast<std::size_t>(v.buffer) >= m.buffers.size())
            fail(file, vat + "/buffer", "no buffer " + std::to_string(v.buffer));
        const auto& data = m.buffers[static_cast<std::size_t>(v.buffer)].data;
        // The offset is tested first, so the subtraction cannot wrap.
        if (v.byteOffset > data.size() || v.byteLength > data.size() - v.byteOffset)
            fail(file, vat,
                 "runs past the end of buffer " + std::to_string(v.buffer) + " (" +
                     std::to_string(data.size()) + " bytes)");
        const std::size_t elem = csize_ * static_cast<std::size_t>(comps_);
        // A stride of 0 means tightly packed: the step from one element to the next is then the
        // element's own size.
        stride_ = v.byteStride ? v.byteStride : elem;
        if (stride_ < elem || stride_ > 252)
            fail(file, vat + "/byteStride",
                 "a stride of " + std::to_string(stride_) + " bytes for elements of " +
                     std::to_string(elem));
        if (count_ > 0) {
            // The last element needs its own bytes but not a full stride. Three vec3 floats with a
            // stride of 16 need 16 * 2 + 12 = 44 bytes. An empty accessor skips this, as count_ -
            // 1 would wrap.
            const std::uint64_t last = static_cast<std::uint64_t>(stride_) * (count_ - 1) + elem;
            if (a.byteOffset > v.byteLength || last > v.byteLength - a.byteOffset)
                fail(file, place_,
                     std::to_string(count_) + " elements run past the end of bufferView " +
                         std::to_string(a.bufferView));
        }
        // Points into the tinygltf model's buffer and copies nothing, so the model must outlive
        // the accessor and its buffers must not change.
        base_ = data.data() + v.byteOffset + a.byteOffset;
    }

    std::size_t count() const { return count_; }
    int comps() const { return comps_; }
    int ctype() const { return ctype_; }
    const std::string& place() const { return place_; }
    bool is_float() const { return ctype_ == TINYGLTF_COMPONENT_TYPE_FLOAT; }

    // Component `c` of element `i`; normalised integers map to 0..1 (or -1..1).
    float get(std::size_t i, int c) const {
        // No bufferView: the elements read as zero.
        if (!base_) return 0.0f;
        const std::uint8_t* p = base_ + i * stride_ + static_cast<std::size_t>(c) * csize_;
        switch (ctype_) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: {
                float f;
                // Copied bytewise, because the offsets in the file are not checked for alignment.
                std::memcpy(&f, p, 4);
                return f;
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE:
                return normalized_ ? *p / 255.0f : static_cast<float>(*p);
            case TINYGLTF_COMPONENT_TYPE_BYTE: {
                const auto v = static_cast<std::int8_t>(*p);
                // Signed types have one more negative value than positive: -128 / 127 falls just
                // below -1, so it is cut to -1.
                return normalized_ ? std::max(v / 127.0f, -1.0f) : static_cast<float>(v);
            }
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: {
                std::uint16_t v;
                std::memcpy(&v, p, 2);
                return normalized_ ? v / 65535.0f : static_cast<float>(v);
            }
            case TINYGLTF_COMPONENT_TYPE_SHORT: {
                std::int16_t v;
                std::memcpy(&v, p, 2);
                return normalized_ ? std::max(v / 32767.0f, -1.0f) : static_cast<float>(v);
            }
            default: {
                // Large 32-bit values lose precision as floats (16777217 reads as 16777216), so
                // indices go through get_uint instead.
                std::uint32_t v;
                std::memcpy(&v, p, 4);
                return static_cast<float>(v);
            }
        }
    }
    // Returns the stored integer as it is and ignores the normalised flag, since joint numbers and
    // vertex indices are not fractions.
    std::uint32_t get_uint(std::size_t i, int c) const {
        if (!base_) return 0;
        const std::uint8_t* p = base_ + i * stride_ + static_cast<std::size_t>(c) * csize_;
        if (csize_ == 1) return *p;
        if (csize_ == 2) {
            std::uint16_t v;
            std::memcpy(&v, p, 2);
            return v;
        }
        std::uint32_t v;
        std::memcpy(&v, p, 4);
        return v;
    }

private:
    // Null until the constructor has passed its range checks, and for an accessor without a
    // bufferView.
    const std::uint8_t* base_ = nullptr;
    std::size_t stride_ = 0, count_ = 0, csize_ = 4;
    int comps_ = 1, ctype_ = TINYGLTF_COMPONENT_TYPE_FLOAT;
    bool normalized_ = false;
    std::string place_;
};

// Copies a parsed tinygltf model into a GltfModel. Holds references to the model, the name and the
// limits, so it is made and run in one expression while all three are alive.
class Converter {
public:
    Converter(const tinygltf::Model& m, const std::string& file, const GltfLimits& lim)
        : m_(m), file_(file), lim_(lim) {}

    // The order matters: nodes() fills remap_, which the slots, clips and extras need;
    // slots_for_meshes() fills the tables meshes() reads; bounds() poses the finished vertices and
    // so comes last.
    GltfModel run() {
        GltfModel out;
        nodes(out);
        slots_for_meshes(out);
        meshes(out);
        clips(out);
        extras(out);
        bounds(out);
        return out;
    }

private:
    void need(bool ok, const std::string& place, const std::string& why) const {
        if (!ok) fail(file_, place, why);
    }
    // Reads an accessor and also checks it suits its use: `comps` lists the allowed component
    // counts, so {3, 4} takes a colour with or without alpha, and float_only refuses integer
    // storage.
    Accessor accessor(int index, const std::string& place, std::initializer_list<int> comps,
                      bool float_only, std::size_t max_count) const {
        Accessor a(m_, file_, index, place, max_count);
        need(std::find(comps.begin(), comps.end(), a.comps()) != comps.end(), a.place() + "/type",
             "the wrong element type for " + place);
        need(!float_only || a.is_float(), a.place() + "/componentType",
             "expected floats for " + place);
        return a;
    }
    // Callers store the value and pass it on in one expression, so a bad number throws before the
    // vertex, key or slot it belongs to is added to the model.
    void finite_or_fail(float f, const Accessor& a, std::size_t i) const {
        if (!finite(f))
            fail(file_, a.place(), "element " + std::to_string(i) + " is not a finite number");
    }

    void nodes(GltfModel& out) {
        const std::size_t n = m_.nodes.size();
        need(n <= lim_.nodes, "/nodes",
             std::to_string(n) + " nodes, more than " + std::to_string(lim_.nodes));
        // The parent of each source node, -1 for none. glTF stores children, so the links are
        // turned round here.
        std::vector<int> parent(n, -1);
        for (std::size_t i = 0; i < n; ++i)
            for (int c : m_.nodes[i].children) {
                const std::string at = "/nodes/" + std::to_string(i) + "/children";
                need(c >= 0 && static_cast<std::size_t>(c) < n, at, "no node " + std::to_string(c));
                // Refuses a node that is its own child, and one already claimed. With at most one
                // parent per node, the walk below reaches a node at most once and must end.
                need(static_cast<std::size_t>(c) != i && parent[static_cast<std::size_t>(c)] < 0,
                     at, "node " + std::to_string(c) + " has two parents");
                parent[static_cast<std::size_t>(c)] = static_cast<int>(i);
            }
        // Parents first: depth-first from the roots. A node never reached sits in a cycle.
        remap_.assign(n, -1);
        std::vector<int> stack;
        // Pushed from the last to the first, so that the lowest-numbered root is popped first.
        for (std::size_t i = n; i-- > 0;)
            if (parent[i] < 0) stack.push_back(static_cast<int>(i));
        while (!stack.empty()) {
            const int i = stack.back();
            stack.pop_back();
            // The node's place in the output is the number of nodes written so far. If node 0 has
            // the children 2 and 1, the order is 0, 2, 1 and remap_ becomes {0, 2, 1}.
            remap_[static_cast<std::size_t>(i)] = static_cast<int>(out.nodes.size());
            const tinygltf::Node& src = m_.nodes[static_cast<std::size_t>(i)];
            GltfNode node;
            node.name = src.name;
            // The parent was popped before it pushed this node, so its remap_ entry is already set
            // and is smaller than this node's own.
            node.parent =
                parent[static_cast<std::size_t>(i)] < 0
                    ? -1
                    : remap_[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])];
            trs(src, node, "/nodes/" + std::to_string(i));
            out.nodes.push_back(node);
            // In reverse, so the first child comes off the stack first and siblings keep their
            // order.
            for (auto c = src.children.rbegin(); c != src.children.rend(); ++c) stack.push_back(*c);
        }
        // In a ring such as 0 -> 1 -> 0 each node has a parent, so none is a root and the walk
        // does not enter it.
        for (std::size_t i = 0; i < n; ++i)
            need(remap_[i] >= 0, "/nodes/" + std::to_string(i), "the node is part of a cycle");
    }

    // Fills the node's translation, rotation and scale, from a matrix if there is one and
    // otherwise from the separate fields.
    void trs(const tinygltf::Node& src, GltfNode& node, const std::string& at) const {
        auto num = [&](double d, const char* what) {
            const float f = to_float(d);
            need(finite(f), at + "/" + what, "not a finite number");
            return f;
        };
        // A full matrix wins, and the separate fields are then not read. The 16 numbers come
        // column by column, which is also how glm indexes: number 12 goes to mat[3][0], the x of
        // the translation.
        if (src.matrix.size() == 16) {
            glm::mat4 mat;
            for (int k = 0; k < 16; ++k)
                mat[k / 4][k % 4] = num(src.matrix[static_cast<std::size_t>(k)], "matrix");
            Vec3 skew;
            Vec4 persp;
            // skew and persp are there because the call needs them; their values are dropped.
            if (!glm::decompose(mat, node.scale, node.rotation, node.translation, skew, persp))
                fail(file_, at + "/matrix", "not a translation, rotation and scale");
            return;
        }
        need(src.matrix.empty(), at + "/matrix", "expected 16 numbers");
        // A field that is not given has size 0 and leaves GltfNode's own default in place; the
        // same goes for scale and rotation below.
        if (src.translation.size() == 3)
            node.translation = {num(src.translation[0], "translation"),
                                num(src.translation[1], "translation"),
                                num(src.translation[2], "translation")};
        if (src.scale.size() == 3)
            node.scale = {num(src.scale[0], "scale"), num(src.scale[1], "scale"),
                          num(src.scale[2], "scale")};
        if (src.rotation.size() == 4) {
            // glTF stores x, y, z, w, while the constructor takes w first, hence index 3 at the
            // front.
            const Quat q(num(src.rotation[3], "rotation"), num(src.rotation[0], "rotation"),
                         num(src.rotation[1], "rotation"), num(src.rotation[2], "rotation"));
            const float len = glm::length(q);
            // Dividing by a length near zero would give infinities or NaN. Any other length is
            // accepted and scaled to 1: (0, 0, 0, 2) becomes the identity.
            need(len > 1e-6f && finite(len), at + "/rotation", "not a rotation");
            node.rotation = q / len;
        }
    }

    // Palette slots: each skin's joints, then one slot per rigid mesh node.
    void slots_for_meshes(GltfModel& out) {
        // The first slot of each skin, -1 while no mesh node uses it. Skins that stay unused get
        // no slots and are not checked.
        skin_base_.assign(m_.skins.size(), -1);
        for (std::size_t i = 0; i < m_.nodes.size(); ++i) {
            const tinygltf::Node& node = m_.nodes[i];
            const std::string at = "/nodes/" + std::to_string(i);
            if (node.mesh < 0) continue;
            need(static_cast<std::size_t>(node.mesh) < m_.meshes.size(), at + "/mesh",
                 "no mesh " + std::to_string(node.mesh));
            if (node.skin < 0) continue;
            need(static_cast<std::size_t>(node.skin) < m_.skins.size(), at + "/skin",
                 "no skin " + std::to_string(node.skin));
            const auto s = static_cast<std::size_t>(node.skin);
            // The skin already has its slots from an earlier node, and nodes that share a skin
            // share them.
            if (skin_base_[s] >= 0) continue;
            const tinygltf::Skin& skin = m_.skins[s];
            const std::string sat = "/skins/" + std::to_string(s);
            need(!skin.joints.empty(), sat + "/joints", "a skin without joints");
            // Tested before anything is added, so the slot list does not grow past the limit.
            need(out.slots.size() + skin.joints.size() <= lim_.joints, sat + "/joints",
                 "more than " + std::to_string(lim_.joints) + " joints");
            // Joint j of this skin is slot skin_base_[s] + j. With skins of 3 and 2 joints the
            // bases are 0 and 3, and the rigid slots start at 5.
            skin_base_[s] = static_cast<int>(out.slots.size());
            std::optional<Accessor> ibm;
            if (skin.inverseBindMatrices >= 0) {
                ibm.emplace(accessor(skin.inverseBindMatrices, sat + "/inverseBindMatrices", {16},
                                     true, lim_.joints));
                // More matrices than joints are accepted, and the extra ones are not read.
                need(ibm->count() >= skin.joints.size(), ibm->place(),
                     "fewer inverse bind matrices than joints");
            }
            for (std::size_t j = 0; j < skin.joints.size(); ++j) {
                const int jn = skin.joints[j];
                need(jn >= 0 && static_cast<std::size_t>(jn) < m_.nodes.size(),
                     sat + "/joints/" + std::to_string(j), "no node " + std::to_string(jn));
                GltfSlot slot;
                slot.node = remap_[static_cast<std::size_t>(jn)];
                // Without the accessor each slot keeps GltfSlot's own default for inverse_bind.
                if (ibm)
                    for (int k = 0; k < 16; ++k) {
                        const float f = ibm->get(j, k);
                        finite_or_fail(f, *ibm, j);
                        slot.inverse_bind[k / 4][k % 4] = f;
                    }
                out.slots.push_back(slot);
            }
        }
        // Taken between the two loops, so it counts the skin joints and leaves out the rigid slots
        // that follow.
        out.joint_count = static_cast<int>(out.slots.size());
        rigid_slot_.assign(m_.nodes.size(), -1);
        for (std::size_t i = 0; i < m_.nodes.size(); ++i) {
            // Skinned mesh nodes get a rigid slot too, because a primitive in them may lack joints
            // or weights and is then drawn rigidly.
            if (m_.nodes[i].mesh < 0) continue;
            need(out.slots.size() < lim_.joints, "/nodes/" + std::to_string(i),
                 "more than " + std::to_string(lim_.joints) + " joints and mesh nodes");
            rigid_slot_[i] = static_cast<int>(out.slots.size());
            // Identity as the inverse bind: the vertices are stored as the file gives them, in the
            // node's own space.
            out.slots.push_back({remap_[i], glm::mat4(1.0f)});
        }
    }

    // Follows material -> texture -> image and returns the index in the source model, or -1 when
    // the material has no base colour texture. A broken link in between is an error, not a missing
    // texture.
    int texture_image(const tinygltf::Material& mat, const std::string& at) const {
        const int t = mat.pbrMetallicRoughness.baseColorTexture.index;
        if (t < 0) return -1;
        need(static_cast<std::size_t>(t) < m_.textures.size(),
             at + "/pbrMetallicRoughness/baseColorTexture/index",
             "no texture " + std::to_string(t));
        const int src = m_.textures[static_cast<std::size_t>(t)].source;
        need(src >= 0 && static_cast<std::size_t>(src) < m_.images.size(),
             "/textures/" + std::to_string(t) + "/source", "no image " + std::to_string(src));
        const tinygltf::Image& img = m_.images[static_cast<std::size_t>(src)];
        // The pixel count is checked against the sides here, because the sides and the pixels are
        // copied into the model together.
        need(img.width > 0 && img.height > 0 && img.component == 4 &&
                 img.image.size() ==
                     static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4,
             "/images/" + std::to_string(src), "the image did not load");
        return src;
    }

    void meshes(GltfModel& out) {
        // For each source image, its place in out.images, -1 until a primitive first uses it.
        // Shared by all calls of primitive(), so an image goes in once and unused ones not at all.
        std::vector<int> image_slot(m_.images.size(), -1);
        for (std::size_t ni = 0; ni < m_.nodes.size(); ++ni) {
            const tinygltf::Node& node = m_.nodes[ni];
            if (node.mesh < 0) continue;
            // Counts nodes that carry a mesh, not distinct meshes. A mesh used by two nodes counts
            // twice and has its vertices written twice, since each copy may follow another slot.
            ++out.mesh_count;
            const tinygltf::Mesh& mesh = m_.meshes[static_cast<std::size_t>(node.mesh)];
            for (std::size_t pi = 0; pi < mesh.primitives.size(); ++pi) {
                const tinygltf::Primitive& prim = mesh.primitives[pi];
                const std::string at =
                    "/meshes/" + std::to_string(node.mesh) + "/primitives/" + std::to_string(pi);
                if (prim.mode != TINYGLTF_MODE_TRIANGLES && prim.mode != -1)
                    continue;  // points and lines: not drawn
                // skin_base_ was set for this skin by slots_for_meshes(). Without a skin the base
                // is -1 and the joint count 0, which makes the primitive rigid.
                primitive(out, prim, at,
                          node.skin >= 0 ? skin_base_[static_cast<std::size_t>(node.skin)] : -1,
                          node.skin >= 0
                              ? m_.skins[static_cast<std::size_t>(node.skin)].joints.size()
                              : 0,
                          rigid_slot_[ni], image_slot);
            }
        }
        // One range per texture: sorted by image, the draw needs few texture switches.
        std::sort(out.ranges.begin(), out.ranges.end(),
                  [](const GltfRange& a, const GltfRange& b) { return a.image < b.image; });
        // Rebuilds the index list in the sorted order. Ranges (first, count, image) of (0, 6, 1),
        // (6, 3, 0) and (9, 3, 1) become (0, 3, 0) and (3, 9, 1). Vertices stay where they are, so
        // the index values need no change.
        std::vector<GltfRange> merged;
        std::vector<std::uint32_t> indices;
        indices.reserve(out.indices.size());
        for (const GltfRange& r : out.ranges) {
            // A new range starts with count 0 at the current end of the new list; each source
            // range then adds its own count.
            if (merged.empty() || merged.back().image != r.image)
                merged.push_back({static_cast<std::uint32_t>(indices.size()), 0, r.image});
            indices.insert(indices.end(), out.indices.begin() + r.first,
                           out.indices.begin() + r.first + r.count);
            merged.back().count += r.count;
        }
        out.ranges = std::move(merged);
        out.indices = std::move(indices);
    }

    void primitive(GltfModel& out, const tinygltf::Primitive& prim, const std::string& at,
                   int skin_base, std::size_t skin_joints, int rigid_slot,
                   std::vector<int>& image_slot) {
        // The accessor index of an attribute, or -1 when the primitive does not have it.
        auto attr = [&](const char* name) {
            const auto it = prim.attributes.find(name);
            return it == prim.attributes.end() ? -1 : it->second;
        };
        const std::string aat = at + "/attributes/";
        const int pos_i = attr("POSITION");
        need(pos_i >= 0, aat + "POSITION", "a primitive without positions");
        const Accessor pos = accessor(pos_i, aat + "POSITION", {3}, true, lim_.vertices);
        const std::size_t n = pos.count();
        // The accessor's own limit covers one primitive; this one covers the sum over the model.
        need(out.vertices.size() + n <= lim_.vertices, pos.place() + "/count",
             "more than " + std::to_string(lim_.vertices) + " vertices in the model");
        // The vertex loop reads each attribute at the same index i as the positions, so a shorter
        // one would be read past its end.
        auto same_count = [&](const Accessor& a, const char* name) {
            need(a.count() == n, a.place() + "/count",
                 std::string(name) + " has " + std::to_string(a.count()) + " elements for " +
                     std::to_string(n) + " positions");
        };
        std::optional<Accessor> nrm, col, uv, joints, weights;
        if (int i = attr("NORMAL"); i >= 0) {
            nrm.emplace(accessor(i, aat + "NORMAL", {3}, true, lim_.vertices));
            same_count(*nrm, "NORMAL");
        }
        if (int i = attr("COLOR_0"); i >= 0) {
            col.emplace(accessor(i, aat + "COLOR_0", {3, 4}, false, lim_.vertices));
            same_count(*col, "COLOR_0");
        }
        if (int i = attr("TEXCOORD_0"); i >= 0) {
            uv.emplace(accessor(i, aat + "TEXCOORD_0", {2}, false, lim_.vertices));
            same_count(*uv, "TEXCOORD_0");
        }
        // All three are needed: a skin on the node, joints and weights. If one is missing, the
        // vertices follow the node's rigid slot.
        const bool skinned = skin_base >= 0 && attr("JOINTS_0") >= 0 && attr("WEIGHTS_0") >= 0;
        if (skinned) {
            joints.emplace(accessor(attr("JOINTS_0"), aat + "JOINTS_0", {4}, false, lim_.vertices));
            weights.emplace(
                accessor(attr("WEIGHTS_0"), aat + "WEIGHTS_0", {4}, false, lim_.vertices));
            same_count(*joints, "JOINTS_0");
            same_count(*weights, "WEIGHTS_0");
            need(joints->ctype() == TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE ||
                     joints->ctype() == TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT,
                 joints->place() + "/componentType", "joints must be unsigned bytes or shorts");
        }
        Vec4 factor{1.0f};
        int image = -1;
        if (prim.material >= 0) {
            const std::string mat_at = "/materials/" + std::to_string(prim.material);
            // Checked before the material is used as an index; -1 means no material and keeps the
            // white factor and no image.
            need(static_cast<std::size_t>(prim.material) < m_.materials.size(), at + "/material",
                 "no material " + std::to_string(prim.material));
            const tinygltf::Material& mat = m_.materials[static_cast<std::size_t>(prim.material)];
            const auto& f = mat.pbrMetallicRoughness.baseColorFactor;
            need(f.size() == 4, mat_at + "/pbrMetallicRoughness/baseColorFactor",
                 "expected 4 numbers");
            for (int k = 0; k < 4; ++k) {
                factor[k] = to_float(f[static_cast<std::size_t>(k)]);
                need(finite(factor[k]), mat_at + "/pbrMetallicRoughness/baseColorFactor",
                     "not a finite number");
            }
            // Just the first set of texture coordinates is read, so a texture that asks for
            // another set, or a primitive without coordinates, goes without its image and keeps
            // the colour factor.
            if (uv && mat.pbrMetallicRoughness.baseColorTexture.texCoord == 0) {
                const int src = texture_image(mat, mat_at);
                if (src >= 0) {
                    if (image_slot[static_cast<std::size_t>(src)] < 0) {
                        const tinygltf::Image& img = m_.images[static_cast<std::size_t>(src)];
                        image_slot[static_cast<std::size_t>(src)] =
                            static_cast<int>(out.images.size());
                        out.images.push_back({img.width, img.height, img.image});
                    }
                    image = image_slot[static_cast<std::size_t>(src)];
                }
            }
        }

        // Where this primitive's vertices start in the shared list. The file counts its indices
        // from 0 per primitive, so index 2 with a base of 100 becomes 102.
        const auto base = static_cast<std::uint32_t>(out.vertices.size());
        for (std::size_t i = 0; i < n; ++i) {
            GltfVertex v;
            for (int c = 0; c < 3; ++c) finite_or_fail(v.position[c] = pos.get(i, c), pos, i);
            if (nrm) {
                for (int c = 0; c < 3; ++c) finite_or_fail(v.normal[c] = nrm->get(i, c), *nrm, i);
                const float len = glm::length(v.normal);
                // A normal too short to scale, or so long that its length overflows, is replaced
                // by straight up instead of spreading NaN.
                v.normal = len > 1e-8f && finite(len) ? v.normal / len : Vec3(0.0f, 1.0f, 0.0f);
            }
            if (col) {
                // A colour of three components leaves the alpha at GltfVertex's default.
                for (int c = 0; c < col->comps(); ++c)
                    finite_or_fail(v.color[c] = col->get(i, c), *col, i);
            }
            // Applied with or without vertex colours, so the material's colour is baked into the
            // vertices.
            v.color *= factor;
            if (uv)
                for (int c = 0; c < 2; ++c) finite_or_fail(v.uv[c] = uv->get(i, c), *uv, i);
            if (skinned) {
                float sum = 0.0f;
                for (int c = 0; c < 4; ++c) {
                    const std::uint32_t j = joints->get_uint(i, c);
                    float w = weights->get(i, c);
                    finite_or_fail(w, *weights, i);
                    // Negative weights count as none. Non-finite ones were refused in the line
                    // above.
                    w = std::max(w, 0.0f);
                    // A joint number is checked where its weight counts. Entries with weight 0 may
                    // hold any number and are pointed at the skin's first slot, so the stored slot
                    // stays in range.
                    if (w > 0.0f)
                        need(j < skin_joints, joints->place(),
                             "element " + std::to_string(i) + " names joint " + std::to_string(j) +
                                 " of a skin with " + std::to_string(skin_joints));
                    v.joints[static_cast<std::size_t>(c)] = static_cast<std::uint16_t>(
                        w > 0.0f ? skin_base + static_cast<int>(j) : skin_base);
                    v.weights[c] = w;
                    sum += w;
                }
                // Scales the weights to a sum of 1: four weights of 0.5 become 0.25 each. If all
                // are zero, the vertex follows the skin's first joint, as each of its entries then
                // names skin_base.
                if (sum > 1e-6f)
                    v.weights /= sum;
                else
                    v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
            } else {
                // The weights are not set here and keep GltfVertex's default.
                v.joints = {static_cast<std::uint16_t>(rigid_slot), 0, 0, 0};
            }
            out.vertices.push_back(v);
        }

        // Opened before the indices are added; its count is taken from the list's growth
        // afterwards.
        GltfRange range{static_cast<std::uint32_t>(out.indices.size()), 0, image};
        if (prim.indices >= 0) {
            const Accessor idx = accessor(prim.indices, at + "/indices", {1}, false, lim_.indices);
            need(!idx.is_float(), idx.place() + "/componentType", "indices must be integers");
            need(idx.count() % 3 == 0, idx.place() + "/count", "not a whole number of triangles");
            need(out.indices.size() + idx.count() <= lim_.indices, idx.place() + "/count",
                 "more than " + std::to_string(lim_.indices) + " indices in the model");
            for (std::size_t i = 0; i < idx.count(); ++i) {
                const std::uint32_t k = idx.get_uint(i, 0);
                // Compared with this primitive's own vertex count, so a wrong index cannot reach
                // into another primitive's vertices.
                need(k < n, idx.place(),
                     "index " + std::to_string(k) + " (element " + std::to_string(i) +
                         ") past the " + std::to_string(n) + " vertices");
                out.indices.push_back(base + k);
            }
        } else {
            // Without indices the vertices are taken in order, three to a triangle, and the list
            // 0, 1, 2, ... is written out so the rest sees one form.
            need(n % 3 == 0, pos.place() + "/count", "not a whole number of triangles");
            need(out.indices.size() + n <= lim_.indices, pos.place() + "/count",
                 "more than " + std::to_string(lim_.indices) + " indices in the model");
            for (std::size_t i = 0; i < n; ++i)
                out.indices.push_back(base + static_cast<std::uint32_t>(i));
        }
        range.count = static_cast<std::uint32_t>(out.indices.size()) - range.first;
        // Must follow the indices, as the triangles are read from them.
        if (!nrm) smooth_normals(out, base, range);
        // An empty range would be a draw of nothing.
        if (range.count > 0) out.ranges.push_back(range);
    }

    // Normals a file left out: each vertex gets the area-weighted mean of its triangles' faces.
    static void smooth_normals(GltfModel& out, std::uint32_t base, const GltfRange& r) {
        // Sized for this primitive alone, the last one in the list, so entry k - base belongs to
        // vertex k.
        std::vector<Vec3> sum(out.vertices.size() - base, Vec3(0.0f));
        for (std::uint32_t i = r.first; i + 3 <= r.first + r.count; i += 3) {
            const std::uint32_t a = out.indices[i], b = out.indices[i + 1], c = out.indices[i + 2];
            // The cross product is twice as long as the triangle's area, which does the weighting:
            // (0,0,0), (2,0,0), (0,2,0) gives (0,0,4) for an area of 2.
            const Vec3 face = glm::cross(out.vertices[b].position - out.vertices[a].position,
                                         out.vertices[c].position - out.vertices[a].position);
            // Positions are finite but may be huge, and their products can overflow. One such face
            // would spoil the sum of each vertex it touches.
            if (!finite(face.x) || !finite(face.y) || !finite(face.z)) continue;
            for (std::uint32_t k : {a, b, c}) sum[k - base] += face;
        }
        for (std::size_t i = 0; i < sum.size(); ++i) {
            const float len = glm::length(sum[i]);
            // Vertices that no triangle uses, or whose faces cancel out, have no direction of
            // their own and point straight up.
            out.vertices[base + i].normal =
                len > 1e-12f && finite(len) ? sum[i] / len : Vec3(0.0f, 1.0f, 0.0f);
        }
    }

    void clips(GltfModel& out) {
        need(m_.animations.size() <= lim_.clips, "/animations",
             std::to_string(m_.animations.size()) + " animations, more than " +
                 std::to_string(lim_.clips));
        // Runs over all clips, so the limit holds for the whole model. A sampler shared by two
        // channels counts twice, as its keys are copied twice.
        std::size_t keys = 0;
        for (std::size_t ai = 0; ai < m_.animations.size(); ++ai) {
            const tinygltf::Animation& anim = m_.animations[ai];
            const std::string at = "/animations/" + std::to_string(ai);
            GltfClip clip;
            clip.name = anim.name.empty() ? "animation_" + std::to_string(ai) : anim.name;
            for (std::size_t ci = 0; ci < anim.channels.size(); ++ci) {
                const tinygltf::AnimationChannel& ch = anim.channels[ci];
                const std::string cat = at + "/channels/" + std::to_string(ci);
                GltfChannel c;
                if (ch.target_path == "translation")
                    c.path = GltfPath::Translation;
                else if (ch.target_path == "rotation")
                    c.path = GltfPath::Rotation;
                else if (ch.target_path == "scale")
                    c.path = GltfPath::Scale;
                else
                    continue;  // morph weights: not drawn
                need(ch.target_node >= 0 &&
                         static_cast<std::size_t>(ch.target_node) < m_.nodes.size(),
                     cat + "/target/node", "no node " + std::to_string(ch.target_node));
                need(ch.sampler >= 0 && static_cast<std::size_t>(ch.sampler) < anim.samplers.size(),
                     cat + "/sampler", "no sampler " + std::to_string(ch.sampler));
                // Channels name nodes by their place in the output, so they go through remap_ like
                // the slots.
                c.node = remap_[static_cast<std::size_t>(ch.target_node)];
                const tinygltf::AnimationSampler& s =
                    anim.samplers[static_cast<std::size_t>(ch.sampler)];
                const std::string sat = at + "/samplers/" + std::to_string(ch.sampler);
                // How many output elements belong to one key, and which of them is the value. In a
                // cubic spline, 2 keys have 6 elements and key 1 reads element 1 * 3 + 1 = 4.
                std::size_t per_key = 1, offset = 0;
                if (s.interpolation == "STEP")
                    c.interp = GltfInterp::Step;
                else if (s.interpolation == "CUBICSPLINE")
                    per_key = 3, offset = 1;  // the values between the tangents
                else
                    need(s.interpolation.empty() || s.interpolation == "LINEAR",
                         sat + "/interpolation", "unknown interpolation '" + s.interpolation + "'");
                const Accessor in = accessor(s.input, sat + "/input", {1}, true, lim_.keys);
                // Rotations may be stored as integers, while translations and scales must be
                // floats. The limit is three times the key limit because a spline has three
                // elements per key.
                const Accessor val =
                    accessor(s.output, sat + "/output", {c.path == GltfPath::Rotation ? 4 : 3},
                             c.path != GltfPath::Rotation, lim_.keys * 3);
                // times.back() below needs at least one key.
                need(in.count() >= 1, in.place() + "/count", "an animation sampler without keys");
                keys += in.count();
                need(keys <= lim_.keys, in.place() + "/count",
                     "more than " + std::to_string(lim_.keys) + " animation keys in the model");
                need(val.count() == in.count() * per_key, val.place() + "/count",
                     std::to_string(val.count()) + " values for " + std::to_string(in.count()) +
                         " key times");
                c.times.resize(in.count());
                c.values.resize(in.count());
                for (std::size_t k = 0; k < in.count(); ++k) {
                    finite_or_fail(c.times[k] = in.get(k, 0), in, k);
                    // Equal neighbouring times are allowed; a step back is not, so the list stays
                    // sorted.
                    need(k == 0 || c.times[k] >= c.times[k - 1], in.place(),
                         "key times go backwards at element " + std::to_string(k));
                    Vec4 v{0.0f};
                    for (int comp = 0; comp < val.comps(); ++comp)
                        finite_or_fail(v[comp] = val.get(k * per_key + offset, comp), val,
                                       k * per_key + offset);
                    // Rotations are scaled to length 1. One with no usable length becomes the
                    // identity, where trs() would refuse it for a node.
                    if (c.path == GltfPath::Rotation) {
                        const float len = glm::length(v);
                        v = len > 1e-6f && finite(len) ? v / len : Vec4(0.0f, 0.0f, 0.0f, 1.0f);
                    }
                    c.values[k] = v;
                }
                // The times are in ascending order, so the last is the channel's largest, and the
                // clip is as long as its longest channel.
                clip.length = std::max(clip.length, c.times.back());
                clip.channels.push_back(std::move(c));
            }
            out.clips.push_back(std::move(clip));
        }
    }

    // Collects numbers and booleans, the latter as 1 or 0; text, lists and nested objects are
    // skipped. A key that occurs again overwrites the earlier value.
    static void add_extras(const tinygltf::Value& v, GltfModel& out) {
        if (!v.IsObject()) return;
        for (const std::string& k : v.Keys()) {
            const tinygltf::Value& e = v.Get(k);
            double d = 0.0;
            if (e.IsNumber())
                d = e.GetNumberAsDouble();
            else if (e.IsBool())
                d = e.Get<bool>() ? 1.0 : 0.0;
            else
                continue;
            if (std::isfinite(d)) out.extras[k] = d;
        }
    }

    // Scenes come first and root nodes after them, so a root node's value wins over a scene's for
    // the same key. Extras on nodes with a parent are not read.
    void extras(GltfModel& out) const {
        for (const tinygltf::Scene& s : m_.scenes) add_extras(s.extras, out);
        for (std::size_t i = 0; i < m_.nodes.size(); ++i)
            if (out.nodes[static_cast<std::size_t>(remap_[i])].parent < 0)
                add_extras(m_.nodes[i].extras, out);
    }

    // The box is measured on skinned points in the rest pose, not on raw positions, which are
    // relative to their node or skin. A model without vertices keeps GltfModel's default box.
    static void bounds(GltfModel& out) {
        std::vector<glm::mat4> palette;
        ModelPose rest;
        rest_pose(out, rest);
        joint_palette(out, rest, palette);
        // The first point sets both corners, so the default box does not get mixed in.
        bool first = true;
        for (const GltfVertex& v : out.vertices) {
            const Vec3 p = skin_point(palette, v);
            out.bounds_min = first ? p : glm::min(out.bounds_min, p);
            out.bounds_max = first ? p : glm::max(out.bounds_max, p);
            first = false;
        }
    }

    const tinygltf::Model& m_;
    const std::string& file_;
    const GltfLimits& lim_;
    // By source index: the node's place in out.nodes, the first slot of a skin, and the slot of a
    // rigid mesh node. -1 means none.
    std::vector<int> remap_, skin_base_, rigid_slot_;
};

}  // namespace

// Reads the whole file and passes it to load_bytes, with the file's folder as the place to look
// for buffers and images.
GltfModel GltfLoader::load_file(const fs::path& file) const {
    const std::string name = file.string();
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) fail(name, "/", "no such file");
    const auto size = fs::file_size(file, ec);
    if (ec) fail(name, "/", "cannot read the file");
    // Checked before the vector is allocated; json_text checks again for callers that come
    // straight to load_bytes.
    if (size > limits_.file_bytes)
        fail(name, "/", "larger than " + std::to_string(limits_.file_bytes) + " bytes");
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        fail(name, "/", "cannot read the file");
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // A .glb is a binary container whatever else the name says; so is a file that starts like one.
    const bool binary =
        ext == ".glb" || (bytes.size() >= 4 && std::memcmp(bytes.data(), "glTF", 4) == 0);
    // A bare file name has no parent path. It becomes "." because an empty folder tells
    // PreCheck::external that files may not be referred to at all.
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    GltfModel m = load_bytes(bytes, binary, name, folder);
    m.name = file.stem().string();
    return m;
}

// `name` is used in messages and for the model's name and is not opened. An empty `folder` means
// the model must carry all its data itself.
GltfModel GltfLoader::load_bytes(const std::vector<std::uint8_t>& bytes, bool binary,
                                 const std::string& name, const fs::path& folder) const {
    PreCheck pre(name, limits_);
    std::uint64_t bin_size = 0;
    const std::string text = pre.json_text(bytes, binary, bin_size);
    FileGate gate;
    gate.max_bytes = limits_.file_bytes;
    pre.check(text, binary, bin_size, folder, gate);

    tinygltf::TinyGLTF loader;
    // The callbacks get the addresses of `gate` and `images`, so both must live until the load
    // below is done.
    loader.SetFsCallbacks({&gate_exists, &gate_expand, &gate_read, &gate_write, &gate});
    ImageGate images{limits_.image_side, limits_.images, 0};
    loader.SetImageLoader(&load_image, &images);
    tinygltf::Model model;
    std::string err, warn;
    bool ok = false;
    try {
        const std::string base = folder.empty() ? std::string() : folder.string();
        // tinygltf gets the whole container and unpacks it itself; the text from json_text goes to
        // it just for a plain .gltf.
        ok = binary ? loader.LoadBinaryFromMemory(&model, &err, &warn, bytes.data(),
                                                  static_cast<unsigned>(bytes.size()), base)
                    : loader.LoadASCIIFromString(&model, &err, &warn, text.data(),
                                                 static_cast<unsigned>(text.size()), base);
    } catch (const std::exception& e) {
        fail(name, "/", std::string("cannot be read: ") + e.what());
    }
    if (!ok) {
        const std::string why = first_line(err);
        // An image refused by load_image comes as "/images/2: not a PNG or JPEG image" and is
        // split at the first ": ", so the error names /images/2 as its place and not the whole
        // file.
        if (why.rfind("/images/", 0) == 0) {
            const auto colon = why.find(": ");
            fail(name, why.substr(0, colon),
                 colon == std::string::npos ? "cannot be read" : why.substr(colon + 2));
        }
        fail(name, "/", why);
    }
    try {
        GltfModel m = Converter(model, name, limits_).run();
        m.name = fs::path(name).stem().string();
        return m;
    } catch (const ModelError&) {
        // It already names its place and reason, so it passes on unchanged; other exceptions are
        // turned into a ModelError for the file as a whole.
        throw;
    } catch (const std::exception& e) {
        fail(name, "/", std::string("cannot be read: ") + e.what());
    }
}

}  // namespace sk
