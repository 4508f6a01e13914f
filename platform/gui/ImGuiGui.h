#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/gui/Gui.h"

struct ImGuiContext;
struct ImDrawData;

namespace Platform {

// The GUI drawn and played through Dear ImGui: every control at its absolute rectangle, buttons
// pressed by the pointer, text fields typed into, scroll views scrolled by the wheel. It has its
// own ImGui context. A window hands it its events and renders its draw data; without one
// (tests), the pointer, typing and wheel are scripted and nothing is rendered.
class ImGuiGui final : public IGuiImplementation {
public:
    ImGuiGui();
    ~ImGuiGui() override;
    ImGuiGui(const ImGuiGui&) = delete;
    ImGuiGui& operator=(const ImGuiGui&) = delete;

    void BeginPass(int frame, float screenWidth, float screenHeight) override;
    void EndPass() override;
    void Draw(const GuiControl& control) override;
    bool Button(const GuiControl& control) override;
    std::string TextField(const GuiControl& control) override;
    Vector2 BeginScrollView(const GuiControl& control) override;
    void EndScrollView() override;

    ImGuiContext* Context() const { return context_; }
    // Run before each pass's new frame: the window's platform and renderer back ends.
    std::function<void()> beforeNewFrame;
    // The device texture an ImGui image draws for a texture (none: untextured).
    std::function<void*(const Texture2D*)> textureId;

    // Scripted input for the next pass, in screen pixels from the top left.
    void SetPointer(const Vector2& position, bool buttonDown);
    void AddTyping(const std::string& utf8);
    void AddWheel(float lines);

    // The last finished pass's draw data and frame; whether its pointer was over a control.
    ImDrawData* DrawData() const;
    int LastFrame() const { return lastFrame_; }
    bool PointerOverControl() const { return pointerOver_; }
    // The controls of the last finished pass, in drawing order.
    const std::vector<GuiControl>& LastControls() const { return last_; }

private:
    void MakeCurrent() const;

    ImGuiContext* context_ = nullptr;
    bool inFrame_ = false;
    int lastFrame_ = -1;
    bool pointerOver_ = false;
    std::vector<GuiControl> current_, last_;
    std::vector<Rect> clips_;
};

}  // namespace Platform
