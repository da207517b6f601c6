#include "client/GameWindow.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ostream>
#include <set>

#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>
#include <imgui.h>

#include "client/Controls.h"
#include "client/ControlsCard.h"
#include "client/ControlsHint.h"
#include "client/GameSounds.h"
#include "client/Gl.h"
#include "client/Hud.h"
#include "client/IconAtlas.h"
#include "client/KeyActions.h"
#include "client/MenuFocus.h"
#include "client/PageStatus.h"
#include "client/Png.h"
#include "client/Quality.h"
#include "client/SceneRenderer.h"
#include "client/SceneView.h"
#include "client/SdlAudio.h"
#include "client/SettingRules.h"
#include "client/Settings.h"
#include "client/SettingsScreen.h"
#include "client/ViewCamera.h"
#include "platform/ads/AdNetworks.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/ShutdownSignal.h"
#include "platform/input/HoldButton.h"
#include "platform/input/Pointer.h"
#include "platform/input/VirtualJoystick.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"

namespace sk::client {

namespace {

// While the store cannot commit (disk full, locked by another program) the game keeps retrying;
// the player is told, so that nobody quits believing the last level was saved.
void draw_save_warning(ImDrawList* list, ImVec2 screen) {
    const char* text = "Progress is not being saved (retrying)";
    const ImVec2 size = ImGui::CalcTextSize(text);
    const float pad = 8.0f;
    const ImVec2 a{(screen.x - size.x) * 0.5f - pad, screen.y - size.y - 4.0f * pad};
    const ImVec2 b{a.x + size.x + 2.0f * pad, a.y + size.y + 2.0f * pad};
    list->AddRectFilled(a, b, IM_COL32(150, 20, 20, 230), 6.0f);
    list->AddText({a.x + pad, a.y + pad}, IM_COL32(255, 255, 255, 255), text);
}

// "Pad " and SDL's name of a game controller button ("Pad a", "Pad dpdown", "Pad start"): the
// scripted keys' way to press a gamepad's buttons.
std::optional<SDL_GameControllerButton> pad_button_named(std::string_view name) {
    constexpr std::string_view kPrefix = "Pad ";
    if (name.size() <= kPrefix.size() || name.substr(0, kPrefix.size()) != kPrefix)
        return std::nullopt;
    const SDL_GameControllerButton b =
        SDL_GameControllerGetButtonFromString(std::string(name.substr(kPrefix.size())).c_str());
    if (b == SDL_CONTROLLER_BUTTON_INVALID) return std::nullopt;
    return b;
}

// A scripted run gets this step however long a frame really takes, so frame 120 is 2 seconds of
// game time on a fast or a slow machine.
constexpr double kScriptedFrameTime = 1.0 / 60.0;
// Frames left out of the frame-rate figure: the first ones build meshes and the shadow map.
constexpr std::uint64_t kWarmUpFrames = 10;

// Fonts are looked for where Debian puts them; without one, ImGui's own small font is scaled.
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

}  // namespace

using Clock = std::chrono::steady_clock;

// What the frame loop carries from one frame to the next.
struct GameWindow::RunState {
    Clock::time_point last;
    Clock::time_point measure_from;
    Stop stop = Stop::Closed;
    bool failed = false;
    double game_time = 0.0;  // of the measured frames, inside World::frame
    bool card_open = false;
};

struct GameWindow::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool imgui_sdl = false, imgui_gl = false;
    // Made once the context is current; let go of before the context goes.
    std::unique_ptr<SceneRenderer> renderer;
    SceneView view;
    ViewCamera view_camera;
    SceneFrame frame;
    std::unique_ptr<Hud> hud;
    ImFont* font = nullptr;
    // The controls card: opened on the first entry to Level 1, by F1 or the menu's Controls.
    ControlsHint hint{false, false};
    ControlsCard card;
    // The input the player used last, for the card's rows; fixed by --controls-hint.
    InputKind input_kind = InputKind::Keyboard;
    bool input_kind_fixed = false;
    SdlAudio* audio = nullptr;  // owned by the World's AudioSystem while the window runs
    std::unique_ptr<RunState> run_state;
    GameSounds sounds;
    SDL_GameController* pad = nullptr;

    // Input state between frames.
    bool closed = false;
    Vec2 mouse{-1.0f, -1.0f};
    bool right_held = false;
    // What each finger (and the mouse's left button, as finger -1) went down on: a control, or
    // the scene (then it drags the pointer). Fingers are independent: one on the stick, one on
    // a button, one turning the camera.
    struct Touch {
        // The guard for `widget`, which is a bare pointer: test object.get() before following it,
        // since a scene load can take the object away while the finger is still down.
        ObjRef object;
        Component* widget = nullptr;
        WidgetKind kind = WidgetKind::Image;
        // A touch with no widget and `scene` false was taken by an ad, so its moves and its
        // release do nothing.
        bool scene = false;
        Vec2 at{0.0f};
    };
    std::map<std::int64_t, Touch> touches;
    static constexpr std::int64_t kMouse = -1;
    ObjRef focused_object;  // the input field being typed into
    InputField* focused = nullptr;
    // The keys down, from the key events: pushed events never reach SDL's own keyboard state,
    // and scripted keys must steer exactly as a player's do.
    std::set<std::string, std::less<>> keys_down;  // by SDL's key names
    Uint16 pushed_mod = KMOD_NONE;                 // the modifiers among the pushed keys
    // Hold buttons held by keys or gamepad buttons, by key name.
    std::map<std::string, ObjRef, std::less<>> key_held;
    ObjRef key_stick;  // the stick the movement keys or the gamepad moved last
    bool stick_by_keys = false;
    Vec2 pad_look{0.0f};  // the right stick's drag of the pointer, when it is used
    bool pad_dragging = false;
    bool left_trigger = false, right_trigger = false;
    ControlMode control_mode;  // keys or pad in use: the touch controls show key hints
    // The focus ring on the menus and panels, and the left stick's repeat there.
    MenuFocus menu_focus;
    NavRepeat stick_nav;
    // The player's settings and the screen that edits them.
    Settings settings;
    SettingsScreen settings_screen;
    bool menu_panel_shown = false;  // the menu scene's settings panel, last frame
    bool pending_back = false;      // Back on the Settings screen, carried out in the input step
    bool run_toggled = false;       // toggle mode: the run key has run on
    bool landing = false;           // the fly key asked to land: down is held until on ground
    // The camera's drag, scaled by the mouse sensitivity: where the pointer is told it is.
    bool ui_down = false, ui_pressed = false;  // the left button for the Settings screen
    bool look_held = false;
    Vec2 look_at{0.0f}, look_last{0.0f};
    std::uint64_t vibrations_seen = 0;
    std::uint64_t frame_no = 0;
    float real_dt = 1.0f / 60.0f;
    // A first interactive run with no saved quality measures its frames at medium, then picks.
    bool measuring_quality = false;
    double measured_ms = 0.0;
    int measured_frames = 0;
    double last_draw_ms = 0.0;  // the last frame's drawing, finished, before the swap

    // Must outlive the font atlas, which reads it when it is built.
    ImVector<ImWchar> glyph_ranges;
    // The touch buttons' icons, kept in the font atlas (built with it, after the fonts).
    IconAtlas icons;
    // Screenshot target.
    GLuint capture_fbo = 0, capture_color = 0, capture_depth = 0;
    int capture_w = 0, capture_h = 0;

    // Also runs when open() fails part-way, hence the test before each step. The order matters: GL
    // objects need the context, ImGui's backends go before ImGui's own context, the GL context
    // goes before its window, and SDL goes last.
    ~Impl() {
        renderer.reset();
        if (capture_fbo) glDeleteFramebuffers(1, &capture_fbo);
        if (capture_color) glDeleteRenderbuffers(1, &capture_color);
        if (capture_depth) glDeleteRenderbuffers(1, &capture_depth);
        if (imgui_gl) ImGui_ImplOpenGL3_Shutdown();
        if (imgui_sdl) ImGui_ImplSDL2_Shutdown();
        if (ImGui::GetCurrentContext()) ImGui::DestroyContext();
        if (pad) SDL_GameControllerClose(pad);
        if (gl) SDL_GL_DeleteContext(gl);
        if (window) SDL_DestroyWindow(window);
        SDL_Quit();
    }

