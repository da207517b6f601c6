#include "client/GameWindow.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <ostream>

#include <imgui.h>
#include <backends/imgui_impl_opengl3.h>
#include <backends/imgui_impl_sdl.h>

#include "client/Controls.h"
#include "client/Gl.h"
#include "client/Hud.h"
#include "client/Png.h"
#include "client/SceneRenderer.h"
#include "client/SceneView.h"
#include "client/SdlAudio.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/World.h"
#include "platform/device/Device.h"
#include "platform/device/ShutdownSignal.h"
#include "platform/input/Pointer.h"
#include "platform/prefs/Prefs.h"
#include "platform/ui/Button.h"

namespace sk::client {

namespace {

constexpr double kScriptedFrameTime = 1.0 / 60.0;
// Frames left out of the frame-rate figure: the first ones build meshes and the shadow map.
constexpr std::uint64_t kWarmUpFrames = 10;

// Fonts are looked for where Debian puts them; without one, ImGui's own small font is scaled.
const char* const kFontFiles[] = {"/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
                                  "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"};

}  // namespace

struct GameWindow::Impl {
    WindowOptions options;
    SDL_Window* window = nullptr;
    SDL_GLContext gl = nullptr;
    bool imgui_sdl = false, imgui_gl = false;
    SceneRenderer renderer;
    SceneView view;
    SceneFrame frame;
    std::unique_ptr<Hud> hud;
    SdlAudio* audio = nullptr;  // owned by the World's AudioSystem
    SDL_GameController* pad = nullptr;

    // Input state between frames.
    bool closed = false;
    Vec2 mouse{-1.0f, -1.0f};
    bool left_on_scene = false;  // the left button went down outside every widget
    bool right_held = false;
    ObjRef pressed_object;
    Component* pressed = nullptr;
    WidgetKind pressed_kind = WidgetKind::Image;
    std::uint64_t vibrations_seen = 0;
    std::uint64_t frame_no = 0;
    float real_dt = 1.0f / 60.0f;

    // Screenshot target.
    GLuint capture_fbo = 0, capture_color = 0, capture_depth = 0;
    int capture_w = 0, capture_h = 0;

    ~Impl() {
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

    Vec2 window_size() const {
        int w = 0, h = 0;
        SDL_GetWindowSize(window, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    void toggle_fullscreen() {
        const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
        SDL_SetWindowFullscreen(window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
    }

    void press_widget(const WidgetBox& w) {
        pressed_object = w.object;
        pressed = w.widget;
        pressed_kind = w.kind;
    }

    void release_widget(Vec2 at) {
        GameObject* o = pressed_object.get();
        if (o && pressed && pressed_kind == WidgetKind::Button) {
            // A click is a press and a release on the same button, as on a phone.
            for (const WidgetBox& w : hud->boxes())
                if (w.widget == pressed && w.box.contains(at)) {
                    static_cast<Button*>(pressed)->click();
                    break;
                }
        }
        pressed = nullptr;
        pressed_object = ObjRef();
    }

    void key_down(World& world, const SDL_KeyboardEvent& k) {
        const SDL_Keycode sym = k.keysym.sym;
        if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT))) {
            toggle_fullscreen();
            return;
        }
        if (k.repeat) return;
        const std::string_view name = SDL_GetKeyName(sym);
        for (const KeyClick& c : key_clicks())
            if (c.key == name)
                if (Button* b = find_button(world, c.names)) b->click();
    }

    void pad_button(World& world, Uint8 button) {
        // The face buttons stand in for the keys, so they follow the same table.
        const char* key = nullptr;
        switch (button) {
            case SDL_CONTROLLER_BUTTON_A: key = "F"; break;
            case SDL_CONTROLLER_BUTTON_X: key = "J"; break;
            case SDL_CONTROLLER_BUTTON_Y: key = "K"; break;
            case SDL_CONTROLLER_BUTTON_B: key = "Q"; break;
            case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: key = "E"; break;
            case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: key = "R"; break;
            case SDL_CONTROLLER_BUTTON_START: key = "Escape"; break;
            default: return;
        }
        for (const KeyClick& c : key_clicks())
            if (c.key == key)
                if (Button* b = find_button(world, c.names)) b->click();
    }

    void input(World& world) {
        const Vec2 screen = window_size();
        Pointer* pointer = world.system<Pointer>();
        if (pointer) pointer->set_screen_size(screen);
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            ImGui_ImplSDL2_ProcessEvent(&e);
            switch (e.type) {
                case SDL_QUIT: closed = true; break;
                case SDL_WINDOWEVENT:
                    if (e.window.event == SDL_WINDOWEVENT_CLOSE) closed = true;
                    break;
                case SDL_KEYDOWN: key_down(world, e.key); break;
                case SDL_MOUSEMOTION:
                    mouse = {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)};
                    break;
                case SDL_MOUSEBUTTONDOWN: {
                    mouse = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                    if (e.button.button == SDL_BUTTON_RIGHT) {
                        right_held = true;
                    } else if (e.button.button == SDL_BUTTON_LEFT) {
                        if (const WidgetBox* w = widget_at(hud->boxes(), mouse)) press_widget(*w);
                        else left_on_scene = true;
                    }
                    break;
                }
                case SDL_MOUSEBUTTONUP:
                    mouse = {static_cast<float>(e.button.x), static_cast<float>(e.button.y)};
                    if (e.button.button == SDL_BUTTON_RIGHT) right_held = false;
                    if (e.button.button == SDL_BUTTON_LEFT) {
                        release_widget(mouse);
                        left_on_scene = false;
                    }
                    break;
                case SDL_CONTROLLERDEVICEADDED:
                    if (!pad) pad = SDL_GameControllerOpen(e.cdevice.which);
                    break;
                case SDL_CONTROLLERDEVICEREMOVED:
                    if (pad && SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == e.cdevice.which) {
                        SDL_GameControllerClose(pad);
                        pad = nullptr;
                    }
                    break;
                case SDL_CONTROLLERBUTTONDOWN: pad_button(world, e.cbutton.button); break;
                default: break;
            }
        }
        // A drag on the scene (left on a touch screen, right with a mouse) turns the camera.
        if (pointer) pointer->request(left_on_scene || right_held, Vec2(mouse.x, screen.y - mouse.y));

