/*
 * Draws a full-window, tabbed settings page with Dear ImGui and edits the Settings it is given in
 * place. The page is rebuilt on each call to draw(), which sets style, font and layout widths and
 * then runs the chosen tab's method; that writes to the Settings and raises flags in the Outcome.
 * Rebinding a key spans calls: a click in keys() stores an action's index in capture_, and the
 * next key() binds it or drops the wait. Going back only sets a flag; the screen stays open until
 * close().
 */
#include "client/SettingsScreen.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <imgui.h>

#include "client/KeyActions.h"
#include "client/StatusBar.h"

namespace sk::client {

namespace {

// The game's colours: deep night blue panels, a warm gold for what is chosen.
constexpr ImU32 kGold = IM_COL32(246, 196, 84, 255);
const ImVec4 kPanel{0.05f, 0.07f, 0.12f, 0.84f};
const ImVec4 kCard{0.11f, 0.14f, 0.23f, 0.96f};
const ImVec4 kIdle{0.17f, 0.21f, 0.33f, 1.0f};
const ImVec4 kHover{0.25f, 0.31f, 0.47f, 1.0f};
const ImVec4 kChosen{0.93f, 0.72f, 0.25f, 1.0f};
const ImVec4 kChosenText{0.10f, 0.08f, 0.04f, 1.0f};
const ImVec4 kDim{0.70f, 0.74f, 0.84f, 1.0f};
const ImVec4 kWarn{1.0f, 0.45f, 0.38f, 1.0f};

// In the order of Tab's enumerators, as draw() casts between a button's index and Tab.
const char* const kTabNames[] = {"Sound & Picture", "Controls", "Keys", "Gamepad", "Accessibility"};

// Starts from a fresh style on each call and scales its sizes last, so the scaling does not pile
// up from frame to frame: at k = 0.5 the window padding is 12 by 9 every time. The result replaces
// ImGui's global style.
void style(float k) {
    ImGuiStyle st;
    ImGui::StyleColorsDark(&st);
    st.WindowRounding = 0.0f;
    st.ChildRounding = 10.0f;
    st.FrameRounding = 8.0f;
    st.GrabRounding = 8.0f;
    st.ScrollbarRounding = 8.0f;
    st.WindowPadding = {24, 18};
    st.FramePadding = {12, 7};
    st.ItemSpacing = {10, 9};
    st.ScrollbarSize = 16.0f;
    st.GrabMinSize = 22.0f;
    st.WindowBorderSize = 0.0f;
    st.ChildBorderSize = 0.0f;
    st.Colors[ImGuiCol_WindowBg] = kPanel;
    st.Colors[ImGuiCol_ChildBg] = kCard;
    st.Colors[ImGuiCol_FrameBg] = kIdle;
    st.Colors[ImGuiCol_FrameBgHovered] = kHover;
    st.Colors[ImGuiCol_FrameBgActive] = kHover;
    st.Colors[ImGuiCol_Button] = kIdle;
    st.Colors[ImGuiCol_ButtonHovered] = kHover;
    st.Colors[ImGuiCol_ButtonActive] = kChosen;
    st.Colors[ImGuiCol_SliderGrab] = kChosen;
    st.Colors[ImGuiCol_SliderGrabActive] = ImVec4(1.0f, 0.85f, 0.45f, 1.0f);
    st.Colors[ImGuiCol_Text] = ImVec4(0.96f, 0.96f, 0.98f, 1.0f);
    st.Colors[ImGuiCol_TextDisabled] = kDim;
    st.Colors[ImGuiCol_Separator] = ImVec4(1.0f, 1.0f, 1.0f, 0.12f);
    st.Colors[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0.15f);
    st.Colors[ImGuiCol_PopupBg] = kCard;
    st.Colors[ImGuiCol_Header] = kIdle;
    st.Colors[ImGuiCol_HeaderHovered] = kHover;
    st.ScaleAllSizes(k);
    ImGui::GetStyle() = st;
}

// A section's heading: gold words and a line under them.
void section(const char* title) {
    ImGui::Dummy(ImVec2(0, ImGui::GetFontSize() * 0.3f));
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(kGold));
    ImGui::TextUnformatted(title);
    ImGui::PopStyleColor();
    ImGui::Separator();
}

// A row's label in the left column; the control follows on the same line.
void label(const char* text, float label_w, const char* note = nullptr) {
    ImGui::AlignTextToFramePadding();
    // A label longer than its column (large text in a small window) is drawn smaller to fit.
    const ImGuiStyle& st = ImGui::GetStyle();
    // SameLine measures `label_w` from the window's left edge, but the text starts after the
    // padding. Unscaled, a label_w of 500 leaves 500 - 24 - 10 = 466, so a text 500 wide is drawn
    // at 0.93.
    const float room = label_w - st.WindowPadding.x - st.ItemSpacing.x;
    const float w = ImGui::CalcTextSize(text).x;
    const bool shrink = room > 0.0f && w > room;
    if (shrink) ImGui::SetWindowFontScale(room / w);
    ImGui::TextUnformatted(text);
    if (shrink) ImGui::SetWindowFontScale(1.0f);
    if (note && ImGui::IsItemHovered()) ImGui::SetTooltip("%s", note);
    ImGui::SameLine(label_w);
}

// One of a few choices as a row of buttons, the chosen one gold. True when the choice changed.
bool segmented(const char* id, int& chosen, const std::vector<const char*>& options) {
    // ImGui makes a button's id from its text; this scope lets several rows each have an "Off".
    // Texts within one row must differ.
    ImGui::PushID(id);
    const float gap = ImGui::GetStyle().ItemSpacing.x * 0.5f;
    // Equal shares after the gaps: three options in 610 with gaps of 5 get (610 - 10) / 3 = 200
    // each. `options` must not be empty, as its size is the divisor.
    const float w =
        (ImGui::GetContentRegionAvail().x - gap * static_cast<float>(options.size() - 1)) /
        static_cast<float>(options.size());
    bool changed = false;
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (i > 0) ImGui::SameLine(0.0f, gap);
        // Fixed before the click is handled, so a change of `chosen` cannot unbalance the colour
        // pushes and the pop.
        const bool on = static_cast<int>(i) == chosen;
        if (on) {
            ImGui::PushStyleColor(ImGuiCol_Button, kChosen);
            ImGui::PushStyleColor(ImGuiCol_ButtonHovered, kChosen);
            ImGui::PushStyleColor(ImGuiCol_Text, kChosenText);
        }
        // A choice wider than its button (a narrow window) is written smaller, the row's height
        // kept.
        const float frame_h = ImGui::GetFrameHeight();
        const float room = w - 2.0f * ImGui::GetStyle().FramePadding.x;
        const float text_w = ImGui::CalcTextSize(options[i]).x;
        const bool shrink = room > 0.0f && text_w > room;
        // Shrinking stops at 0.55: room for 100 and a text of 250 would ask for 0.4, and the
        // button clips what still does not fit.
        if (shrink) ImGui::SetWindowFontScale(std::max(0.55f, room / text_w));
        // ImGui takes a width of 0 as "fit the text" and a negative one as "stretch to the right",
        // hence at least 1.
        const bool clicked = ImGui::Button(options[i], ImVec2(std::max(w, 1.0f), frame_h));
        if (shrink) ImGui::SetWindowFontScale(1.0f);
        if (clicked && !on) {
            chosen = static_cast<int>(i);
            changed = true;
        }
        if (on) ImGui::PopStyleColor(3);
    }
    ImGui::PopID();
    return changed;
}

