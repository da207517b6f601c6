/*
 * Edits one line of UTF-8 text under an optional character limit. New text from type and set_text
 * is filtered by keep_typable, and edits are stored by change_text, which runs on_value_changed
 * only when the text differs. Loading takes another path: load_text and load_limit store raw
 * values, and awake filters the text afterwards without running a binding.
 */
#include "platform/ui/InputField.h"

#include "platform/core/GameObject.h"

namespace sk {
namespace {

// Continuation bytes have the top bits 10 (0x80 to 0xBF); any other byte is counted as the start
// of a character.
bool is_continuation(unsigned char c) { return (c & 0xC0u) == 0x80u; }

// Drops control characters and keeps at most `room` code points (any number when room < 0).
std::string keep_typable(std::string_view s, long long room) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x20u || c == 0x7Fu) continue;
        if (!is_continuation(c)) {
            // Room is tested only at a character's first byte, so the last accepted character
            // keeps its remaining bytes. With room 1, "éa" yields both bytes of "é" and stops at
            // "a".
            if (room == 0) break;
            if (room > 0) --room;
        } else if (out.empty()) {
            continue;  // a stray continuation byte at the start belongs to no character
        }
        out.push_back(static_cast<char>(c));
    }
    return out;
}

}  // namespace

std::size_t InputField::count_chars(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s) n += is_continuation(static_cast<unsigned char>(c)) ? 0 : 1;
    return n;
}

bool InputField::can_edit() const { return interactable && game_object().active_in_hierarchy(); }

void InputField::change_text(std::string t) {
    if (t == text_) return;
    text_ = std::move(t);
    // The new text is stored before the bindings run, so one that reads this field sees the new
    // value.
    fire_bindings(on_value_changed, text_);
}

void InputField::set_text(std::string_view t) {
    change_text(keep_typable(t, character_limit_ > 0 ? character_limit_ : -1));
}

bool InputField::type(std::string_view typed) {
    if (!can_edit()) return false;
    // Kept for the return value, because a binding run by change_text may set the text again.
    const std::string before = text_;
    long long room = -1;
    if (character_limit_ > 0) {
        const auto used = static_cast<long long>(count_chars(text_));
        // A text already over the limit gets room 0; a negative room would mean unlimited to
        // keep_typable.
        room = used >= character_limit_ ? 0 : character_limit_ - used;
    }
    change_text(text_ + keep_typable(typed, room));
    return text_ != before;
}

bool InputField::backspace() {
    if (!can_edit() || text_.empty()) return false;
    // Walks back to the first byte of the last character, so a two-byte "é" is removed whole.
    std::size_t end = text_.size() - 1;
    while (end > 0 && is_continuation(static_cast<unsigned char>(text_[end]))) --end;
    change_text(text_.substr(0, end));
    return true;
}

void InputField::end_edit() { fire_bindings(on_end_edit, text_); }

void InputField::set_character_limit(int limit) {
    character_limit_ = limit;
    // Cutting goes through set_text, so on_value_changed runs for it as well.
    if (limit > 0 && count_chars(text_) > static_cast<std::size_t>(limit)) set_text(text_);
}

// The scene's text and limit may come in either order; the limit applies once both are set.
void InputField::awake() {
    text_ = keep_typable(text_, character_limit_ > 0 ? character_limit_ : -1);
}

void InputField::describe(TypeBuilder<InputField>& t) {
    t.field("interactable", &InputField::interactable);
    t.property("character_limit", &InputField::character_limit, &InputField::load_limit);
    t.property("text", &InputField::text_copy, &InputField::load_text);
    t.field("placeholder", &InputField::placeholder);
    t.field("on_value_changed", &InputField::on_value_changed);
    t.field("on_end_edit", &InputField::on_end_edit);
    t.op("type", &InputField::type_op);
    t.op("set_text", &InputField::set_text_op);
    t.op("backspace", &InputField::backspace_op);
    t.op("end_edit", &InputField::end_edit);
}

}  // namespace sk
