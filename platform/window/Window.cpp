/*
 * Runs the game's desktop window: an SDL window with an OpenGL 3.3 context, the renderer, the
 * input and, when asked for, the GUI and sound. Each turn of the loop calls BeginFrame, which
 * handles the waiting events and applies the key axes, then runs the game's frame, then calls
 * RenderFrame, which draws, swaps and waits for the next frame's time. UpdateSizes keeps window
 * units and pixels in step for the screen, the input and the drawing. If no window can be opened,
 * OpenOrSayWhy logs the reason and the program goes on without one.
 */
#include "platform/window/Window.h"

#include <SDL2/SDL.h>
#include <stb_image_write.h>


#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <thread>

#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <imgui_impl_sdl.h>

#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/gui/Gui.h"
#include "platform/gui/ImGuiGui.h"
#include "platform/Runtime.h"
#include "platform/device/Device.h"
#include "platform/audio/AudioSystem.h"
#include "platform/window/SdlAudio.h"
#include "platform/window/SdlInput.h"

namespace Platform {

// A variable that is set but empty does not count. SDL_VIDEODRIVER is enough alone, as it can name
// a driver that needs no display server.
bool DisplayAvailable() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* v = std::getenv(name); v && *v) return true;
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver && *driver;
}

struct Window::Impl {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    GlRenderer renderer;
    SdlInput input;
    WindowSettings settings;
    // No interval has this value, so the first RenderFrame sets the real one.
    int swapInterval = -2;
    std::chrono::steady_clock::time_point next{};
    ImGuiGui* gui = nullptr;  // owned by the runtime's GUI
    // Set only once both GUI backends have started; the destructor and PumpEvents take it as the
    // sign that they may be used.
    ImGuiContext* guiContext = nullptr;

    // Goes backwards through the set-up: the GUI backends release their objects while the GL
    // context and window still exist, then these go, then SDL's video. The GUI context belongs to
    // the runtime's GUI and must still be alive here.
    ~Impl() {
        if (guiContext) {
            ImGui::SetCurrentContext(guiContext);
            ImGui_ImplOpenGL3_Shutdown();
            ImGui_ImplSDL2_Shutdown();
        }
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

Window::Window() : impl_(std::make_unique<Impl>()) {}
Window::~Window() = default;

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, std::string& why) {
    if (!DisplayAvailable()) {
        why = "no display (neither DISPLAY nor WAYLAND_DISPLAY nor SDL_VIDEODRIVER is set)";
        return nullptr;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("SDL cannot start its video: ") + SDL_GetError();
        return nullptr;
    }
    // Made only after SDL's video has started, because its destructor stops it. From here on an
    // early return needs no cleaning up of its own: dropping `w` undoes whatever was reached.
    std::unique_ptr<Window> w(new Window());
    Impl& i = *w->impl_;
    i.settings = settings;
    // SDL reads these attributes when it creates the window and context, so they come before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // Stops SDL from making mouse events out of touches and touches out of the mouse, which would
    // report one press twice.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    i.window = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, settings.width,
                                settings.height, SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!i.window) {
        why = std::string("SDL cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    i.context = SDL_GL_CreateContext(i.window);
    if (!i.context) {
        why = std::string("no OpenGL 3.3 core context: ") + SDL_GetError();
        return nullptr;
    }
    // Needs a current GL context; SDL_GL_CreateContext has just made the new one current.
    if (!i.renderer.Init(why)) return nullptr;
    w->UpdateSizes();
    i.next = std::chrono::steady_clock::now();
    return w;
}

std::unique_ptr<Window> Window::OpenOrSayWhy(const WindowSettings& settings) {
    std::string why;
    std::unique_ptr<Window> w = Open(settings, why);
    if (!w) {
        Log::Info("[Window] no window: " + why + "; running headless");
        return nullptr;
    }
    if (settings.gui) w->AttachGui();
    if (settings.sound) AttachSound();
    return w;
}

void Window::AttachSound() {
    // Sound belongs to the current runtime, not to this window; without a runtime there is nothing
    // to attach it to.
    Runtime* runtime = Runtime::Current();
    if (!runtime) return;
    std::string why;
    std::unique_ptr<SdlAudioOutput> out = SdlAudioOutput::Open(why);
    if (!out) {
        Log::Info("[Window] " + why + "; the game is silent");
        return;
    }
    runtime->Service<AudioSystem>().SetOutput(std::move(out));
}

void Window::AttachGui() {
    Impl& i = *impl_;
    // A second call changes nothing, so the backends are not started twice.
    if (i.gui) return;
    auto gui = std::make_unique<ImGuiGui>();
    ImGui::SetCurrentContext(gui->Context());
    if (!ImGui_ImplSDL2_InitForOpenGL(i.window, i.context) || !ImGui_ImplOpenGL3_Init("#version 330 core")) {
        Log::Error("[Window] the GUI cannot draw in this window; it stays without one");
        return;
    }
    i.guiContext = gui->Context();
    gui->beforeNewFrame = [] {
        ImGui_ImplOpenGL3_NewFrame();
        ImGui_ImplSDL2_NewFrame();
    };
    // The callback keeps a plain pointer to the window's insides, so the GUI must not ask for
    // textures after the window is gone.
    Impl* self = &i;
    gui->textureId = [self](const Texture2D* t) -> void* {
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(self->renderer.TextureId(t)));
    };
    // Taken before the move below, which hands ownership to the GUI and leaves `gui` empty.
    i.gui = gui.get();
    Gui::SetImplementation(std::move(gui));
}

bool Window::BeginFrame() {
    // On a request to close, the axes are not applied and the caller should run no further frame.
    if (!PumpEvents()) return false;
    BeforeFrame();
    return true;
}

void Window::Finish(Runtime& runtime, const std::string& screenshotPath) {
    if (screenshotPath.empty()) return;
    std::string why;
    if (SaveScreenshot(runtime, screenshotPath, why))
        Log::Info("[Window] screenshot " + std::to_string(pixelWidth_) + "x" + std::to_string(pixelHeight_) + " written to " +
                  screenshotPath);
    else
        Log::Error("[Window] no screenshot: " + why);
}

// The window's own units and its pixels can differ: on a display with doubled pixels an 800x600
// window draws 1600x1200. Game and renderer use the pixels, while mouse events come in window
// units, so the input gets both.
void Window::UpdateSizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    SDL_GL_GetDrawableSize(impl_->window, &pixelWidth_, &pixelHeight_);
    // The zero size is kept for RenderFrame to see, while screen and input keep their last usable
    // sizes.
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) return;  // minimised
    if (Screen::Width() != pixelWidth_ || Screen::Height() != pixelHeight_) {
        Screen::SetResolution(pixelWidth_, pixelHeight_);
        Screen::SetSafeArea({0, 0, static_cast<float>(pixelWidth_), static_cast<float>(pixelHeight_)});
    }
    impl_->input.SetSizes(ww, wh, Screen::Width(), Screen::Height());
}

