#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/Object.h"
#include "platform/math/Color.h"
#include "platform/math/Vector2.h"

namespace Platform {

class Texture2D;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

// A font by name and size. Headless runs have no font files: any name makes a font, and every
// font measures with the same metric (see GuiStyle).
class Font {
public:
    Font(std::string name, int size);
    // The operating system's font of that name; a size below 1 is logged and taken as 1.
    static std::shared_ptr<Font> CreateDynamicFontFromOSFont(const std::string& name, int size);

    const std::string& Name() const { return name_; }
    int Size() const { return size_; }

private:
    std::string name_;
    int size_;
};

// How a control draws its text, and the text metric every implementation lays out with.
//
// The metric (fixed, so headless runs and tests agree): each character (UTF-8 code point) is
// 0.5 x the font size wide, a tab four characters, a line 1.2 x the font size high. Lines break at
// "\n"; "\r" takes no room. With rich text on, the tags <b>, <i>, <color=...>, <size=...> and their
// closing forms take no room either. Wrapped text breaks between words, and inside a word wider
// than the line.
struct GuiStyle {
    static constexpr int kDefaultFontSize = 14;
    static constexpr float kAdvance = 0.5f;
    static constexpr float kLineHeight = 1.2f;

    std::string name;
    std::shared_ptr<Font> font;  // none: the default font
    int fontSize = 0;            // 0: the font's own size (kDefaultFontSize without a font)
    Color textColor = Color::White();
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    // Drawn behind boxes and buttons, tinted by the GUI's background colour (none: the skin's look).
    Ref<Texture2D> background;
    // A size the control takes whatever its rectangle (0: none); scroll bars use them.
    float fixedWidth = 0.0f;
    float fixedHeight = 0.0f;

    GuiStyle() = default;
    explicit GuiStyle(std::string styleName) : name(std::move(styleName)) {}

    int EffectiveFontSize() const;
    // The size of the text on one line per "\n", unwrapped.
    Vector2 CalcSize(std::string_view text) const;
    // The height of the text wrapped at `width`.
    float CalcHeight(std::string_view text, float width) const;
    float LineHeight() const { return kLineHeight * static_cast<float>(EffectiveFontSize()); }
};

// A set of named styles. The defaults: "label", "button", "box", "textfield", "scrollview",
// "verticalscrollbar", "verticalscrollbarthumb", "verticalslider", "verticalsliderthumb",
// "horizontalscrollbar", "horizontalscrollbarthumb", "horizontalslider", "horizontalsliderthumb".
// Scroll bars are 15 pixels thick unless their fixed width (vertical) or height (horizontal) says otherwise.
class GuiSkin {
public:
    static constexpr float kDefaultScrollBarSize = 15.0f;

    GuiSkin();
    // Names are compared ignoring case. An unknown name logs an error and gives none.
    GuiStyle* GetStyle(std::string_view styleName);
    const GuiStyle* GetStyle(std::string_view styleName) const;
    GuiStyle* FindStyle(std::string_view styleName);
    const GuiStyle* FindStyle(std::string_view styleName) const;
    // Adds or replaces a style under its name.
    void SetStyle(const GuiStyle& style);

    GuiStyle& label() { return *FindStyle("label"); }
    GuiStyle& button() { return *FindStyle("button"); }
    GuiStyle& box() { return *FindStyle("box"); }
    GuiStyle& textField() { return *FindStyle("textfield"); }

    // The vertical scroll bar's thickness, and the horizontal one's.
    float VerticalScrollBarWidth() const;
    float HorizontalScrollBarHeight() const;

    std::shared_ptr<GuiSkin> Clone() const { return std::make_shared<GuiSkin>(*this); }

private:
    std::map<std::string, GuiStyle> styles_;
};

}  // namespace Platform