    // Window units, the same as mouse events use. On a high-density display the drawable can be
    // larger, say 2560x1440 pixels for a 1280x720 window, so render() asks for that size
    // separately.
    Vec2 window_size() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    // SDL's desktop-fullscreen flag includes the plain fullscreen bit, so a window in either mode
    // counts as full and goes back to windowed.
    void toggle_fullscreen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    // Looks the component up in the boxes of the HUD's last draw. Null means it has no box there,
    // for instance because it is hidden, so callers must test the result.
    const WidgetBox* box_of(const Component* c) const {
        for (const WidgetBox& w : hud->boxes())
            if (w.widget == c) return &w;
        return nullptr;
    }

    // Ends the edit only if the field's object still exists, but forgets the field and stops SDL's
    // text events either way.
    void unfocus() {
        if (focused && focused_object.get()) focused->end_edit();
        focused = nullptr;
        focused_object = ObjRef();
        SDL_StopTextInput();
    }

    // A drag on a slider or the stick follows the finger.
    void drag(Touch& t, Vec2 at) {
        // Stored before the early returns, because a touch on the scene has no widget and input()
        // reads this position to turn the camera.
        t.at = at;
        if (!t.widget || !t.object.get()) return;
        const WidgetBox* w = box_of(t.widget);
        if (!w) return;
        if (t.kind == WidgetKind::Slider) {
            auto* sl = static_cast<Slider*>(t.widget);
            if (!sl->interactable) return;
            // The value runs between two points set in from the ends by r. A box from x 100 to 300
            // and 40 high gives r = 14, x0 = 114 and x1 = 286, so a finger at 200 sets 86 / 172 =
            // 0.5. A box too narrow for both insets leaves the value alone.
            const float r = std::max(6.0f, w->box.size().y * 0.35f);
            const float x0 = w->box.min.x + r, x1 = w->box.max.x - r;
            if (x1 > x0) sl->set_normalized_value(clamp01((at.x - x0) / (x1 - x0)));
        } else if (t.kind == WidgetKind::Joystick) {
            // The offset from the stick's centre over its radius.
            const Vec2 centre = (w->box.min + w->box.max) * 0.5f;
            // Half the shorter side is full deflection, and y is turned over because the window's
            // y runs down. With a 200 by 200 box centred on (150, 600), a finger at (200, 550)
            // gives (0.5, 0.5). A finger beyond the rim gives a length above 1.
            const float r = std::min(w->box.size().x, w->box.size().y) * 0.5f;
            if (r > 0.0f)
                static_cast<VirtualJoystick*>(t.widget)->set_value(
                    Vec2(at.x - centre.x, centre.y - at.y) / r);
        }
    }

    void touch_down(World& world, std::int64_t id, Vec2 at) {
        // The Settings screen takes the pointer (Dear ImGui reads the same events).
        if (settings_screen.is_open()) return;
        Touch t;
        t.at = at;
        if (ad_click(world, at)) {
            touches[id] = t;  // taken by the ad: neither a control nor the scene
            return;
        }
        menu_focus.hide();
        const WidgetBox* w = widget_at(hud->boxes(), at);
        // The boxes are last frame's: a scene load since then has taken their objects away.
        if (w && !w->object.get()) w = nullptr;
        if (w) control_mode.on_pointer_on_control();
        if (focused && (!w || w->widget != focused)) unfocus();
        if (!w) {
            t.scene = true;
            touches[id] = t;
            return;
        }
        t.object = w->object;
        t.widget = w->widget;
        t.kind = w->kind;
        switch (w->kind) {
            case WidgetKind::HoldButton:
                static_cast<HoldButton*>(t.widget)->press();
                break;
            case WidgetKind::InputField: {
                auto* f = static_cast<InputField*>(t.widget);
                if (f->interactable && f != focused) {
                    focused = f;
                    focused_object = w->object;
                    SDL_StartTextInput();
                }
                break;
            }
            default:
                break;
        }
        touches[id] = t;
        drag(touches[id], at);
    }

    void touch_up(std::int64_t id, Vec2 at, bool cancel = false) {
        const auto it = touches.find(id);
        if (it == touches.end()) return;
        const Touch t = it->second;
        touches.erase(it);
        if (!t.widget || !t.object.get()) return;
        const WidgetBox* w = box_of(t.widget);
        // A click is a press and a release on the same control, as on a phone.
        const bool inside = !cancel && w && w->box.contains(at);
        switch (t.kind) {
            case WidgetKind::Button:
                if (inside) click(*static_cast<Button*>(t.widget));
                break;
            case WidgetKind::Toggle:
                if (inside) static_cast<Toggle*>(t.widget)->click();
                break;
            case WidgetKind::HoldButton:
                static_cast<HoldButton*>(t.widget)->release();
                break;
            case WidgetKind::Joystick:
                static_cast<VirtualJoystick*>(t.widget)->release();
                break;
            default:
                break;
        }
    }

    // Focus lost: every held control and the stick let go, nothing is clicked.
    void release_all() {
        std::vector<std::int64_t> ids;
        for (const auto& [id, t] : touches) ids.push_back(id);
        for (std::int64_t id : ids) touch_up(id, Vec2(-1.0f), true);
        run_toggled = false;
        landing = false;
        for (auto& [key, obj] : key_held)
            if (GameObject* o = obj.get())
                if (auto* b = o->get_component<HoldButton>()) b->release();
        key_held.clear();
        keys_down.clear();
        if (stick_by_keys)
            if (GameObject* o = key_stick.get())
                if (auto* js = o->get_component<VirtualJoystick>()) js->release();
        stick_by_keys = false;
        right_held = false;
        pad_dragging = false;
        left_trigger = right_trigger = false;
    }

    bool stick_touched() const {
        for (const auto& [id, t] : touches)
            if (t.kind == WidgetKind::Joystick && t.object.get()) return true;
        return false;
    }

    // Ads first: a shown ad takes every click (its close box closes it once it has ended), and
    // banners lie over the HUD.
    bool ad_click(World& world, Vec2 at) {
        auto* ads = world.system<AdNetworks>();
        if (!ads) return false;
        for (const Hud::AdBox& b : hud->ad_boxes())
            if (b.box.contains(at)) {
                if (b.banner == 0)
                    ads->close_ad() || ads->skip_ad();
                else
                    ads->click_banner(b.banner);
                return true;
            }
        return hud->ad_showing();
    }

    // A hold button held by `source` (a key's name, or a pad button's) while it is down.
    void hold(World& world, const std::vector<std::string_view>& names, const std::string& source,
              bool down) {
        if (down) {
            if (HoldButton* b = find_hold_button(world, names)) {
                b->press();
                key_held[source] = ObjRef(&b->game_object());
            }
        } else if (auto it = key_held.find(source); it != key_held.end()) {
            if (GameObject* o = it->second.get())
                if (auto* b = o->get_component<HoldButton>()) b->release();
            key_held.erase(it);
        }
    }

    static const std::vector<std::string_view>& names_of(std::string_view id) {
        return key_actions()[KeyBindings::find(id)].names;
    }

