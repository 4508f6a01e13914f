/*
 * Draws the GUI with Dear ImGui in a context of its own and reads the pointer, typing and wheel
 * through it. Input set between passes goes into ImGui's IO; BeginPass starts a frame with one
 * bare window over the whole screen, the controls draw into that window, and EndPass renders it
 * for DrawData to return. Controls are recorded even when they are invisible. ImGui's current
 * context is global, so the methods that use it select theirs first.
 */
#include "platform/gui/ImGuiGui.h"

#include <imgui.h>

#include <algorithm>

#include "platform/io/Files.h"

namespace Platform {
namespace {

constexpr float kFontPixels = 18.0f;
constexpr float kWheelStep = 40.0f;

ImU32 ToU32(const Color& c) { return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, c.a)); }
Color Times(const Color& a, const Color& b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
ImVec2 Min(const Rect& r) { return {r.x, r.y}; }
ImVec2 Max(const Rect& r) { return {r.x + r.width, r.y + r.height}; }

// Where text of that size sits in the rectangle by its anchor.
ImVec2 Anchored(const Rect& r, TextAnchor anchor, const ImVec2& size) {
    // Relies on TextAnchor listing its values in rows of three: MiddleRight is 5, giving column 2
    // and row 1. Centred text larger than the rectangle spills equally over both sides.
    const int a = static_cast<int>(anchor);
    const int col = a % 3, row = a / 3;
    const float x = col == 0 ? r.x : col == 1 ? r.x + (r.width - size.x) * 0.5f : r.x + r.width - size.x;
    const float y = row == 0 ? r.y : row == 1 ? r.y + (r.height - size.y) * 0.5f : r.y + r.height - size.y;
    return {x, y};
}

void DrawLabelText(const GuiControl& c, TextAnchor anchor) {
    if (c.text.empty()) return;
    ImFont* font = ImGui::GetFont();
    const float size = c.fontSize > 0 ? static_cast<float>(c.fontSize) : kFontPixels;
    // ImGui takes a wrap width of 0 as no wrapping. The same value goes to measuring and drawing,
    // so the anchored position fits the lines drawn.
    const float wrap = c.wordWrap ? c.rect.width : 0.0f;
    const char* begin = c.text.data();
    const char* end = begin + c.text.size();
    const ImVec2 extent = font->CalcTextSizeA(size, 1e9f, wrap, begin, end);
    const ImVec2 at = Anchored(c.rect, anchor, extent);
    const ImVec4 clip(c.clip.x, c.clip.y, c.clip.x + c.clip.width, c.clip.y + c.clip.height);
    Color colour = Times(c.textColor, c.tint);
    if (!c.enabled) colour.a *= 0.5f;
    ImGui::GetWindowDrawList()->AddText(font, size, at, ToU32(colour), begin, end, wrap, &clip);
}

}  // namespace

ImGuiGui::ImGuiGui() {
    // Another part of the program may be using ImGui, so its context is put back at the end of the
    // constructor.
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;  // nothing of the GUI is stored
    io.LogFilename = nullptr;
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    // The file is checked first because ImGui may assert on a font it cannot open; ImGui's
    // built-in font is the fallback.
    if (!Files::FileExists(font) || !io.Fonts->AddFontFromFileTTF(font, kFontPixels)) io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    int w = 0, h = 0;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);  // built now, so passes run without a renderer
    io.DisplaySize = ImVec2(1, 1);
    ImGui::StyleColorsDark();
    if (previous) ImGui::SetCurrentContext(previous);
}

ImGuiGui::~ImGuiGui() {
    // Destroyed in the middle of a pass, the open frame is ended before its context goes away.
    if (inFrame_) {
        MakeCurrent();
        ImGui::EndFrame();
    }
    ImGui::DestroyContext(context_);
}

void ImGuiGui::MakeCurrent() const { ImGui::SetCurrentContext(context_); }

void ImGuiGui::SetPointer(const Vector2& position, bool buttonDown) {
    MakeCurrent();
    ImGuiIO& io = ImGui::GetIO();
    // The position is in the GUI's screen pixels. Both values stay in force until the next call,
    // and a button change is noticed when BeginPass starts a frame.
    io.MousePos = ImVec2(position.x, position.y);
    io.MouseDown[0] = buttonDown;
}