bool on_off(const char* id, bool& value) {
    int i = value ? 1 : 0;
    if (!segmented(id, i, {"Off", "On"})) return false;
    value = i == 1;
    return true;
}

void note(const char* text) {
    ImGui::PushStyleColor(ImGuiCol_Text, kDim);
    ImGui::TextWrapped("%s", text);
    ImGui::PopStyleColor();
}

}  // namespace

// Starts on the first tab each time. A call while already open changes nothing, so the tab, the
// wait for a key and the way back all stay.
void SettingsScreen::open(From from) {
    if (open_) return;
    open_ = true;
    from_ = from;
    tab_ = Tab::SoundPicture;
    capture_ = kNone;
}

void SettingsScreen::close() {
    open_ = false;
    capture_ = kNone;
}

// While an action waits, the next key ends the wait whatever it is. An empty name binds nothing,
// and the key the action already has reports no change. Esc then only ends the wait, so a second
// Esc is needed to set `back`.
SettingsScreen::Outcome SettingsScreen::key(Settings& s, std::string_view key) {
    Outcome out;
    if (capture_ != kNone) {
        // Esc cancels the wait: it stays the way back, whatever else is bound.
        if (key != "Escape" && !key.empty()) {
            out.changed = s.keys.key(capture_) != key;
            s.keys.set(capture_, std::string(key));
        }
        capture_ = kNone;
        return out;
    }
    if (key == "Escape") out.back = true;
    return out;
}