        // Scripted clicks for this frame, as a player's would be.
        const auto [first, last] = options.clicks.equal_range(frame_no);
        for (auto it = first; it != last; ++it)
            if (Button* b = find_button(world, {std::string_view(it->second)})) b->click();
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
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, capture_fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, capture_color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, capture_depth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        capture_w = w;
        capture_h = h;
    }

    // Draws the frame; with `capture` it is drawn off screen first and saved to that file.
    bool render(World& world, const std::filesystem::path* capture, std::ostream& err) {
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(window, &dw, &dh);
        view.collect(world, real_dt, frame);
        if (capture) {
            ensure_capture(dw, dh);
            glBindFramebuffer(GL_FRAMEBUFFER, capture_fbo);
        }
        renderer.draw(frame, dw, dh);

        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
        ImGui::NewFrame();
        hud->draw(world, frame, window_size(), mouse, pressed_object.get() ? pressed : nullptr,
                  ImGui::GetBackgroundDrawList());
        ImGui::Render();
        ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());

        bool ok = true;
        if (capture) {
            std::vector<std::uint8_t> px(static_cast<std::size_t>(dw) * static_cast<std::size_t>(dh) * 3);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadBuffer(GL_COLOR_ATTACHMENT0);
            glReadPixels(0, 0, dw, dh, GL_RGB, GL_UNSIGNED_BYTE, px.data());
            // OpenGL's rows run bottom-up; a picture's top-down.
            const std::size_t row = static_cast<std::size_t>(dw) * 3;
            for (int y = 0; y < dh / 2; ++y)
                std::swap_ranges(px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y)),
                                 px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(y + 1)),
                                 px.begin() + static_cast<std::ptrdiff_t>(row * static_cast<std::size_t>(dh - 1 - y)));
            if (!write_png(*capture, dw, dh, px)) {
                err << "skykin play: " << capture->string() << ": cannot write the screenshot\n";
                ok = false;
            }
            glBindFramebuffer(GL_READ_FRAMEBUFFER, capture_fbo);
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            glBlitFramebuffer(0, 0, dw, dh, 0, 0, dw, dh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        SDL_GL_SwapWindow(window);
        return ok;
    }

    // Once a frame after the World's: the device services and the sound volumes.
    void services(World& world) {
        const std::uint64_t v = world.device().vibrations();
        if (v != vibrations_seen) {
            vibrations_seen = v;
            if (pad) SDL_GameControllerRumble(pad, 0x6000, 0xC000, 250);
        }
        if (audio) {
            float music = 1.0f, sound = 1.0f;
            if (world.has_prefs()) {
                music = world.prefs().get_float("music", 1.0f);
                sound = world.prefs().get_float("sound", 1.0f);
            }
            audio->update(music, sound, frame.camera.position);
        }
    }
};