void ImGuiGui::AddTyping(const std::string& utf8) {
    MakeCurrent();
    ImGui::GetIO().AddInputCharactersUTF8(utf8.c_str());
}

void ImGuiGui::AddWheel(float lines) {
    MakeCurrent();
    // Several calls before a pass add up.
    ImGui::GetIO().MouseWheel += lines;
}

ImDrawData* ImGuiGui::DrawData() const {
    MakeCurrent();
    // ImGui's draw data lasts only until the next NewFrame, so it has to be used before another
    // pass begins.
    return lastFrame_ >= 0 ? ImGui::GetDrawData() : nullptr;
}

void ImGuiGui::BeginPass(int frame, float screenWidth, float screenHeight) {
    MakeCurrent();
    // The hook runs with this context current and before the display size and time step are set,
    // so the values below replace any it wrote.
    if (beforeNewFrame) beforeNewFrame();
    ImGuiIO& io = ImGui::GetIO();
    // The GUI's pixels are the screen's, whatever the window's own units.
    io.DisplaySize = ImVec2(std::max(1.0f, screenWidth), std::max(1.0f, screenHeight));
    // A fixed step makes ImGui's timing, such as the blinking text cursor, follow passes and not
    // the clock.
    io.DeltaTime = 1.0f / 60.0f;
    ImGui::NewFrame();
    inFrame_ = true;
    ImGui::SetNextWindowPos(ImVec2(0, 0));
    ImGui::SetNextWindowSize(io.DisplaySize);
    // Without padding or border the window's clip area reaches the screen's edges. Begin reads
    // both values, so they can be popped straight after it.
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, ImVec2(0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowBorderSize, 0.0f);
    ImGui::Begin("##gui", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoBackground | ImGuiWindowFlags_NoMove |
                     ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBringToFrontOnFocus |
                     ImGuiWindowFlags_NoNav | ImGuiWindowFlags_NoScrollWithMouse | ImGuiWindowFlags_NoFocusOnAppearing);
    ImGui::PopStyleVar(2);
    // The swap in EndPass leaves an older pass's controls in here.
    current_.clear();
    clips_.clear();
    lastFrame_ = frame;
}

// Scroll views left open are closed first, because ImGui needs their clip rectangles popped before
// the window ends.
void ImGuiGui::EndPass() {
    MakeCurrent();
    while (!clips_.empty()) EndScrollView();
    // Only buttons and text fields are ImGui items, so a pointer over a mere label, box or texture
    // does not count.
    pointerOver_ = ImGui::IsAnyItemHovered() || ImGui::IsAnyItemActive();
    ImGui::End();
    ImGui::Render();
    inFrame_ = false;
    // Wheel movement that no scroll view took is dropped, not saved for a later pass.
    ImGui::GetIO().MouseWheel = 0.0f;
    last_.swap(current_);
}

void ImGuiGui::Draw(const GuiControl& c) {
    MakeCurrent();
    current_.push_back(c);
    if (!c.IsVisible()) return;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->PushClipRect(Min(c.clip), Max(c.clip), true);
    switch (c.kind) {
        case GuiControlKind::Box:
            list->AddRectFilled(Min(c.rect), Max(c.rect), ToU32(Times(Color(0.1f, 0.1f, 0.1f, 0.75f), Times(c.background, c.tint))));
            DrawLabelText(c, TextAnchor::UpperCenter);
            break;
        case GuiControlKind::Texture:
            if (c.texture.Get()) {
                void* id = textureId ? textureId(c.texture.Get()) : nullptr;
                // The vertical texture coordinate runs from 1 at the top to 0 at the bottom, which
                // turns the image over. A texture without an id shows as a plain rectangle in the
                // tint.
                if (id) list->AddImage(id, Min(c.rect), Max(c.rect), ImVec2(0, 1), ImVec2(1, 0), ToU32(c.tint));
                else list->AddRectFilled(Min(c.rect), Max(c.rect), ToU32(c.tint));
            }
            break;
        default:
            DrawLabelText(c, c.alignment);
            break;
    }
    list->PopClipRect();
}

