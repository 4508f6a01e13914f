#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Object.h"
#include "platform/gui/GuiStyle.h"
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"

namespace Platform {

class Runtime;
class Texture2D;

enum class GuiControlKind { Label, Button, Box, TextField, Texture, ScrollView };
const char* GuiControlKindName(GuiControlKind kind);

// One control as the GUI hands it to its implementation: everything in screen pixels from the
// top left, after scrolling.
struct GuiControl {
    GuiControlKind kind = GuiControlKind::Label;
    Rect rect;                // where it is drawn
    Rect clip;                // the part of the screen it may draw in
    std::string text;
    std::string style;        // the style's name
    int fontSize = 0;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = false;
    Color textColor = Color::White();
    bool enabled = true;
    Color tint = Color::White();        // the GUI colour, multiplied into everything
    Color background = Color::White();  // multiplied into backgrounds
    int ordinal = 0;                    // among the controls of its kind in this pass
    Ref<Texture2D> texture;             // Texture
    Ref<Texture2D> backgroundTexture;   // the style's background
    // ScrollView: the content's size, the offset, and the part of `rect` the content shows in.
    Vector2 contentSize;
    Vector2 scrollOffset;
    Rect viewport;

    // Some of it lies inside its clip.
    bool IsVisible() const;
};

// What draws and reads the controls: a window-backed implementation, or the headless recorder.
// Every call comes inside BeginPass and EndPass, in drawing order.
class IGuiImplementation {
public:
    virtual ~IGuiImplementation() = default;
    virtual void BeginPass(int frame, float screenWidth, float screenHeight) = 0;
    virtual void EndPass() = 0;
    // Labels, boxes and textures.
    virtual void Draw(const GuiControl& control) = 0;
    // True on the one pass the button was pressed in.
    virtual bool Button(const GuiControl& control) = 0;
    // The text after this pass's typing.
    virtual std::string TextField(const GuiControl& control) = 0;
    // The offset after this pass's scrolling (the GUI clamps it); EndScrollView closes it.
    virtual Vector2 BeginScrollView(const GuiControl& control) = 0;
    virtual void EndScrollView() = 0;
};

// The immediate-mode GUI. Controls are called from the frame's GUI pass (components' OnGui);
// a call outside it logs an error and does nothing. Positions are pixels from the top left of the
// screen, or of the innermost scroll view's content or layout area.
//
// Each pass starts enabled, with white tint and background colours and the default skin.
class Gui {
public:
    // The runtime's GUI, made on first use (by default on the headless implementation). A part
    // that draws attaches when it is created so the passes begin around its first GUI hook.
    static void Attach();
    static bool InPass();
    // Replaces the implementation of the current runtime's GUI.
    static void SetImplementation(std::unique_ptr<IGuiImplementation> implementation);
    static IGuiImplementation& Implementation();

    static void Label(const Rect& position, std::string_view text, const GuiStyle* style = nullptr);
    // True on the pass it was pressed in (never while disabled).
    static bool Button(const Rect& position, std::string_view text, const GuiStyle* style = nullptr);
    static void Box(const Rect& position, std::string_view text = {}, const GuiStyle* style = nullptr);
    static std::string TextField(const Rect& position, const std::string& text, const GuiStyle* style = nullptr);
    // The texture stretched over the rectangle; none draws nothing.
    static void DrawTexture(const Rect& position, const Texture2D* texture);

    // `viewRect` is the content in the scroll view's own coordinates. Returns the offset, clamped
    // so the content never scrolls past its end. The content shrinks by a scroll bar's thickness
    // on the axis it does not fit.
    static Vector2 BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect);
    static void EndScrollView();

    static bool Enabled();
    static void SetEnabled(bool enabled);
    static Color GetColor();
    static void SetColor(const Color& tint);
    static Color BackgroundColor();
    static void SetBackgroundColor(const Color& colour);

    static std::shared_ptr<GuiSkin> Skin();
    // None puts back the default skin.
    static void SetSkin(std::shared_ptr<GuiSkin> skin);
    // The skin each pass begins with.
    static std::shared_ptr<GuiSkin> DefaultSkin();
};

// Layout on top of the GUI: areas stack their contents from the top, rows from the left.
// Sizes not given come from the style's measure of the text. A layout scroll view fills the rest
// of its group and takes its content size from the previous pass.
class GuiLayout {
public:
    static void BeginArea(const Rect& screenRect);
    static void EndArea();
    static Vector2 BeginScrollView(const Vector2& scrollPosition);
    static void EndScrollView();
    static void BeginHorizontal();
    static void EndHorizontal();
    static void BeginVertical();
    static void EndVertical();
    static void Space(float pixels);

    // A width or height below 0 means "from the text".
    static void Label(std::string_view text, const GuiStyle* style = nullptr, float width = -1.0f,
                      float height = -1.0f);
    static bool Button(std::string_view text, const GuiStyle* style = nullptr, float width = -1.0f,
                       float height = -1.0f);
    static void Box(std::string_view text, const GuiStyle* style = nullptr, float width = -1.0f, float height = -1.0f);
};

}  // namespace Platform