GameWindow::GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
GameWindow::~GameWindow() = default;

std::unique_ptr<GameWindow> GameWindow::open(const WindowOptions& options, std::string& error) {
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        error = std::string("cannot open a window (") + SDL_GetError() + ")";
        SDL_Quit();
        return nullptr;
    }
    auto impl = std::make_unique<Impl>();
    impl->options = options;
    // A missing gamepad subsystem only means no gamepad.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow("Skykin", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, options.width,
                                    options.height, flags);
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
    io.LogFilename = nullptr;
    ImFont* font = nullptr;
    for (const char* f : kFontFiles) {
        SDL_RWops* probe = SDL_RWFromFile(f, "rb");
        if (!probe) continue;
        SDL_RWclose(probe);
        font = io.Fonts->AddFontFromFileTTF(f, 40.0f);
        if (font) break;
    }
    impl->hud = std::make_unique<Hud>(font);
    impl->imgui_sdl = ImGui_ImplSDL2_InitForOpenGL(impl->window, impl->gl);
    impl->imgui_gl = ImGui_ImplOpenGL3_Init("#version 330 core");
    if (!impl->imgui_sdl || !impl->imgui_gl) {
        error = "the user interface could not start on this OpenGL";
        return nullptr;
    }
    if (!impl->renderer.init(error)) return nullptr;
    return std::unique_ptr<GameWindow>(new GameWindow(std::move(impl)));
}

GameWindow::Stop GameWindow::run(World& world, std::ostream& out, std::ostream& err) {
    Impl& w = *impl_;
    if (auto* audio = AudioSystem::of(world)) {
        if (auto backend = SdlAudio::open()) {
            w.audio = backend.get();
            audio->set_backend(std::move(backend));
        }
    }
    world.device().on_open_url = [](const std::string& url) { spawn_detached({"xdg-open", url}); };
    w.vibrations_seen = world.device().vibrations();
    world.on_input = [&w, &world] { w.input(world); };

    const bool scripted = w.options.frames > 0;
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    Clock::time_point measure_from = last;
    Stop stop = Stop::Closed;
    bool failed = false;
    while (true) {
        const auto now = Clock::now();
        const double real = std::chrono::duration<double>(now - last).count();
        last = now;
        w.real_dt = static_cast<float>(scripted ? kScriptedFrameTime : std::min(real, 0.25));
        ++w.frame_no;
        if (w.frame_no == kWarmUpFrames + 1) measure_from = now;

        world.frame(scripted ? kScriptedFrameTime : real);
        if (world.load_error()) {
            stop = Stop::LoadError;
            break;
        }
        w.services(world);
        const std::filesystem::path* capture = nullptr;
        if (auto it = w.options.shots.find(w.frame_no); it != w.options.shots.end()) capture = &it->second;
        if (scripted && w.frame_no == w.options.frames && w.options.screenshot) {
            // A scripted shot of the last frame as well: save that one first, then the final one.
            if (capture) failed |= !w.render(world, capture, err);
            capture = &*w.options.screenshot;
        }
        failed |= !w.render(world, capture, err);
        if (world.device().quit_requested()) {
            stop = Stop::Quit;
            break;
        }
        if (shutdown_requested()) {
            stop = Stop::Signal;
            break;
        }
        if (w.closed) break;
        if (scripted && w.frame_no >= w.options.frames) break;
    }
    world.on_input = nullptr;
    world.device().on_open_url = nullptr;

    if (scripted && w.frame_no > kWarmUpFrames) {
        const double secs = std::chrono::duration<double>(Clock::now() - measure_from).count();
        const double frames = static_cast<double>(w.frame_no - kWarmUpFrames);
        int dw = 0, dh = 0;
        SDL_GL_GetDrawableSize(w.window, &dw, &dh);
        out << "play: " << w.frame_no << " frames at " << dw << "x" << dh << "; " << frames / secs
            << " frames per second after the first " << kWarmUpFrames << " (" << 1000.0 * secs / frames
            << " ms a frame, " << w.renderer.draw_calls() << " draw calls)\n";
    }
    if (failed && stop == Stop::Closed) stop = Stop::Failed;
    return stop;
}

}  // namespace sk::client