// Draws one frame and returns what the player did in it; when closed it draws nothing and returns
// an empty Outcome. The tab methods depend on scale_, label_w_ and font_, which are set here
// first.
SettingsScreen::Outcome SettingsScreen::draw(Settings& s, Vec2 screen, ImFont* font) {
    Outcome out;
    if (!open_) return out;
    font_ = font;
    // Laid out for 1280 x 720 and scaled, never below what a 640 x 360 window can still read; a
    // portrait window scales to its width, the page's rows being one under the other anyway.
    scale_ = std::max(0.5f, screen.y > screen.x ? std::min(screen.x / 900.0f, screen.y / 1280.0f)
                                                : std::min(screen.x / 1280.0f, screen.y / 720.0f));
    // 24 at 1280 x 720 with a text scale of 1. At 640 x 360 the layout scale of 0.5 gives 12, so
    // the floor of 13 takes over.
    const float px = std::max(13.0f, 24.0f * scale_ * s.text_scale());
    style(scale_);
    ImGuiIO& io = ImGui::GetIO();
    ImFont* f = font ? font : ImGui::GetFont();
    // Brings the font's own size to `px`: one loaded at 48 is scaled by 0.5 for 24. Set before
    // PushFont, which works out the current size from it.
    io.FontGlobalScale = px / f->FontSize;
    ImGui::PushFont(f);

    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(ImVec2(screen.x, screen.y));
    ImGui::Begin("##settings", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoScrollbar |
                     ImGuiWindowFlags_NoScrollWithMouse);
    // The header: Back on the left as on every other screen of the game, the title beside it.
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(kGold));
    // Measures the title at its larger scale first, as the Back button drawn before it takes its
    // height from it: text of 24 gives 36, plus the frame padding.
    ImGui::SetWindowFontScale(1.5f);
    const float title_h = ImGui::GetFontSize();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::PopStyleColor();
    if (ImGui::Button("< Back", ImVec2(0, title_h + ImGui::GetStyle().FramePadding.y)))
        out.back = true;
    ImGui::SameLine();
    ImGui::SetWindowFontScale(1.5f);
    ImGui::PushStyleColor(ImGuiCol_Text, ImGui::ColorConvertU32ToFloat4(kGold));
    ImGui::TextUnformatted("Settings");
    ImGui::PopStyleColor();
    ImGui::SetWindowFontScale(1.0f);
    ImGui::SameLine();
    ImGui::SetCursorPosY(ImGui::GetCursorPosY() + title_h * 0.3f);
    note(from_ == From::Pause ? "Paused: the game waits until you go back" : "Esc goes back");

    // The tabs, a row of buttons across the page.
    ImGui::Dummy(ImVec2(0, 2.0f * scale_));
    int tab = static_cast<int>(tab_);
    // The first tab's long name gives way to a short one where the row of tabs is too narrow.
    const ImGuiStyle& st = ImGui::GetStyle();
    // The width segmented() will give each tab. Its gaps are half the item spacing, so the four
    // between five tabs make two whole spacings, 20 at scale 1.
    const float tab_w = (ImGui::GetContentRegionAvail().x - 2.0f * st.ItemSpacing.x) / 5.0f;
    const bool narrow = ImGui::CalcTextSize(kTabNames[0]).x + 2.0f * st.FramePadding.x > tab_w;
    if (segmented("tabs", tab,
                  {narrow ? "General" : kTabNames[0], kTabNames[1], kTabNames[2], kTabNames[3],
                   kTabNames[4]})) {
        tab_ = static_cast<Tab>(tab);
        // A wait begun on the Keys tab ends here, or the next key would rebind an action no longer
        // in view.
        capture_ = kNone;
    }
    ImGui::Dummy(ImVec2(0, 2.0f * scale_));

    // The page scrolls by itself under a fixed header and tabs. A child without a border gets no
    // padding unless asked, and label() counts on it.
    ImGui::BeginChild("page", ImVec2(0, 0), false, ImGuiWindowFlags_AlwaysUseWindowPadding);
    // 42% of the page, but at least six text heights: 1000 wide gives 420, while 300 wide gives
    // 126, raised to 144 for text of 24.
    label_w_ = std::max(ImGui::GetContentRegionAvail().x * 0.42f, px * 6.0f);
    switch (tab_) {
        case Tab::SoundPicture:
            sound_picture(s, out);
            break;
        case Tab::Controls:
            controls(s, out);
            break;
        case Tab::Keys:
            keys(s, out);
            break;
        case Tab::Gamepad:
            gamepad(s, out);
            break;
        case Tab::Accessibility:
            accessibility(s, out);
            break;
    }
    ImGui::EndChild();
    ImGui::End();
    ImGui::PopFont();
    io.FontGlobalScale = 1.0f;
    return out;
}