bool Window::PumpEvents() {
    bool open = true;
    SDL_Event e;
    // Empties the queue even after a request to close, so releases that are still waiting reach
    // the input.
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT) {
            switch (e.window.event) {
                case SDL_WINDOWEVENT_CLOSE: open = false; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED: UpdateSizes(); break;
                // Releases made while another window has the focus may not arrive here, and keys
                // would stay down.
                case SDL_WINDOWEVENT_FOCUS_LOST: impl_->input.ReleaseAll(); break;
                default: break;
            }
            continue;
        }
        if (impl_->guiContext) {
            ImGui::SetCurrentContext(impl_->guiContext);
            ImGui_ImplSDL2_ProcessEvent(&e);
            // What lands on the GUI's controls is not also a touch or key for the game.
            const ImGuiIO& io = ImGui::GetIO();
            const bool pointer = e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN;
            const bool key = e.type == SDL_KEYDOWN || e.type == SDL_TEXTINPUT;
            // Only presses are held back. Moves and releases go on, so a touch that began in the
            // game also ends when it is let go over a control. Keys are kept from the game only
            // while a text field takes input.
            if ((pointer && impl_->gui->PointerOverControl()) || (key && io.WantTextInput)) continue;
        }
        impl_->input.Handle(e);
    }
    return open;
}

void Window::BeforeFrame() { impl_->input.ApplyAxes(); }

void Window::RenderFrame(Runtime& runtime) {
    Impl& i = *impl_;
    const int interval = QualitySettings::VSyncCount() > 0 ? 1 : 0;
    // Set only on a change, not every frame.
    if (interval != i.swapInterval) {
        SDL_GL_SetSwapInterval(interval);
        i.swapInterval = interval;
    }
    // A minimised window draws nothing, but the pacing below still runs, so the loop does not spin
    // at full speed.
    if (pixelWidth_ > 0 && pixelHeight_ > 0) {
        DrawFrame(runtime);
        SDL_GL_SwapWindow(i.window);
    }
    if (!i.settings.pace) return;
    const int rate = QualitySettings::TargetFrameRate() > 0 ? QualitySettings::TargetFrameRate() : 60;
    const auto period = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
    // Deadlines advance from the last one, not from now, so small delays do not add up. At 60
    // frames a second the period is about 16.7 ms: a frame 5 ms late leaves the next deadline in
    // place and is made up for, while one more than a period late starts afresh from now.
    i.next += period;
    const auto now = std::chrono::steady_clock::now();
    if (i.next < now - period) i.next = now;  // fell behind: do not race to catch up
    else if (i.next > now) std::this_thread::sleep_until(i.next);
}

bool Window::SaveScreenshot(Runtime& runtime, const std::string& path, std::string& why) {
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) {
        why = "the window has no size";
        return false;
    }
    // Draws again instead of reading what was shown, because the back buffer's content is
    // undefined after a swap.
    DrawFrame(runtime);
    const std::vector<std::uint8_t> rows = impl_->renderer.ReadPixels(pixelWidth_, pixelHeight_);
    // Four bytes per pixel, in rows of width * 4 bytes without padding.
    if (!stbi_write_png(path.c_str(), pixelWidth_, pixelHeight_, 4, rows.data(), pixelWidth_ * 4)) {
        why = "cannot write " + path;
        return false;
    }
    return true;
}

void Window::DrawFrame(Runtime& runtime) {
    Impl& i = *impl_;
    i.renderer.Render(runtime, pixelWidth_, pixelHeight_);
    // The GUI pass of this frame, over everything.
    if (i.gui && i.gui->LastFrame() == Time::FrameCount())
        if (ImDrawData* data = i.gui->DrawData()) {
            ImGui::SetCurrentContext(i.guiContext);
            ImGui_ImplOpenGL3_RenderDrawData(data);
        }
}

const RenderStats& Window::Stats() const { return impl_->renderer.Stats(); }

}  // namespace Platform