    // An action of key_actions() by a key or a pad button going down or up: exactly what the
    // default key does, with the run and fly modes of the settings.
    void act(World& world, std::size_t action, const std::string& source, bool down) {
        const KeyAction& a = key_actions()[action];
        if (a.kind == ActionKind::Stick) return;  // the stick reads the keys held (feed_stick)
        if (a.id == "run" && settings.run_toggle) {
            if (!down) return;
            // On unless it is running now: a run button the game hid meanwhile let go of it.
            const auto it = key_held.find("toggle:run");
            GameObject* o = it == key_held.end() ? nullptr : it->second.get();
            const HoldButton* b = o ? o->get_component<HoldButton>() : nullptr;
            run_toggled = !(b && b->held());
            hold(world, a.names, "toggle:run", false);
            if (run_toggled) hold(world, a.names, "toggle:run", true);
            return;
        }
        if (a.id == "fly") {
            // In the air the fly button is away: the key lands instead (toggle), or letting go
            // of it does (hold).
            const bool airborne = find_hold_button(world, names_of("down")) != nullptr;
            if (down) {
                if (landing) {
                    // The fly key again stops the landing (hold mode: flies on).
                    landing = false;
                    hold(world, names_of("down"), "landing", false);
                    return;
                }
                if (Button* b = find_button(world, a.names))
                    click(*b);
                else if (airborne && !settings.fly_hold)
                    landing = true;
            } else if (settings.fly_hold && airborne) {
                landing = true;
            }
            return;
        }
        if (a.kind == ActionKind::Hold) {
            if (a.id == "up" && down && landing) {
                landing = false;
                hold(world, names_of("down"), "landing", false);
            }
            hold(world, a.names, source, down);
            return;
        }
        if (down)
            if (Button* b = action_button(world, action)) click(*b);
    }

    // Every action a key does (two when the player bound it twice).
    void key_action(World& world, std::string_view key, bool down) {
        const std::string source(key);
        for (std::size_t i : settings.keys.actions_of(key)) act(world, i, source, down);
    }

    // The landing the fly key asked for: down stays held until the animal is on the ground (the
    // game hides the down button there, which lets go of it).
    void keep_landing(World& world) {
        if (!landing) return;
        HoldButton* b = find_hold_button(world, names_of("down"));
        if (!b) {
            landing = false;
            key_held.erase("landing");
            return;
        }
        if (!b->held()) hold(world, names_of("down"), "landing", true);
    }

    // A button clicked by the player: the window's own buttons open the window's screens.
    void click(Button& b) {
        if (answers_to(b.game_object(), "pause_settings"))
            open_settings(SettingsScreen::From::Pause);
        b.click();
    }

    // Every held control lets go first: the keys are the screen's until it closes.
    void open_settings(SettingsScreen::From from) {
        if (settings_screen.is_open()) return;
        release_all();
        settings_screen.open(from);
    }

    // Where the focus starts on a new screen: an empty name field (the name comes first), else
    // the button that goes on, else the first in reading order.
    static int primary_rank(const WidgetBox& w) {
        static constexpr std::string_view kPrimary[] = {
            "resume",          "next",  "objective_play", "play_button", "play",
            "continue_button", "start", "ok_button",      "ok",          "continue",
            "failure_reload"};
        if (w.kind == WidgetKind::InputField)
            return static_cast<InputField*>(w.widget)->text().empty() ? 0 : -1;
        // On the level screen, the newest level open to play.
        const std::string& id = w.object.get()->id();
        if (id.rfind("level_", 0) == 0 || id.find("/level_") != std::string::npos) {
            const auto digits = id.find_last_not_of("0123456789");
            if (digits + 1 < id.size())
                return 100 - std::min(99, std::atoi(id.c_str() + digits + 1));
        }
        for (std::size_t i = 0; i < std::size(kPrimary); ++i)
            if (answers_to(*w.object.get(), kPrimary[i])) return static_cast<int>(i) + 1;
        return -1;
    }

    static bool interactable(const WidgetBox& w) {
        switch (w.kind) {
            case WidgetKind::Button:
                return static_cast<Button*>(w.widget)->interactable;
            case WidgetKind::Toggle:
                return static_cast<Toggle*>(w.widget)->interactable;
            case WidgetKind::Slider:
                return static_cast<Slider*>(w.widget)->interactable;
            case WidgetKind::InputField:
                return static_cast<InputField*>(w.widget)->interactable;
            default:
                return false;
        }
    }

    // The menu or panel controls the focus moves among, from last frame's boxes: every visible,
    // interactable button, toggle, slider and field outside the game HUD (whose controls keep
    // their own keys) and off the scene's bodies. None while a level is played.
    void update_menu_focus() {
        std::vector<MenuFocus::Control> controls;
        const bool blocked = settings_screen.is_open() || hud->ad_showing() || hint.open();
        const void* primary = nullptr;
        int best = 0;
        static const std::vector<WidgetBox> kNone;
        for (const WidgetBox& w : blocked ? kNone : hud->boxes()) {
            const GameObject* o = w.object.get();
            if (!o || w.world || !interactable(w)) continue;
            const GameObject* root = o;
            while (root->parent()) root = root->parent();
            if (answers_to(*root, "hud")) continue;
            controls.push_back({w.widget, w.box, false});
            const int rank = primary_rank(w);
            if (rank >= 0 && (!primary || rank < best)) {
                primary = w.widget;
                best = rank;
            }
        }
        if (primary)
            for (MenuFocus::Control& c : controls) c.primary = c.id == primary;
        menu_focus.set_controls(std::move(controls));
    }

    const WidgetBox* focused_box() const {
        if (!menu_focus.focused()) return nullptr;
        const WidgetBox* w = box_of(static_cast<const Component*>(menu_focus.focused()));
        return w && w->object.get() ? w : nullptr;
    }

    // Typing goes into a name field as soon as the ring comes to it.
    void edit_if_field() {
        const WidgetBox* w = focused_box();
        if (!w || w->kind != WidgetKind::InputField || !menu_focus.shown()) return;
        auto* f = static_cast<InputField*>(w->widget);
        if (f == focused) return;
        focused = f;
        focused_object = w->object;
        SDL_StartTextInput();
    }

    void menu_move(std::optional<NavDir> dir, std::optional<bool> tab_forward) {
        if (focused) unfocus();
        if (dir)
            menu_focus.navigate(*dir);
        else if (tab_forward)
            menu_focus.tab(*tab_forward);
        edit_if_field();
    }

    // Return, Space or the pad's A on the focused control: what a click on it does.
    void menu_press() {
        menu_focus.show();
        const WidgetBox* w = focused_box();
        if (!w) return;
        switch (w->kind) {
            case WidgetKind::Button:
                click(*static_cast<Button*>(w->widget));
                break;
            case WidgetKind::Toggle:
                static_cast<Toggle*>(w->widget)->click();
                break;
            case WidgetKind::InputField:
                edit_if_field();
                break;
            default:
                break;
        }
    }

    // Esc or the pad's B: the screen's way back (resume, back, home), if it has one.
    bool menu_back() {
        static constexpr std::string_view kBack[] = {
            "resume",     "back",       "settings_back", "character_back",
            "level_back", "clear_home", "failure_home",  "home"};
        for (std::string_view name : kBack)
            for (const MenuFocus::Control& c : menu_focus.controls()) {
                const WidgetBox* w = box_of(static_cast<const Component*>(c.id));
                if (w && w->kind == WidgetKind::Button && w->object.get() &&
                    answers_to(*w->object.get(), name)) {
                    click(*static_cast<Button*>(w->widget));
                    return true;
                }
            }
        return false;
    }

    // A slider under the ring: left and right move it a tenth of its way, as a drag would.
    bool menu_slide(NavDir dir) {
        const WidgetBox* w = focused_box();
        if (!w || w->kind != WidgetKind::Slider || !menu_focus.shown()) return false;
        if (dir != NavDir::Left && dir != NavDir::Right) return false;
        auto* sl = static_cast<Slider*>(w->widget);
        sl->set_normalized_value(
            clamp01(sl->normalized_value() + (dir == NavDir::Right ? 0.1f : -0.1f)));
        return true;
    }

    static std::optional<NavDir> arrow_of(SDL_Keycode sym) {
        switch (sym) {
            case SDLK_UP:
                return NavDir::Up;
            case SDLK_DOWN:
                return NavDir::Down;
            case SDLK_LEFT:
                return NavDir::Left;
            case SDLK_RIGHT:
                return NavDir::Right;
            default:
                return std::nullopt;
        }
    }

