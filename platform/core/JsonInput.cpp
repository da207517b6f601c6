#include "platform/core/JsonInput.h"

#include <vector>

#include "platform/core/InputLimits.h"
#include "platform/core/Scene.h"

namespace sk {

namespace {

using DomParser = nlohmann::detail::json_sax_dom_parser<Json>;

// Builds the document through nlohmann's own DOM builder while keeping the JSON pointer of the
// value being read, and stops at the depth limit.
class Reader {
public:
    explicit Reader(Json& out) : dom_(out, false) {}

    std::string error;  // set when parsing stopped here

    bool null() { return value(dom_.null()); }
    bool boolean(bool v) { return value(dom_.boolean(v)); }
    bool number_integer(Json::number_integer_t v) { return value(dom_.number_integer(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return value(dom_.number_unsigned(v)); }
    bool number_float(Json::number_float_t v, const Json::string_t& s) {
        return value(dom_.number_float(v, s));
    }
    bool string(Json::string_t& v) { return value(dom_.string(v)); }
    bool binary(Json::binary_t& v) { return value(dom_.binary(v)); }
    bool start_object(std::size_t n) { return open(false) && dom_.start_object(n); }
    bool key(Json::string_t& k) {
        frames_.back().key = k;
        return dom_.key(k);
    }
    bool end_object() { return close(dom_.end_object()); }
    bool start_array(std::size_t n) { return open(true) && dom_.start_array(n); }
    bool end_array() { return close(dom_.end_array()); }
    template <class Exception>
    bool parse_error(std::size_t at, const std::string& token, const Exception& e) {
        byte_ = at;
        if (e.id == 406) {
            // A number too large for a double: the place is known exactly.
            error = pointer() + ": number " + token + " is out of range";
        } else {
            std::string msg = e.what();
            if (auto p = msg.find("; "); p != std::string::npos) msg = msg.substr(p + 2);
            syntax_ = msg;
        }
        return false;
    }

    const std::string& syntax() const { return syntax_; }
    std::size_t byte() const { return byte_; }

private:
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };

    // The pointer of the value about to be read (or being opened).
    std::string pointer() const {
        std::string p;
        for (const Frame& f : frames_)
            p += "/" + (f.array ? std::to_string(f.index) : escape_json_pointer(f.key));
        return p.empty() ? "/" : p;
    }
    bool value(bool ok) {
        if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
        return ok;
    }
    bool open(bool array) {
        if (frames_.size() >= static_cast<std::size_t>(limits::kMaxDepth)) {
            error = pointer() + ": arrays and objects nested deeper than " +
                    std::to_string(limits::kMaxDepth) + " levels";
            return false;
        }
        frames_.push_back({array, 0, {}});
        return true;
    }
    bool close(bool ok) {
        frames_.pop_back();
        return value(ok);
    }

    DomParser dom_;
    std::vector<Frame> frames_;
    std::string syntax_;
    std::size_t byte_ = 0;
};

}  // namespace

Json JsonInput::parse(std::string_view text, const std::string& file) {
    Json out;
    Reader reader(out);
    // The DOM builder reports syntax through the reader's parse_error; nothing throws.
    if (Json::sax_parse(text.begin(), text.end(), &reader, nlohmann::detail::input_format_t::json,
                        true, false))
        return out;
    if (!reader.error.empty()) throw SceneError(file + ":" + reader.error);
    // Syntax: the line and column of the byte where it broke.
    std::size_t line = 1, col = 1;
    for (std::size_t i = 1; i < reader.byte() && i <= text.size(); ++i) {
        if (text[i - 1] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    throw SceneError(file + ":" + std::to_string(line) + ":" + std::to_string(col) +
                     ": malformed JSON: " + reader.syntax());
}

}  // namespace sk
