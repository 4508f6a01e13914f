/*
 * Measures text for the GUI by arithmetic alone, without font files, and holds the named styles of
 * a skin. Text first becomes a list of glyph widths in character units; CalcSize and CalcHeight
 * both walk that list, so tags, tabs and line breaks count alike in either, and then scale by the
 * font size. A skin keeps its styles in a map under lower-case names, so lookups and SetStyle pass
 * the name through Lower.
 */
#include "platform/gui/GuiStyle.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <vector>

#include "platform/Log.h"
#include "platform/reflection/Registry.h"

namespace Platform {
namespace {

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// In UTF-8 the bytes after a character's first have 10 as their top bits; skipping them makes "é",
// two bytes long, count once.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Length of a rich-text tag starting at `i`, 0 when there is none.
std::size_t TagLength(std::string_view text, std::size_t i) {
    // `i` must lie inside the text. The name before any '=' has to match exactly: "<color=red>"
    // gives 11 and "</b>" gives 4, while "<b >" gives 0 and is measured as ordinary characters.
    if (text[i] != '<') return 0;
    const std::size_t close = text.find('>', i);
    if (close == std::string_view::npos) return 0;
    std::string_view inner = text.substr(i + 1, close - i - 1);
    if (!inner.empty() && inner.front() == '/') inner.remove_prefix(1);
    const std::string name = Lower(inner.substr(0, inner.find('=')));
    if (name == "b" || name == "i" || name == "color" || name == "size") return close - i + 1;
    return 0;
}

enum class GlyphKind { Char, Space, Break };
struct Glyph {
    GlyphKind kind;
    float width;  // in advances
};

std::vector<Glyph> Glyphs(std::string_view text, bool rich) {
    std::vector<Glyph> out;
    for (std::size_t i = 0; i < text.size();) {
        if (rich) {
            if (const std::size_t tag = TagLength(text, i)) {
                i += tag;
                continue;
            }
        }
        const char c = text[i++];
        if (c == '\n') out.push_back({GlyphKind::Break, 0.0f});
        else if (c == ' ') out.push_back({GlyphKind::Space, 1.0f});
        else if (c == '\t') out.push_back({GlyphKind::Char, 4.0f});
        else if (c != '\r' && !IsContinuationByte(c)) out.push_back({GlyphKind::Char, 1.0f});
    }
    return out;
}

}  // namespace

Font::Font(std::string name, int size) : name_(std::move(name)), size_(size) {}

std::shared_ptr<Font> Font::CreateDynamicFontFromOSFont(const std::string& name, int size) {
    if (size < 1) {
        Log::Error("[Font] CreateDynamicFontFromOSFont: size " + std::to_string(size) + " is not positive; 1 is used");
        size = 1;
    }
    return std::make_shared<Font>(name, size);
}

int GuiStyle::EffectiveFontSize() const {
    if (fontSize > 0) return fontSize;
    if (font) return font->Size();
    return kDefaultFontSize;
}

// "ab\ncde" at size 14 has an advance of 7 and a line height of 16.8, giving 21 by 33.6. Empty
// text is 0 wide but still one line high.
Vector2 GuiStyle::CalcSize(std::string_view text) const {
    const float advance = kAdvance * static_cast<float>(EffectiveFontSize());
    float widest = 0.0f, line = 0.0f;
    int lines = 1;
    for (const Glyph& g : Glyphs(text, richText)) {
        if (g.kind == GlyphKind::Break) {
            widest = std::max(widest, line);
            line = 0.0f;
            ++lines;
        } else {
            line += g.width;
        }
    }
    widest = std::max(widest, line);
    return {widest * advance, static_cast<float>(lines) * LineHeight()};
}

// Wraps greedily, whatever wordWrap says. At size 14 a width of 70 holds 10 units: "hello" and its
// space use 6, and 6 + 5 is over 10, so "world" starts a second line and the height is 33.6.
float GuiStyle::CalcHeight(std::string_view text, float width) const {
    const float advance = kAdvance * static_cast<float>(EffectiveFontSize());
    const float maxUnits = width / advance;
    int lines = 1;
    float used = 0.0f;  // on the current line
    float word = 0.0f;  // the word being read, not yet placed
    auto placeWord = [&] {
        if (word <= 0.0f) return;
        if (used > 0.0f && used + word > maxUnits) {
            ++lines;
            used = 0.0f;
        }
        // A word wider than the line breaks inside itself.
        while (word > maxUnits && maxUnits >= 1.0f) {
            // With room for 10 units, a word of 25 shrinks to 15 and then 5, adding two lines; the
            // remaining 5 share their line with what follows. A line narrower than one unit skips
            // this loop and the word overflows it.
            word -= std::max(1.0f, std::floor(maxUnits));
            ++lines;
        }
        used += word;
        word = 0.0f;
    };
    for (const Glyph& g : Glyphs(text, richText)) {
        if (g.kind == GlyphKind::Break) {
            // The pending word belongs to the line being ended, so it is placed before the new
            // line is counted.
            placeWord();
            ++lines;
            used = 0.0f;
        } else if (g.kind == GlyphKind::Space) {
            placeWord();
            // A space that would start a line or run past its end takes no room.
            if (used > 0.0f && used + 1.0f <= maxUnits) used += 1.0f;
        } else {
            word += g.width;
        }
    }
    // No space or break follows the last word, so it is still waiting here.
    placeWord();
    return static_cast<float>(lines) * LineHeight();
}

GuiSkin::GuiSkin() {
    for (const char* n : {"label", "button", "box", "textfield", "scrollview", "verticalscrollbar",
                          "verticalscrollbarthumb", "verticalslider", "verticalsliderthumb", "horizontalscrollbar",
                          "horizontalscrollbarthumb", "horizontalslider", "horizontalsliderthumb"}) {
        styles_.emplace(n, GuiStyle(n));
    }
    styles_["button"].alignment = TextAnchor::MiddleCenter;
    styles_["box"].alignment = TextAnchor::UpperCenter;
    styles_["label"].wordWrap = true;
}

GuiStyle* GuiSkin::FindStyle(std::string_view styleName) {
    auto it = styles_.find(Lower(styleName));
    return it == styles_.end() ? nullptr : &it->second;
}

const GuiStyle* GuiSkin::FindStyle(std::string_view styleName) const {
    // The cast only shares the lookup; the other overload changes nothing in the skin.
    return const_cast<GuiSkin*>(this)->FindStyle(styleName);
}

GuiStyle* GuiSkin::GetStyle(std::string_view styleName) {
    GuiStyle* s = FindStyle(styleName);
    if (!s) Log::Error("[GuiSkin] GetStyle: no style named '" + std::string(styleName) + "'");
    return s;
}

const GuiStyle* GuiSkin::GetStyle(std::string_view styleName) const {
    return const_cast<GuiSkin*>(this)->GetStyle(styleName);
}

// Replacing assigns into the existing map entry, so pointers already handed out by FindStyle stay
// valid and show the new values.
void GuiSkin::SetStyle(const GuiStyle& style) { styles_[Lower(style.name)] = style; }

float GuiSkin::VerticalScrollBarWidth() const {
    const GuiStyle* s = FindStyle("verticalscrollbar");
    // A missing style and a width of zero or less both fall back to the default thickness.
    return (s && s->fixedWidth > 0.0f) ? s->fixedWidth : kDefaultScrollBarSize;
}

float GuiSkin::HorizontalScrollBarHeight() const {
    const GuiStyle* s = FindStyle("horizontalscrollbar");
    return (s && s->fixedHeight > 0.0f) ? s->fixedHeight : kDefaultScrollBarSize;
}

}  // namespace Platform

PLATFORM_REGISTER_ENUM(Platform::TextAnchor, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight,
                       LowerLeft, LowerCenter, LowerRight);
// Styles set in scene data; the font is made in code.
PLATFORM_REGISTER(Platform::GuiStyle, void, f.Field("name", &Self::name); f.Field("fontSize", &Self::fontSize);
                  f.Field("textColor", &Self::textColor); f.Field("alignment", &Self::alignment);
                  f.Field("wordWrap", &Self::wordWrap); f.Field("richText", &Self::richText);
                  f.Field("fixedWidth", &Self::fixedWidth); f.Field("fixedHeight", &Self::fixedHeight));