void SettingsScreen::sound_picture(Settings& s, Outcome& out) {
    section("Sound");
    for (auto [name, value] :
         {std::pair{"Music", &s.music}, std::pair{"Sound effects", &s.sound}}) {
        label(name, label_w_);
        ImGui::SetNextItemWidth(-1);
        // Stored as 0 to 1 and shown as a percentage: 0.35 appears as 35. It is written back only
        // when the slider reports an edit.
        float pct = *value * 100.0f;
        if (ImGui::SliderFloat(name[0] == 'M' ? "##music" : "##sound", &pct, 0.0f, 100.0f, "%.0f%%",
                               ImGuiSliderFlags_AlwaysClamp)) {
            *value = std::clamp(pct / 100.0f, 0.0f, 1.0f);
            out.changed = true;
        }
    }
    section("Display");
    label("Full screen", label_w_);
    // `|=` still runs its right side when `changed` is already true; `||` would skip drawing the
    // control.
    out.changed |= on_off("fullscreen", s.fullscreen);
    label("Window size", label_w_);
    const auto& sizes = Settings::window_sizes();
    const std::string now = s.window_size();
    ImGui::SetNextItemWidth(-1);
    ImGui::BeginDisabled(s.fullscreen);
    if (ImGui::BeginCombo("##window_size", now.c_str())) {
        for (std::string_view sz : sizes) {
            const std::string text(sz);
            if (ImGui::Selectable(text.c_str(), text == now)) {
                // "1280x720" splits into 1280 and 720. Entries must keep this form, as std::stoi
                // throws where it finds no number.
                const auto x = text.find('x');
                s.window_w = std::stoi(text.substr(0, x));
                s.window_h = std::stoi(text.substr(x + 1));
                out.changed = true;
            }
        }
        ImGui::EndCombo();
    }
    ImGui::EndDisabled();
    label("Graphics quality", label_w_);
    // Any text but low or medium shows as High, and stays as it is until Low or Medium is pressed,
    // since a click on the lit button is no change.
    int q = s.quality == "low" ? 0 : s.quality == "medium" ? 1 : 2;
    if (segmented("quality", q, {"Low", "Medium", "High"})) {
        s.quality = q == 0 ? "low" : q == 1 ? "medium" : "high";
        out.changed = true;
    }
    note("Low draws fewer shadows and less grass for older machines; High is the full picture.");
}

void SettingsScreen::controls(Settings& s, Outcome& out) {
    section("Camera");
    label("Mouse sensitivity", label_w_);
    ImGui::SetNextItemWidth(-1);
    // The slider writes straight into `s` and returns true on each frame the value moves, so one
    // drag can report many changes.
    out.changed |= ImGui::SliderFloat("##sens", &s.mouse_sensitivity, 0.25f, 3.0f, "%.2fx",
                                      ImGuiSliderFlags_AlwaysClamp);
    label("Invert up and down", label_w_);
    out.changed |= on_off("invert_y", s.invert_y);
    label("Camera shake", label_w_);
    out.changed |= on_off("shake", s.camera_shake);
    section("Moving and flying");
    label("Run", label_w_);
    int run = s.run_toggle ? 1 : 0;
    if (segmented("run", run, {"Hold to run", "Tap to toggle"})) {
        s.run_toggle = run == 1;
        out.changed = true;
    }
    label("Fly", label_w_);
    int fly = s.fly_hold ? 1 : 0;
    if (segmented("fly", fly, {"Tap: take off / land", "Hold to fly"})) {
        s.fly_hold = fly == 1;
        out.changed = true;
    }
    note(s.fly_hold
             ? "Flying lasts while the fly key is held; letting go brings you down to land."
             : "Tap the fly key to take off; tap it again in the air to come down and land.");
}