    // The keys of a menu or panel: true when the key was the focus's (then it does nothing
    // else). During play there are no menu controls and every key keeps its action.
    bool menu_key(const SDL_KeyboardEvent& k) {
        if (menu_focus.empty() || settings_screen.is_open() || hud->ad_showing()) return false;
        const SDL_Keycode sym = k.keysym.sym;
        const bool shift = (k.keysym.mod & KMOD_SHIFT) != 0;
        const bool enter = sym == SDLK_RETURN || sym == SDLK_KP_ENTER;
        if (focused) {
            // In the name field the arrows and Tab leave it; Return confirms it and the focus
            // goes to the screen's button that goes on.
            if (enter) {
                unfocus();
                update_menu_focus();
                for (const MenuFocus::Control& c : menu_focus.controls())
                    if (c.primary) menu_focus.focus(c.id);
                return true;
            }
            if (sym == SDLK_TAB || sym == SDLK_UP || sym == SDLK_DOWN) {
                menu_move(arrow_of(sym),
                          sym == SDLK_TAB ? std::optional<bool>(!shift) : std::nullopt);
                return true;
            }
            return false;
        }
        if (k.keysym.mod & KMOD_ALT) return false;
        if (const auto dir = arrow_of(sym)) {
            if (!menu_slide(*dir)) menu_move(dir, std::nullopt);
            return true;
        }
        if (sym == SDLK_TAB) {
            if (!k.repeat) menu_move(std::nullopt, !shift);
            return true;
        }
        if (k.repeat) return false;
        // Return with no ring yet keeps its table action (the screen's play, next, ok).
        if ((enter && menu_focus.shown()) || sym == SDLK_SPACE) {
            menu_press();
            return true;
        }
        if (sym == SDLK_ESCAPE) return menu_back();
        return false;
    }

    // The gamepad on a menu or panel: the d-pad moves the focus, A presses, B goes back.
    bool menu_pad(Uint8 button) {
        if (menu_focus.empty() || settings_screen.is_open() || hud->ad_showing()) return false;
        const auto dir = pad_direction(button);
        if (dir) {
            menu_move(dir, std::nullopt);
            return true;
        }
        if (button == SDL_CONTROLLER_BUTTON_A) {
            menu_press();
            return true;
        }
        if (button == SDL_CONTROLLER_BUTTON_B) {
            menu_back();
            return true;
        }
        return false;
    }

    // The left stick on a menu: a push moves the focus, held it repeats.
    void menu_stick() {
        std::optional<NavDir> held;
        if (pad && !menu_focus.empty() && !settings_screen.is_open())
            held = stick_direction(
                SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f,
                SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f);
        if (const auto dir = stick_nav.update(held, real_dt)) menu_move(dir, std::nullopt);
    }

    // The movement keys and the gamepad's left stick feed the scene's stick, unless a finger
    // or the mouse is on it.
    void feed_stick(World& world) {
        if (stick_touched()) return;
        Vec2 v{0.0f};
        bool active = false;
        if (!focused) {
            // Each way is pushed while any key doing it is down.
            bool way[4] = {false, false, false, false};
            static constexpr std::string_view kWays[4] = {"forward", "back", "left", "right"};
            for (const std::string& k : keys_down)
                for (std::size_t i : settings.keys.actions_of(k))
                    for (int d = 0; d < 4; ++d)
                        if (key_actions()[i].id == kWays[d]) way[d] = true;
            const bool up = way[0], down = way[1], left = way[2], right = way[3];
            v = keys_to_stick(up, down, left, right);
            active = up || down || left || right;
        }
        if (pad && !active) {
            const float x = SDL_GameControllerGetAxis(pad, move_x()) / 32767.0f;
            const float y = -SDL_GameControllerGetAxis(pad, move_y()) / 32767.0f;
            // The stick's own dead zone does the rest; this only tells a resting pad from a push.
            if (x * x + y * y > 0.01f) {
                v = {x, y};
                active = true;
            }
        }
        if (active) {
            if (auto* js = world.find_component<VirtualJoystick>()) {
                js->set_value(v);
                key_stick = ObjRef(&js->game_object());
                stick_by_keys = true;
            }
        } else if (stick_by_keys) {
            if (GameObject* o = key_stick.get())
                if (auto* js = o->get_component<VirtualJoystick>()) js->release();
            stick_by_keys = false;
        }
    }