bool ImGuiGui::Button(const GuiControl& c) {
    MakeCurrent();
    current_.push_back(c);
    // ImGui does not accept an invisible button of zero size, so an empty rectangle ends here,
    // already recorded.
    if (!c.IsVisible() || c.rect.width <= 0 || c.rect.height <= 0) return false;
    // This clip also limits where the pointer can hit, unlike the draw list's own clip used in
    // Draw.
    ImGui::PushClipRect(Min(c.clip), Max(c.clip), true);
    ImGui::SetCursorScreenPos(Min(c.rect));
    // A click spans several passes, from button down to release, and ImGui follows it by this ID;
    // the ordinal therefore has to stay the same meanwhile.
    ImGui::PushID(c.ordinal);
    if (!c.enabled) ImGui::BeginDisabled();
    const bool pressed = ImGui::InvisibleButton("##button", ImVec2(c.rect.width, c.rect.height));
    // These ask about the last item, so they come before anything else is submitted.
    const bool held = ImGui::IsItemActive(), hovered = ImGui::IsItemHovered();
    if (!c.enabled) ImGui::EndDisabled();
    ImGui::PopID();
    const float shade = held ? 0.45f : hovered ? 0.35f : 0.25f;
    ImDrawList* list = ImGui::GetWindowDrawList();
    list->AddRectFilled(Min(c.rect), Max(c.rect), ToU32(Times(Color(shade, shade, shade, 0.9f), Times(c.background, c.tint))), 3.0f);
    DrawLabelText(c, TextAnchor::MiddleCenter);
    ImGui::PopClipRect();
    return pressed && c.enabled;
}

std::string ImGuiGui::TextField(const GuiControl& c) {
    MakeCurrent();
    std::string text = c.text;
    if (c.IsVisible()) {
        ImGui::PushClipRect(Min(c.clip), Max(c.clip), true);
        ImGui::SetCursorScreenPos(Min(c.rect));
        ImGui::PushID(c.ordinal);
        ImGui::SetNextItemWidth(c.rect.width);
        if (!c.enabled) ImGui::BeginDisabled();
        char buffer[1024];
        // One byte is kept for the terminator, so the editor works on at most 1023 bytes.
        const std::size_t n = std::min(text.size(), sizeof buffer - 1);
        text.copy(buffer, n);
        buffer[n] = '\0';
        // The caller's text is replaced only when ImGui reports an edit.
        if (ImGui::InputText("##field", buffer, sizeof buffer)) text = buffer;
        if (!c.enabled) ImGui::EndDisabled();
        ImGui::PopID();
        ImGui::PopClipRect();
    }
    GuiControl recorded = c;
    recorded.text = text;
    current_.push_back(std::move(recorded));
    return text;
}

Vector2 ImGuiGui::BeginScrollView(const GuiControl& c) {
    MakeCurrent();
    current_.push_back(c);
    Vector2 offset = c.scrollOffset;
    const ImGuiIO& io = ImGui::GetIO();
    const Rect visible = c.rect;
    // The right and bottom edges are excluded, so a pointer on the border between two adjoining
    // views is over just one.
    const bool over = io.MousePos.x >= visible.x && io.MousePos.x < visible.x + visible.width &&
                      io.MousePos.y >= visible.y && io.MousePos.y < visible.y + visible.height;
    // The outermost view under the pointer takes the wheel; the GUI clamps the offset.
    if (over && io.MouseWheel != 0.0f) {
        // Turning the wheel down gives negative lines: -2 moves the offset 80 pixels further down
        // the content.
        offset.y -= io.MouseWheel * kWheelStep;
        ImGui::GetIO().MouseWheel = 0.0f;
    }
    // Intersecting with the current clip keeps a nested view inside its parent. Invisible views
    // push one too, so that EndScrollView has a matching rectangle to pop.
    ImGui::PushClipRect(Min(c.viewport), Max(c.viewport), true);
    clips_.push_back(c.viewport);
    return offset;
}

void ImGuiGui::EndScrollView() {
    MakeCurrent();
    // An extra call is ignored; popping here would remove the window's own clip rectangle.
    if (clips_.empty()) return;
    ImGui::PopClipRect();
    clips_.pop_back();
}

}  // namespace Platform