void SettingsScreen::keys(Settings& s, Outcome& out) {
    note("Click an action, then press the key you want for it. Esc cancels.");
    if (ImGui::Button("Reset to defaults")) {
        // Compared before the reset, since afterwards the two would match. Resetting untouched
        // keys reports no change.
        out.changed = !(s.keys == KeyBindings());
        s.keys.reset();
        capture_ = kNone;
    }
    if (s.keys.has_conflicts()) {
        ImGui::SameLine();
        ImGui::PushStyleColor(ImGuiCol_Text, kWarn);
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted("Some keys do two things: give one of them another key.");
        ImGui::PopStyleColor();
    }
    const auto& actions = key_actions();
    // Two columns side by side: moving and flying, then the actions and the menus' keys.
    if (!ImGui::BeginTable("key_columns", 2, ImGuiTableFlags_SizingStretchSame)) return;
    std::string_view group;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const KeyAction& a = actions[i];
        if (a.group != group) {
            // The first group and "Actions" each start a column; other groups stack under the one
            // before. A group's actions must stand together in the list, or its heading would be
            // drawn again.
            if (group.empty() || a.group == "Actions") ImGui::TableNextColumn();
            group = a.group;
            section(std::string(group).c_str());
        }
        const float col_w = ImGui::GetContentRegionAvail().x;
        const float lw = col_w * 0.56f, key_w = col_w * 0.4f;
        // Two rows can show the same key, so the index keeps their buttons' ids apart.
        ImGui::PushID(static_cast<int>(i));
        const std::string name(a.label);
        label(name.c_str(), lw);
        const std::vector<std::size_t> clash = s.keys.conflicts_of(i);
        // Kept for the whole row: the button may change capture_, yet the pop below must match the
        // colours pushed.
        const bool waiting = capture_ == i;
        std::string shown = waiting ? "Press a key..." : s.keys.key(i);
        // The arrows and the right-hand keys, while they still do this action.
        if (!waiting && !a.alt.empty() && a.alt != s.keys.key(i)) {
            const auto alt = s.keys.actions_of(a.alt);
            const std::string both = shown + " / " + std::string(a.alt);
            const float room = key_w - 2.0f * ImGui::GetStyle().FramePadding.x;
            // The second key is shown only if it works this action alone and the joined text fits
            // the button.
            if (alt.size() == 1 && alt[0] == i && ImGui::CalcTextSize(both.c_str()).x <= room)
                shown = both;
        }
        if (!clash.empty() && !waiting) shown = "! " + shown;
        if (waiting) {
            ImGui::PushStyleColor(ImGuiCol_Button, kChosen);
            ImGui::PushStyleColor(ImGuiCol_Text, kChosenText);
        } else if (!clash.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.55f, 0.16f, 0.14f, 1.0f));
            ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(1, 1, 1, 1));
        }
        // Clicking the waiting row ends its wait; clicking another moves the wait there, as
        // capture_ holds a single index.
        if (ImGui::Button(shown.c_str(), ImVec2(key_w, 0))) capture_ = waiting ? kNone : i;
        // Read right after the button, since ImGui answers for the last item; the warning line
        // below starts at this x.
        const float key_x = ImGui::GetItemRectMin().x;
        if (waiting || !clash.empty()) ImGui::PopStyleColor(2);
        if (!clash.empty() && ImGui::IsItemHovered())
            ImGui::SetTooltip("%s is also %s", s.keys.key(i).c_str(),
                              std::string(actions[clash[0]].label).c_str());
        if (!clash.empty()) {
            ImGui::PushStyleColor(ImGuiCol_Text, kWarn);
            ImGui::SetCursorScreenPos(ImVec2(key_x, ImGui::GetCursorScreenPos().y));
            ImGui::PushTextWrapPos(0.0f);
            ImGui::TextWrapped("also: %s", std::string(actions[clash[0]].label).c_str());
            ImGui::PopTextWrapPos();
            ImGui::PopStyleColor();
        }
        ImGui::PopID();
    }
    ImGui::EndTable();
    section("Always");
    note(
        "F11 or Alt+Enter: full screen. Esc always pauses and goes back. The arrow keys move "
        "while no action has them.");
}