    void key_down(World& world, const SDL_KeyboardEvent& k) {
        const SDL_Keycode sym = k.keysym.sym;
        if (sym == SDLK_F1 && !focused) {
            // Help in the middle of a level pauses it first, as the pause button would.
            if (Button* b = find_button(world, {"pause", "pause_button"})) b->click();
            hint.show();
            return;
        }
        if (sym == SDLK_F11 ||
            ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT))) {
            toggle_fullscreen();
            settings.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
            save_settings(world);
            return;
        }
        if (hud->ad_showing()) {
            // The ad has the screen: only closing it does anything.
            if (sym == SDLK_ESCAPE || sym == SDLK_RETURN)
                if (auto* ads = world.system<AdNetworks>()) ads->close_ad() || ads->skip_ad();
            return;
        }
        if (focused) {
            if (!focused_object.get()) {
                focused = nullptr;
            } else {
                // Typing goes to the field; no key acts on the game meanwhile.
                if (sym == SDLK_BACKSPACE) focused->backspace();
                if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER || sym == SDLK_ESCAPE ||
                    sym == SDLK_TAB)
                    unfocus();
                return;
            }
        }
        if (k.repeat) return;
        const std::string_view name = SDL_GetKeyName(sym);
        if (settings_screen.is_open()) {
            settings_outcome(world, settings_screen.key(settings, name));
            return;
        }
        key_action(world, name, true);
    }

    // The gamepad's buttons do actions of the same table as the keys, by the chosen layout.
    static std::optional<PadButton> pad_button_of(Uint8 button) {
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A:
                return PadButton::A;
            case SDL_CONTROLLER_BUTTON_B:
                return PadButton::B;
            case SDL_CONTROLLER_BUTTON_X:
                return PadButton::X;
            case SDL_CONTROLLER_BUTTON_Y:
                return PadButton::Y;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
                return PadButton::LeftShoulder;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
                return PadButton::RightShoulder;
            case SDL_CONTROLLER_BUTTON_START:
                return PadButton::Start;
            case SDL_CONTROLLER_BUTTON_LEFTSTICK:
                return PadButton::LeftStick;
            case SDL_CONTROLLER_BUTTON_DPAD_UP:
                return PadButton::DpadUp;
            case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
                return PadButton::DpadDown;
            default:
                return std::nullopt;
        }
    }

    void pad_button(World& world, Uint8 button, bool down) {
        const auto b = pad_button_of(button);
        if (!b) return;
        if (settings_screen.is_open()) {
            // B or Start goes back, as Esc does.
            if (down && (*b == PadButton::B || *b == PadButton::Start))
                settings_outcome(world, settings_screen.key(settings, "Escape"));
            return;
        }
        const std::size_t a = KeyBindings::find(pad_action(*b, settings.pad_swapped));
        if (a < key_actions().size()) act(world, a, "pad:" + std::to_string(button), down);
    }

    // Southpaw: the right stick moves and the left one turns the camera.
    SDL_GameControllerAxis move_x() const {
        return settings.southpaw ? SDL_CONTROLLER_AXIS_RIGHTX : SDL_CONTROLLER_AXIS_LEFTX;
    }
    SDL_GameControllerAxis move_y() const {
        return settings.southpaw ? SDL_CONTROLLER_AXIS_RIGHTY : SDL_CONTROLLER_AXIS_LEFTY;
    }
    SDL_GameControllerAxis look_x() const {
        return settings.southpaw ? SDL_CONTROLLER_AXIS_LEFTX : SDL_CONTROLLER_AXIS_RIGHTX;
    }
    SDL_GameControllerAxis look_y() const {
        return settings.southpaw ? SDL_CONTROLLER_AXIS_LEFTY : SDL_CONTROLLER_AXIS_RIGHTY;
    }

    static Uint16 modifier_of(SDL_Keycode sym) {
        switch (sym) {
            case SDLK_LSHIFT:
                return KMOD_LSHIFT;
            case SDLK_RSHIFT:
                return KMOD_RSHIFT;
            case SDLK_LCTRL:
                return KMOD_LCTRL;
            case SDLK_RCTRL:
                return KMOD_RCTRL;
            case SDLK_LALT:
                return KMOD_LALT;
            case SDLK_RALT:
                return KMOD_RALT;
            case SDLK_LGUI:
                return KMOD_LGUI;
            case SDLK_RGUI:
                return KMOD_RGUI;
            default:
                return KMOD_NONE;
        }
    }

    bool push_key(std::string_view name, bool down) {
        if (const auto b = pad_button_named(name)) {
            // A gamepad's button, as SDL reports one: handled whether or not a pad is plugged in.
            SDL_Event ev{};
            ev.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
            ev.cbutton.timestamp = SDL_GetTicks();
            ev.cbutton.button = static_cast<Uint8>(*b);
            ev.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
            return SDL_PushEvent(&ev) == 1;
        }
        const std::string n(name);
        const SDL_Keycode sym = SDL_GetKeyFromName(n.c_str());
        if (sym == SDLK_UNKNOWN) return false;
        SDL_Scancode code = SDL_GetScancodeFromKey(sym);
        if (code == SDL_SCANCODE_UNKNOWN) code = SDL_GetScancodeFromName(n.c_str());
        // A modifier is part of its own event's state, as SDL reports a real one.
        const Uint16 m = modifier_of(sym);
        pushed_mod = static_cast<Uint16>(down ? (pushed_mod | m) : (pushed_mod & ~m));
        SDL_Event ev{};
        ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        ev.key.timestamp = SDL_GetTicks();
        ev.key.windowID = SDL_GetWindowID(window);
        ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        ev.key.keysym.sym = sym;
        ev.key.keysym.scancode = code;
        ev.key.keysym.mod = pushed_mod;
        if (SDL_PushEvent(&ev) != 1) return false;
        // A typed character as the system would send it while a field takes text, so a script
        // can type a name as a player does.
        if (down && SDL_IsTextInputActive()) {
            std::string text = n == "Space" ? " " : n.size() == 1 ? n : std::string();
            if (!text.empty() && std::isalnum(static_cast<unsigned char>(text[0])) &&
                !(pushed_mod & KMOD_SHIFT))
                text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
            if (!text.empty()) {
                SDL_Event t{};
                t.type = SDL_TEXTINPUT;
                t.text.windowID = ev.key.windowID;
                std::snprintf(t.text.text, sizeof t.text.text, "%s", text.c_str());
                SDL_PushEvent(&t);
            }
        }
        return true;
    }

    void note_input_kind(const SDL_Event& e) {
        if (input_kind_fixed) return;
        switch (e.type) {
            case SDL_KEYDOWN:
                input_kind = InputKind::Keyboard;
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID) input_kind = InputKind::Keyboard;
                break;
            case SDL_FINGERDOWN:
                input_kind = InputKind::Touch;
                break;
            case SDL_CONTROLLERBUTTONDOWN:
                input_kind = InputKind::Gamepad;
                break;
            default:
                break;
        }
    }

    static bool closes_card(const SDL_Event& e) {
        switch (e.type) {
            case SDL_KEYDOWN:
                return !e.key.repeat;
            case SDL_MOUSEBUTTONDOWN:
                return e.button.which != SDL_TOUCH_MOUSEID;
            case SDL_FINGERDOWN:
            case SDL_CONTROLLERBUTTONDOWN:
                return true;
            default:
                return false;
        }
    }

    void input(World& world) {
        const Vec2 screen = window_size();
        Pointer* pointer = world.system<Pointer>();
        if (pointer) pointer->set_screen_size(screen);
        const auto [tap0, tap1] = options.taps.equal_range(frame_no);
        for (auto it = tap0; it != tap1; ++it) {
            for (Uint32 type : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                SDL_Event ev{};
                ev.type = type;
                if (type == SDL_MOUSEMOTION) {
                    ev.motion.x = it->second.first;
                    ev.motion.y = it->second.second;
                } else {
                    ev.button.button = SDL_BUTTON_LEFT;
                    ev.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
                    ev.button.clicks = 1;
                    ev.button.x = it->second.first;
                    ev.button.y = it->second.second;
                }
                SDL_PushEvent(&ev);
            }
        }
        update_menu_focus();
        const auto [key0, key1] = options.keys.equal_range(frame_no);
        for (auto it = key0; it != key1; ++it) push_key(it->second.key, it->second.down);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            note_input_kind(e);
            // The controls card takes the first key, click, tap or pad button: it closes.
            if (hint.open() && closes_card(e)) {
                hint.close(world);
                continue;
            }
            switch (e.type) {
                case SDL_QUIT:
                    closed = true;
                    break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
                    if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) release_all();
                    break;
                case SDL_KEYDOWN:
                    if (!focused) control_mode.on_key();
                    // A menu's arrows, Tab, Space and Esc move and press its focus instead.
                    if (menu_key(e.key)) break;
                    if (!settings_screen.is_open())
                        keys_down.emplace(SDL_GetKeyName(e.key.keysym.sym));
                    key_down(world, e.key);
                    break;
                case SDL_KEYUP: {
                    const std::string name = SDL_GetKeyName(e.key.keysym.sym);
                    if (keys_down.erase(name) > 0) key_action(world, name, false);
                    break;
                }
                case SDL_TEXTINPUT:
                    if (focused && focused_object.get()) focused->type(e.text.text);
                    break;
                // Touches arrive as fingers; SDL's mouse copies of them are left out.
                case SDL_MOUSEMOTION:
                    if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                    mouse = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                    if (e.motion.xrel != 0 || e.motion.yrel != 0) menu_focus.hide();
                    if (auto it = touches.find(kMouse); it != touches.end())
                        drag(it->second, mouse);
                    break;
                case SDL_MOUSEBUTTONDOWN:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    mouse = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                    if (e.button.button == SDL_BUTTON_RIGHT) right_held = true;
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        ui_down = ui_pressed = true;
                        touch_down(world, kMouse, mouse);
                    }
                    break;
                case SDL_MOUSEBUTTONUP:
                    if (e.button.which == SDL_TOUCH_MOUSEID) break;
                    mouse = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                    if (e.button.button == SDL_BUTTON_RIGHT) right_held = false;
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        ui_down = false;
                        touch_up(kMouse, mouse);
                    }
                    break;
                case SDL_FINGERDOWN:
                    touch_down(world, static_cast<std::int64_t>(e.tfinger.fingerId),
                               Vec2(e.tfinger.x, e.tfinger.y) * screen);
                    break;
                case SDL_FINGERMOTION:
                    if (auto it = touches.find(static_cast<std::int64_t>(e.tfinger.fingerId));
                        it != touches.end())
                        drag(it->second, Vec2(e.tfinger.x, e.tfinger.y) * screen);
                    break;
                case SDL_FINGERUP:
                    touch_up(static_cast<std::int64_t>(e.tfinger.fingerId),
                             Vec2(e.tfinger.x, e.tfinger.y) * screen);
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) ==
                                   e.cdevice.which) {
                        SDL_GameControllerClose(pad);
                        pad = nullptr;
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN:
                    control_mode.on_key();
                    if (menu_pad(e.cbutton.button)) break;
                    pad_button(world, e.cbutton.button, true);
                    break;
                case SDL_CONTROLLERBUTTONUP:
                    pad_button(world, e.cbutton.button, false);
                    break;
                case SDL_CONTROLLERAXISMOTION: {
                    if (std::abs(e.caxis.value) > 16384) control_mode.on_key();
                    // Triggers past half-way hold up (right) and down (left).
                    const bool right = e.caxis.axis == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
                    if (!right && e.caxis.axis != SDL_CONTROLLER_AXIS_TRIGGERLEFT) break;
                    bool& was = right ? right_trigger : left_trigger;
                    const bool now = e.caxis.value > 16384;
                    if (now != was && !settings_screen.is_open())
                        act(world, KeyBindings::find(right ? "up" : "down"),
                            right ? "pad:right trigger" : "pad:left trigger", now);
                    was = now;
                    break;
                }
                default:
                    break;
            }
        }
        menu_stick();
        feed_stick(world);
        // A drag on the scene (left on a touch screen, right with a mouse) turns the camera; the
        // gamepad's right stick drags the same pointer from the middle of the screen.
        // The first finger (or the mouse) on the scene is the pointer.
        Vec2 drag_at = mouse;
        bool held = right_held;
        for (const auto& [id, t] : touches)
            if (t.scene) {
                drag_at = t.at;
                held = true;
                break;
            }
        Vec2 at{drag_at.x, screen.y - drag_at.y};
        if (pad && !held) {
            const float x = SDL_GameControllerGetAxis(pad, look_x()) / 32767.0f;
            const float y = SDL_GameControllerGetAxis(pad, look_y()) / 32767.0f;
            if (x * x + y * y > 0.04f) {
                if (!pad_dragging) pad_look = screen * 0.5f;
                pad_dragging = true;
                pad_look += Vec2(x, -y) * (600.0f * real_dt);
                at = pad_look;
                held = true;
            } else {
                pad_dragging = false;
            }
        }
        // The camera turns by the drag times the mouse sensitivity, upside down with invert Y:
        // the pointer the camera reads moves by the scaled drag from where the drag began.
        if (held && look_held) {
            const Vec2 d = at - look_last;
            look_at += Vec2(d.x, settings.invert_y ? -d.y : d.y) * settings.mouse_sensitivity;
        } else if (held) {
            look_at = at;
        }
        look_last = at;
        look_held = held;
        // The Settings screen has the pointer: the camera does not turn under it.
        if (settings_screen.is_open()) held = false;
        if (pointer) pointer->request(held, held ? look_at : at);

        // Scripted clicks for this frame, as a player's would be.
        const auto [first, last] = options.clicks.equal_range(frame_no);
        for (auto it = first; it != last; ++it)
            if (Button* b = find_button(world, {std::string_view(it->second)})) click(*b);
        settings_step(world);
    }

    // The Settings screen's part of the input step: it opens with the menu scene's settings
    // panel, closes when the pause panel it came from has gone, and carries out Back. The menu's
    // own volume sliders follow the settings (the menu stores what they read).
    void settings_step(World& world) {
        GameObject* panel = world.find_by_id("settings_screen");
        const bool shown = panel && panel->active_in_hierarchy();
        if (shown && !menu_panel_shown) open_settings(SettingsScreen::From::Menu);
        menu_panel_shown = shown;
        if (pending_back) {
            pending_back = false;
            if (settings_screen.from() == SettingsScreen::From::Menu)
                if (Button* b = find_button(world, {"settings_back"})) b->click();
            settings_screen.close();
        }
        if (settings_screen.is_open() && settings_screen.from() == SettingsScreen::From::Pause &&
            !find_button(world, {"pause_settings"}))
            settings_screen.close();
        for (auto [id, value] :
             {std::pair{"music_slider", settings.music}, std::pair{"sound_slider", settings.sound}})
            if (GameObject* o = world.find_by_id(id))
                if (auto* sl = o->get_component<Slider>()) sl->set_value(value);
        keep_landing(world);
    }

    void settings_outcome(World& world, const SettingsScreen::Outcome& o) {
        if (o.changed) apply_settings(world);
        if (o.back) pending_back = true;
    }

    void save_settings(World& world) {
        if (!has_prefs(world)) return;
        settings.save(prefs_of(world));
        prefs_of(world).commit();
    }

    // What the window does itself with a changed setting; the HUD and the camera read theirs.
    void apply_settings(World& world) {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        if (full != settings.fullscreen)
            SDL_SetWindowFullscreen(window,
                                    settings.fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        if (!settings.fullscreen && (w != settings.window_w || h != settings.window_h)) {
            SDL_SetWindowSize(window, settings.window_w, settings.window_h);
            SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
        if (auto q = parse_quality(settings.quality); q && q != renderer->quality().level) {
            measuring_quality = false;
            renderer->set_quality(quality_settings(*q));
        }
        view_camera.set_shake(settings.camera_shake);
        save_settings(world);
    }

    void ensure_capture(int w, int h) {
        if (capture_fbo && w == capture_w && h == capture_h) return;
        if (!capture_fbo) {
            glGenFramebuffers(1, &capture_fbo);
            glGenRenderbuffers(1, &capture_color);
            glGenRenderbuffers(1, &capture_depth);
        }
        glBindRenderbuffer(GL_RENDERBUFFER, capture_color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindRenderbuffer(GL_RENDERBUFFER, capture_depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, capture_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                  capture_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  capture_depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        capture_w = w;
        capture_h = h;
    }

    // Draws the frame; with `capture` it is drawn off screen first and saved to that file.
    bool render(World& world, const std::filesystem::path* capture, std::ostream& err) {
        const auto start = std::chrono::steady_clock::now();
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        view.collect(world, real_dt, frame);
        view_camera.frame(world, real_dt, frame.camera);
        renderer->effects().collect(
            world, [this](float x, float z) { return renderer->ground_height(x, z); });
        if (capture) {
            ensure_capture(dw, dh);
            glBindFramebuffer(GL_FRAMEBUFFER, capture_fbo);
        }
        renderer->draw(frame, dw, dh);

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        {
            // Two frames inside one tick of a coarse clock (the browser's) would give Dear
            // ImGui a zero step, which it refuses.
            if (ImGui::GetIO().DeltaTime <= 0.0f) ImGui::GetIO().DeltaTime = 1.0f / 1000.0f;
            // Dear ImGui gets the pointer from the window's own events, so scripted taps reach
            // the Settings screen as a player's clicks do; a press and release within one
            // frame still counts as a click (down this frame, up the next).
            ImGuiIO& io = ImGui::GetIO();
            io.MousePos = ImVec2(mouse.x, mouse.y);
            io.MouseDown[0] = ui_pressed || ui_down;
            ui_pressed = false;
        }
        ImGui::NewFrame();
        HudInput in;
        in.hover = mouse;
        if (auto it = touches.find(kMouse); it != touches.end() && it->second.object.get())
            in.pressed = it->second.widget;
        in.focused = focused_object.get() ? focused : nullptr;
        if (menu_focus.shown()) in.ring = static_cast<const Component*>(menu_focus.focused());
        in.caret = (SDL_GetTicks() / 500) % 2 == 0;
        in.key_hints = control_mode.keys;
        if (settings_screen.is_open()) {
            // The scene shows through behind the page; its HUD and panels do not.
            settings_outcome(world, settings_screen.draw(settings, window_size(), font));
        } else {
            hud->draw(world, frame, window_size(), in, ImGui::GetBackgroundDrawList());
            if (hint.open())
                card.draw(
                    help_rows(input_kind, settings.keys, settings.pad_swapped, settings.southpaw),
                    input_kind, window_size(), mouse, font, ImGui::GetForegroundDrawList());
        }
        if (has_prefs(world) && prefs_of(world).save_failing())
            draw_save_warning(ImGui::GetForegroundDrawList(), ImGui::GetIO().DisplaySize);
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

        bool ok = true;
        if (capture) {
            // Read as RGBA, the one byte format OpenGL ES promises, then packed to RGB.
            const std::size_t pixels = static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh);
            std::vector<std::uint8_t> px(pixels * 4);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glReadPixels(0, 0, dw, dh, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            for (std::size_t i = 0; i < pixels; ++i)
                for (std::size_t c = 0; c < 3; ++c) px[i * 3 + c] = px[i * 4 + c];
            px.resize(pixels * 3);
            // OpenGL's rows run bottom-up; a picture's top-down.
            const std::size_t row = static_cast<std::size_t>(dw) * 3;
            for (int y = 0; y < dh / 2; ++y)
                std::swap_ranges(
                    px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                    px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                    px.begin() +
                        static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(dh - 1 - y)));
            if (!write_png(*capture, dw, dh, px)) {
                err << "skykin play: " << capture->string() << ": cannot write the screenshot\n";
                ok = false;
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, capture_fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        // The swap waits for the display: a measured frame finishes its drawing first.
        if (measuring_quality) glFinish();
        last_draw_ms =
            1000.0 *
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        SDL_GL_SwapWindow(window);
        return ok;
    }

    // Once a frame after the World's: the device services and the sound volumes.
    void services(World& world) {
        const std::uint64_t v = device_of(world).vibrations();
        if (v != vibrations_seen) {
            vibrations_seen = v;
            if (pad) SDL_GameControllerRumble(pad, 0x6000, 0xC000, 250);
        }
        if (audio) {
            float music = 1.0f, sound = 1.0f;
            if (has_prefs(world)) {
                music = prefs_of(world).get_float("music", 1.0f);
                sound = prefs_of(world).get_float("sound", 1.0f);
            }
            audio->set_volumes(music, sound);
            // The camera of the frame drawn last is the listener.
            sounds.update(world, frame.camera.position, frame.camera.rotation, real_dt, *audio);
        }
    }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

#ifdef __EMSCRIPTEN__
GameWindow::WebLoop GameWindow::web_loop;

void GameWindow::web_frame(void* arg) {
    auto& l = *static_cast<WebLoop*>(arg);
    const bool going = l.window->step(*l.world, *l.out, *l.err);
    // The store lives in the page's memory: a frame that committed asks the page to copy it to
    // IndexedDB (skykin-page.js batches these).
    if (has_prefs(*l.world) && prefs_of(*l.world).commit_count() != l.commits) {
        l.commits = prefs_of(*l.world).commit_count();
        EM_ASM({
            if (Module.skykinSave) Module.skykinSave.changed();
        });
    }
    if (going) return;
    emscripten_cancel_main_loop();
    if (l.window->finish(*l.world, *l.out, *l.err) == Stop::LoadError && l.world->load_error())
        *l.err << *l.world->load_error() << "\n";
    *l.out << "play: the game has ended; reload the page to play again\n";
    EM_ASM({
        if (Module.onGameEnded) Module.onGameEnded();
    });
}

std::string GameWindow::web_status() {
    const WebLoop& l = web_loop;
    if (!l.window) return "{}";
    const Impl& w = *l.window->impl_;
    World& world = *l.world;
    return page_status(world, w.hud->boxes(), has_prefs(world) ? &prefs_of(world) : nullptr,
                       {w.frame_no, w.hint.open(), w.window_size()});
}
#endif
GameWindow::~GameWindow() = default;

bool GameWindow::known_key(std::string_view name) {
    if (pad_button_named(name)) return true;
    return SDL_GetKeyFromName(std::string(name).c_str()) != SDLK_UNKNOWN;
}

bool GameWindow::push_key(std::string_view name, bool down) { return impl_->push_key(name, down); }

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& options, std::string& error) {
    const auto set = [](const char* name) {
        const char* v = SDL_getenv(name);
        return v && *v;
    };
#ifndef __EMSCRIPTEN__  // the page's canvas is always there
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER")) {
        error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
        return nullptr;
    }
#endif
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_Quit();
        return nullptr;
    }
    // Without a display SDL falls back to its invisible drivers; a window nobody can see is no
    // window, unless someone asked for that driver by name.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    if ((driver == "offscreen" || driver == "dummy") && !set("SDL_VIDEODRIVER")) {
        error = "no display to open a window on (DISPLAY and WAYLAND_DISPLAY are not set)";
        SDL_Quit();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    // A missing gamepad subsystem only means no gamepad.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
#ifdef __EMSCRIPTEN__
    // OpenGL ES 3.0: WebGL 2.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The water marks the pixels it has covered, so overlapping volumes blend once.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow("Skykin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                    options.width, options.height, flags);
    if (!impl->window) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        return nullptr;
    }
    impl->gl = SDL_GL_CreateContext(impl->window);
    if (!impl->gl) {
        error = std::string("no OpenGL 3.3 context (") + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_GL_MakeCurrent(impl->window, impl->gl);
    // Scripted runs measure the frame rate, so they do not wait for the display.
    SDL_GL_SetSwapInterval(options.frames > 0 ? 0 : 1);

    IMGUI_CHECKVERSION();
    ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // the window keeps no files of its own
    // The Settings screen is the only Dear ImGui window: the arrows, Space and Return, or the
    // gamepad's d-pad and A, move through it and press as the menus' focus ring does. A key
    // being bound goes to the binding (the screen reads it before anything else).
    io.ConfigFlags |= ImGuiConfigFlags_NavEnableGamepad | ImGuiConfigFlags_NavEnableKeyboard;
    io.LogFilename = nullptr;
    ImFont* font = nullptr;
    for (const char* f : kFontFiles) {
        SDL_RWops* probe = SDL_RWFromFile(f, "rb");
        if (!probe) continue;
        SDL_RWclose(probe);
        // Latin text plus the dash of the ad labels.
        ImVector<ImWchar>& ranges = impl->glyph_ranges;
        if (ranges.empty()) {
            ImFontGlyphRangesBuilder b;
            b.AddRanges(io.Fonts->GetGlyphRangesDefault());
            b.AddChar(0x2014);
            b.AddChar(0x2022);
            b.BuildRanges(&ranges);
        }
        font = io.Fonts->AddFontFromFileTTF(f, 40.0f, nullptr, ranges.Data);
        if (font) break;
    }
    impl->icons.build(*io.Fonts);
    impl->hud = std::make_unique<Hud>(font);
    impl->font = font;
    impl->hud->set_settings(&impl->settings);
    impl->hud->set_icons(&impl->icons);
    impl->imgui_sdl = ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->gl);
#ifdef __EMSCRIPTEN__
    impl->imgui_gl = ImGui_ImplOpenGL3_Init("#version 300 es");
#else
    impl->imgui_gl = ImGui_ImplOpenGL3_Init("#version 330 core");
#endif
    if (!impl->imgui_sdl || !impl->imgui_gl) {
        error = "the user interface could not start on this OpenGL";
        return nullptr;
    }
    impl->renderer = std::make_unique<SceneRenderer>();
    if (!impl->renderer->init(error)) return nullptr;
    impl->hud->set_ground(impl->renderer.get());
    return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

GameWindow::Stop GameWindow::run(World& world, std::ostream& out, std::ostream& err) {
    Impl& w = *impl_;
    if (auto* audio = AudioSystem::of(world)) {
        if (auto backend = SdlAudio::open()) {
            w.audio = backend.get();
            audio->set_backend(std::move(backend));
        } else {
            err << "no audio device; sound off\n";
        }
    }
    const bool scripted = w.options.frames > 0;
    // A scripted run never starts a browser: it says what it would have opened.
    if (scripted)
        device_of(world).on_open_url = [&out](const std::string& url) {
            out << "play: a scripted run opens no page (" << url << ")\n";
        };
    else
        device_of(world).on_open_url = [](const std::string& url) {
            spawn_detached({"xdg-open", url});
        };
    w.vibrations_seen = device_of(world).vibrations();
    // The viewer closes an ad that has ended, with the close box.
    if (auto* ads = world.system<AdNetworks>()) ads->set_auto_close(false);
    world.on_input = [&w, &world] { w.input(world); };
    // The first-run controls card: by itself only when a person plays (not in a scripted run
    // nor under the autopilot) unless asked for, and remembered as seen only then.
    {
        const auto asked = parse_input_kind(w.options.controls_hint);
        w.hint = ControlsHint(asked || (!scripted && !w.options.before_frame), !scripted);
        if (asked) {
            w.input_kind = *asked;
            w.input_kind_fixed = true;
        } else if (w.pad) {
            w.input_kind = InputKind::Gamepad;
        } else if (SDL_GetNumTouchDevices() > 0) {
            w.input_kind = InputKind::Touch;
        }
    }

    // The player's settings; a scripted run keeps the size and screen mode it asked for, and the
    // keyboard autopilot the controls it knows.
    if (has_prefs(world)) w.settings = Settings::load(prefs_of(world), err);
    // A binding by a name SDL does not know reaches no key: the default, said once. One it knows
    // in another case ("l") is kept as SDL writes it, which is what key events carry.
    for (std::size_t i = 0; i < w.settings.keys.size(); ++i) {
        const std::string& name = w.settings.keys.key(i);
        const SDL_Keycode sym = SDL_GetKeyFromName(name.c_str());
        if (sym == SDLK_UNKNOWN) {
            err << "settings: " << Prefs::kFileName << ": " << kKeyBindingPrefix
                << key_actions()[i].id << ": '" << name
                << "' is not a key's name; using the default\n";
            w.settings.keys.set(i, std::string(key_actions()[i].key));
        } else if (SDL_GetKeyName(sym) != name) {
            w.settings.keys.set(i, SDL_GetKeyName(sym));
        }
    }
    if (w.options.default_controls) {
        w.settings.keys.reset();
        w.settings.run_toggle = w.settings.fly_hold = false;
        w.settings.southpaw = w.settings.pad_swapped = false;
    }
#ifndef __EMSCRIPTEN__  // in the page the canvas follows the browser's window, not a setting
    if (!scripted && !w.options.size_given && !w.options.fullscreen) {
        if (w.settings.fullscreen)
            SDL_SetWindowFullscreen(w.window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        else
            SDL_SetWindowSize(w.window, w.settings.window_w, w.settings.window_h);
    }
#endif
    if (scripted || w.options.size_given) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(w.window, &ww, &wh);
        w.settings.window_w = ww;
        w.settings.window_h = wh;
        w.settings.fullscreen = w.options.fullscreen;
    }
    w.view_camera.set_shake(w.settings.camera_shake);

    // The quality: asked for, else remembered, else high for a scripted run (its pictures stay
    // the same on every machine) and a measurement for a first interactive one.
    {
        std::optional<Quality> q = parse_quality(w.options.quality);
        // One asked for in a game played by hand is remembered for the next.
        if (q && !scripted && has_prefs(world)) {
            prefs_of(world).set_string(kQualityPref, quality_name(*q));
            prefs_of(world).commit();
        }
        if (!q && has_prefs(world)) q = parse_quality(prefs_of(world).get_string(kQualityPref));
        if (!q && !scripted) {
            q = Quality::Medium;
            w.measuring_quality = true;
        }
        w.renderer->set_quality(quality_settings(q.value_or(Quality::High)));
        if (q) w.settings.quality = quality_name(*q);
    }
    impl_->run_state = std::make_unique<RunState>();
    impl_->run_state->last = impl_->run_state->measure_from = Clock::now();
#ifdef __EMSCRIPTEN__
    // The browser draws when the page's turn comes: each animation frame runs one of ours and
    // hands control back. run() returns at once; everything the loop reads outlives it (the
    // page never unwinds its command).
    web_loop = {this, &world, &out, &err, has_prefs(world) ? prefs_of(world).commit_count() : 0};
    emscripten_set_main_loop_arg(&GameWindow::web_frame, &web_loop, 0, 0);
    return Stop::Running;
#else
    while (step(world, out, err)) {
    }
    return finish(world, out, err);
#endif
}

bool GameWindow::step(World& world, std::ostream& out, std::ostream& err) {
    Impl& w = *impl_;
    RunState& r = *w.run_state;
    const bool scripted = w.options.frames > 0;
    const auto now = Clock::now();
    const double real = std::chrono::duration<double>(now - r.last).count();
    r.last = now;
    w.real_dt = static_cast<float>(scripted ? kScriptedFrameTime : std::min(real, 0.25));
    ++w.frame_no;
    if (w.frame_no == kWarmUpFrames + 1) r.measure_from = now;

    if (w.options.before_frame) w.options.before_frame();
    const auto frame_start = Clock::now();
    world.frame(scripted ? kScriptedFrameTime : real);
    if (w.frame_no > kWarmUpFrames)
        r.game_time += std::chrono::duration<double>(Clock::now() - frame_start).count();
    if (world.load_error()) {
        r.stop = Stop::LoadError;
        return false;
    }
    w.services(world);
    w.hint.update(world);
    // A script can tell when the card came and went.
    if (scripted && w.hint.open() != r.card_open) {
        r.card_open = w.hint.open();
        out << "play: controls card " << (r.card_open ? "shown" : "closed") << " at frame "
            << w.frame_no << " (" << input_kind_name(w.input_kind) << ")\n";
    }
    const std::filesystem::path* capture = nullptr;
    if (auto it = w.options.shots.find(w.frame_no); it != w.options.shots.end())
        capture = &it->second;
    if (scripted && w.frame_no == w.options.frames && w.options.screenshot) {
        // A scripted shot of the last frame as well: save that one first, then the final one.
        if (capture) r.failed |= !w.render(world, capture, err);
        capture = &*w.options.screenshot;
    }
    r.failed |= !w.render(world, capture, err);
    // Frames 60 to 240 (about three seconds) tell what this machine can draw; the first
    // ones build meshes and are left out.
    if (w.measuring_quality && w.frame_no > 60) {
        w.measured_ms += w.last_draw_ms;
        if (++w.measured_frames == 180) {
            w.measuring_quality = false;
            const Quality q = pick_quality(w.measured_ms / w.measured_frames, Quality::Medium);
            w.renderer->set_quality(quality_settings(q));
            if (has_prefs(world)) {
                prefs_of(world).set_string(kQualityPref, quality_name(q));
                w.settings.quality = quality_name(q);
                prefs_of(world).commit();
            }
            out << "play: picture quality " << quality_name(q) << " (a frame took "
                << w.measured_ms / w.measured_frames << " ms to draw at medium)\n";
        }
    }
    if (device_of(world).quit_requested()) {
        r.stop = Stop::Quit;
        return false;
    }
    if (shutdown_requested()) {
        r.stop = Stop::Signal;
        return false;
    }
    if (w.closed) return false;
    return !(scripted && w.frame_no >= w.options.frames);
}

GameWindow::Stop GameWindow::finish(World& world, std::ostream& out, std::ostream&) {
    Impl& w = *impl_;
    RunState& r = *w.run_state;
    const bool scripted = w.options.frames > 0;
    world.on_input = nullptr;
    device_of(world).on_open_url = nullptr;
    // The mixer closes while SDL is still up (the window's end quits SDL).
    if (w.audio)
        if (auto* audio = AudioSystem::of(world)) audio->set_backend(nullptr);
    w.audio = nullptr;

    if (scripted && w.frame_no > kWarmUpFrames) {
        const double secs = std::chrono::duration<double>(Clock::now() - r.measure_from).count();
        const double frames = static_cast<double>(w.frame_no - kWarmUpFrames);
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(w.window, &dw, &dh);
        out << "play: " << w.frame_no << " frames at " << dw << "x" << dh << "; " << frames / secs
            << " frames per second after the first " << kWarmUpFrames << " ("
            << 1000.0 * secs / frames << " ms a frame, of which " << 1000.0 * r.game_time / frames
            << " ms in the game's own frame; " << w.renderer->draw_calls()
            << " draw calls; quality " << quality_name(w.renderer->quality().level) << ")\n";
    } else if (scripted) {
        // Too short a run for a frame rate, yet a script reading the output still gets its end.
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(w.window, &dw, &dh);
        out << "play: " << w.frame_no << " frames at " << dw << "x" << dh
            << "; too few for a frame rate (it "
            << "counts after the first " << kWarmUpFrames << "; quality "
            << quality_name(w.renderer->quality().level) << ")\n";
    }
    if (r.failed && r.stop == Stop::Closed) r.stop = Stop::Failed;
    return r.stop;
}

}  // namespace sk::client

#ifdef __EMSCRIPTEN__
// The page's JavaScript reads the status through this (skykin-page.js: window.skykin.status()).
extern "C" EMSCRIPTEN_KEEPALIVE const char* skykin_page_status() {
    static std::string last;
    last = sk::client::GameWindow::web_status();
    return last.c_str();
}
#endif
