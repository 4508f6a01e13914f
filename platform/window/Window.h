#pragma once
#include <memory>
#include <string>

#include "platform/graphics/gl/GlRenderer.h"

namespace Platform {

class Runtime;

struct WindowSettings {
    int width = 540;
    int height = 960;
    std::string title = "Carriages";
    // Holds frames to the target frame rate (QualitySettings, else 60 per second); off for
    // measuring.
    bool pace = true;
    // The runtime's GUI draws and takes input in the window; off, it stays as it was.
    bool gui = true;
    // The runtime's mix plays on the sound device; without one the game is silent.
    bool sound = true;
};

// The game's window: an SDL2 window with an OpenGL 3.3 core context. It feeds the device's
// input and screen size, draws each frame after it has run, and shows it. A run without one is
// headless; nothing above the platform tells the two apart.
class Window {
public:
    // None when there is no display, or SDL or the GL context cannot be had; `why` says why.
    static std::unique_ptr<Window> Open(const WindowSettings& settings, std::string& why);
    // As Open, saying in one line why there is none and that the run goes on headless.
    static std::unique_ptr<Window> OpenOrSayWhy(const WindowSettings& settings);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Takes the window's events: input into the feed, a new size into Screen and its safe area.
    // False once the window was closed.
    bool PumpEvents();
    // Before the frame runs: the direction keys' axes.
    void BeforeFrame();
    // Draws the frame that just ran and shows it, then waits for the next frame's time.
    void RenderFrame(Runtime& runtime);
    // Draws the current frame again and writes it as a PNG file.
    bool SaveScreenshot(Runtime& runtime, const std::string& path, std::string& why);

    // Makes the runtime's GUI draw and take input in this window (the debug menu, ads, overlays).
    void AttachGui();
    // Plays the current runtime's mix on the sound device, or says why it stays silent.
    static void AttachSound();

    // The program's frame: events and keys before it runs (false once closed), drawing after.
    bool BeginFrame();
    void EndFrame(Runtime& runtime) { RenderFrame(runtime); }
    // At the end of the run: the screenshot, when one is asked for, said in one line.
    void Finish(Runtime& runtime, const std::string& screenshotPath);

    const RenderStats& Stats() const;
    int PixelWidth() const { return pixelWidth_; }
    int PixelHeight() const { return pixelHeight_; }

private:
    struct Impl;
    Window();
    void UpdateSizes();
    void DrawFrame(Runtime& runtime);

    std::unique_ptr<Impl> impl_;
    int pixelWidth_ = 0, pixelHeight_ = 0;
};

// Whether a window could be opened here: a display, or SDL's off-screen driver asked for.
bool DisplayAvailable();

}  // namespace Platform