void SettingsScreen::gamepad(Settings& s, Outcome& out) {
    section("Layout");
    label("Sticks", label_w_);
    int sticks = s.southpaw ? 1 : 0;
    if (segmented("sticks", sticks, {"Standard", "Southpaw"})) {
        s.southpaw = sticks == 1;
        out.changed = true;
    }
    label("Face buttons", label_w_);
    int face = s.pad_swapped ? 1 : 0;
    if (segmented("face", face, {"A takes off, X attacks", "A attacks, X takes off"})) {
        s.pad_swapped = face == 1;
        out.changed = true;
    }
    section("What each does");
    const auto& actions = key_actions();
    // Built after the choices above, so a click shows in the table in the same frame. Southpaw
    // trades the two sticks; the triggers stay.
    std::vector<std::pair<std::string, std::string>> rows = {
        {s.southpaw ? "Right stick" : "Left stick", "Move"},
        {s.southpaw ? "Left stick" : "Right stick", "Turn the camera"},
        {"Right trigger", "Fly up"},
        {"Left trigger", "Fly down / land"},
    };
    for (const auto& [button, name] : pad_buttons()) {
        // Looks up what the button does under the chosen face layout. An index past the list means
        // no such action, and the button gets no row.
        const std::size_t a = KeyBindings::find(pad_action(button, s.pad_swapped));
        if (a < actions.size()) rows.emplace_back(std::string(name), std::string(actions[a].label));
    }
    if (!ImGui::BeginTable("pad_columns", 2, ImGuiTableFlags_SizingStretchSame)) return;
    for (const auto& [input, what] : rows) {
        ImGui::TableNextColumn();
        // The button's name on a dark chip, what it does beside it.
        const float w = ImGui::GetContentRegionAvail().x * 0.42f;
        // The chip is a button in looks only: one colour for all three states keeps it from
        // reacting, and its result is ignored.
        ImGui::PushStyleColor(ImGuiCol_Button, ImVec4(0.05f, 0.06f, 0.10f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonHovered, ImVec4(0.05f, 0.06f, 0.10f, 1.0f));
        ImGui::PushStyleColor(ImGuiCol_ButtonActive, ImVec4(0.05f, 0.06f, 0.10f, 1.0f));
        ImGui::Button(input.c_str(), ImVec2(w, 0));
        ImGui::PopStyleColor(3);
        ImGui::SameLine();
        ImGui::AlignTextToFramePadding();
        ImGui::TextUnformatted(what.c_str());
    }
    ImGui::EndTable();
}

void SettingsScreen::accessibility(Settings& s, Outcome& out) {
    section("Reading");
    label("Text size", label_w_);
    // The casts need TextSize to run small, normal, large from 0. A new size shows from the next
    // draw(), as this frame's text height is already set.
    int t = static_cast<int>(s.text_size);
    if (segmented("text", t, {"Small", "Normal", "Large"})) {
        s.text_size = static_cast<Settings::TextSize>(t);
        out.changed = true;
    }
    section("Colour");
    label("Health and water bars", label_w_);
    int bars = s.bar_patterns ? 1 : 0;
    if (segmented("bars", bars, {"Colour", "Patterns and icons"})) {
        s.bar_patterns = bars == 1;
        out.changed = true;
    }
    note("Patterns and icons tell the bars apart, and show how full each is, without colour.");
    // A preview of the two bars as the HUD will draw them.
    ImGui::Dummy(ImVec2(0, ImGui::GetFontSize() * 0.3f));
    // 420 by 24 at scale 1 where the page has room. At 0.5 the width is 210, and the height of 12
    // is raised to 14.
    const float w = std::min(ImGui::GetContentRegionAvail().x, 420.0f * scale_);
    const float h = std::max(14.0f, 24.0f * scale_);
    ImDrawList* dl = ImGui::GetWindowDrawList();
    for (const auto& [kind, fill, colour] :
         {std::tuple{BarKind::Health, 0.62f, IM_COL32(215, 52, 52, 235)},
          std::tuple{BarKind::Water, 0.35f, IM_COL32(56, 132, 228, 235)}}) {
        const ImVec2 at = ImGui::GetCursorScreenPos();
        StatusBar bar;
        bar.kind = kind;
        bar.fill = fill;
        bar.colour = colour;
        bar.patterns = s.bar_patterns;
        bar.draw(dl, font_ ? font_ : ImGui::GetFont(), {{at.x, at.y}, {at.x + w, at.y + h}});
        // The bar goes to the draw list, which does not move ImGui's cursor; without this spacer
        // the second bar would cover the first.
        ImGui::Dummy(ImVec2(w, h + 4.0f * scale_));
    }
}

}  // namespace sk::client
