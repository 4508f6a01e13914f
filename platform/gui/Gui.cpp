/*
 * Turns immediate-mode GUI calls into control descriptions in screen coordinates and hands them to
 * a replaceable implementation, which answers with presses, typed text and scroll offsets. The
 * current runtime's GuiSystem holds a stack of frames, for origin and clip, and a stack of layout
 * groups, for cursor and used size. Stage handlers open and close a pass around the GUI hooks;
 * control and layout calls outside it log an error and do nothing more. Layout calls take a
 * rectangle from the innermost group, then go through the fixed-position calls. Scopes must close
 * in reverse order of opening.
 */
#include "platform/gui/Gui.h"

#include <algorithm>

#include "platform/Log.h"
#include "platform/Runtime.h"
#include "platform/device/Device.h"
#include "platform/graphics/Texture2D.h"
#include "platform/gui/HeadlessGui.h"

namespace Platform {
namespace {

// Rectangles that do not meet give a zero size, not a negative one: spans 0..10 and 20..30 give x0
// = 20, x1 = 10 and width 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin()), y0 = std::max(a.YMin(), b.YMin());
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return Rect(x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0));
}

// The runtime's GUI state.
class GuiSystem {
public:
    // The handlers keep this pointer, so the object must stay at its address for as long as they
    // can run.
    explicit GuiSystem(Runtime& rt) : implementation(std::make_unique<HeadlessGui>()) {
        defaultSkin = std::make_shared<GuiSkin>();
        skin = defaultSkin;
        // The pass opens and closes around the GUI hooks only, so calls from elsewhere are refused.
        rt.AddStageHandler(FrameStage::BeforeGui, [this] { Begin(); });
        rt.AddStageHandler(FrameStage::AfterGui, [this] { End(); });
    }

    // One level of local coordinates. The clip is in screen coordinates and already cut by the
    // enclosing frame's clip.
    struct Frame {
        Vector2 origin;  // the screen position of local (0, 0)
        Rect clip;
        bool isScrollView = false;
    };
    enum class GroupKind { Area, Vertical, Horizontal, ScrollContent };
    struct Group {
        GroupKind kind;
        Rect rect;  // in the frame's local coordinates
        Vector2 cursor{};
        Vector2 extent{};  // used size from rect's corner
        // Index into layoutExtents; -1 for groups that are not scroll content.
        int scrollOrdinal = -1;
        // The room the scroll view takes in the enclosing group, charged to it on closing.
        Rect scrollPosition{};
        Group(GroupKind k, const Rect& r) : kind(k), rect(r) {}
    };

    // Resets what the hooks can change, so a tint, a skin or a disabled state left by one pass
    // does not leak into the next.
    void Begin() {
        inPass = true;
        enabled = true;
        tint = Color::White();
        background = Color::White();
        skin = defaultSkin;
        for (int& o : ordinals) o = 0;
        layoutScrollCount = 0;
        screen = Rect(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
        // The screen frame stays at the bottom of the stack for the whole pass; Make and BeginArea
        // rely on frames.back() being there.
        frames.assign(1, Frame{{0, 0}, screen, false});
        groups.clear();
        implementation->BeginPass(Runtime::Get().TimeData().frameCount, screen.width, screen.height);
    }

    void End() {
        if (!inPass) return;
        if (frames.size() > 1 || !groups.empty()) {
            Log::Error("[Gui] a GUI pass ended with scroll views or layout groups still open");
        }
        // Unwinds what was left open, innermost first, so the implementation gets an EndScrollView
        // for each open scroll view before EndPass.
        while (frames.size() > 1) {
            if (frames.back().isScrollView) implementation->EndScrollView();
            frames.pop_back();
        }
        groups.clear();
        // The size of scroll content is known only after it has been laid out, so this pass's
        // sizes serve the next one.
        lastLayoutExtents = layoutExtents;
        layoutExtents.clear();
        implementation->EndPass();
        inPass = false;
    }

    bool Check(const char* call) const {
        if (inPass) return true;
        Log::Error(std::string("[Gui] ") + call + ": called outside the GUI pass");
        return false;
    }

    // Moves the local rectangle by the frame's origin. The clip is passed along, not applied, so
    // rect keeps its full size; without a style the style fields keep their defaults.
    GuiControl Make(GuiControlKind kind, const Rect& local, std::string_view text, const GuiStyle* style) {
        GuiControl c;
        c.kind = kind;
        const Frame& f = frames.back();
        c.rect = Rect(local.x + f.origin.x, local.y + f.origin.y, local.width, local.height);
        c.clip = f.clip;
        c.text = std::string(text);
        if (style) {
            c.style = style->name;
            c.fontSize = style->EffectiveFontSize();
            c.alignment = style->alignment;
            c.wordWrap = style->wordWrap;
            c.richText = style->richText;
            c.textColor = style->textColor;
            c.backgroundTexture = style->background;
        }
        c.enabled = enabled;
        c.tint = tint;
        c.background = background;
        // Counts controls of one kind in call order, clipped and disabled ones included: the third
        // button of a pass gets 2.
        c.ordinal = ordinals[static_cast<int>(kind)]++;
        return c;
    }

    const GuiStyle* StyleOr(const GuiStyle* style, const char* name) const {
        return style ? style : skin->FindStyle(name);
    }

    // Returns the offset in force, which the caller passes in again on the next pass. viewRect is
    // the content's rectangle in its own coordinates.
    Vector2 BeginScroll(const Rect& position, const Vector2& offset, const Rect& viewRect) {
        GuiControl c = Make(GuiControlKind::ScrollView, position, {}, skin->FindStyle("scrollview"));
        const float vBar = skin->VerticalScrollBarWidth(), hBar = skin->HorizontalScrollBarHeight();
        const Vector2 content(viewRect.width, viewRect.height);
        // Each bar takes room from the other axis. With bars of 16, a 200x100 view of 190x150
        // content needs the vertical bar, which leaves 184 of width, so it needs the horizontal
        // one too; the viewport is 184x84.
        bool needV = content.y > c.rect.height;
        const bool needH = content.x > c.rect.width - (needV ? vBar : 0.0f);
        // A horizontal bar can in turn make the height too small. needH is already true here, so
        // it needs no second look.
        if (needH && !needV) needV = content.y > c.rect.height - hBar;
        c.viewport = Rect(c.rect.x, c.rect.y, std::max(0.0f, c.rect.width - (needV ? vBar : 0.0f)),
                          std::max(0.0f, c.rect.height - (needH ? hBar : 0.0f)));
        c.contentSize = content;
        auto clamp = [&](Vector2 o) {
            // The inner max keeps the upper bound from falling below zero, which std::clamp
            // requires; content smaller than the viewport gets offset 0.
            o.x = std::clamp(o.x, 0.0f, std::max(0.0f, content.x - c.viewport.width));
            o.y = std::clamp(o.y, 0.0f, std::max(0.0f, content.y - c.viewport.height));
            return o;
        };
        c.scrollOffset = clamp(offset);
        // Clamped again because the implementation may answer with an offset outside the content.
        const Vector2 result = clamp(implementation->BeginScrollView(c));
        // Puts the content point at viewRect's corner plus the offset on the viewport's corner.
        // With viewport.x 50, viewRect.x 10 and offset 30 the origin is 10, so a control at local
        // x 40 appears at 50.
        frames.push_back(Frame{{c.viewport.x - viewRect.x - result.x, c.viewport.y - viewRect.y - result.y},
                               Intersect(c.viewport, c.clip), true});
        lastViewport = c.viewport;
        return result;
    }

    void EndScroll() {
        // An area's frame on top, or the screen frame alone, is refused, so a stray call cannot
        // pop a frame it does not own.
        if (frames.size() <= 1 || !frames.back().isScrollView) {
            Log::Error("[Gui] EndScrollView: no scroll view is open");
            return;
        }
        frames.pop_back();
        implementation->EndScrollView();
    }

    // Layout.
    Rect Place(float width, float height) {
        // Takes room at the cursor, which moves along the group's one axis, while extent keeps the
        // farthest corner. In a vertical group, 80x20 then 50x30 land at y 0 and 20 and leave
        // extent 80x50. Needs an open group; nothing limits the size to the group's rectangle.
        Group& g = groups.back();
        Rect r(g.rect.x + g.cursor.x, g.rect.y + g.cursor.y, width, height);
        if (g.kind == GroupKind::Horizontal) {
            g.cursor.x += width;
        } else {
            g.cursor.y += height;
        }
        g.extent.x = std::max(g.extent.x, r.x + width - g.rect.x);
        g.extent.y = std::max(g.extent.y, r.y + height - g.rect.y);
        return r;
    }
    // The space from the cursor to the group's far corner, zero once the contents have overrun it.
    Rect Remaining() const {
        const Group& g = groups.back();
        return Rect(g.rect.x + g.cursor.x, g.rect.y + g.cursor.y, std::max(0.0f, g.rect.width - g.cursor.x),
                    std::max(0.0f, g.rect.height - g.cursor.y));
    }
    // Once this has returned true, groups.back() is valid for Place and Remaining.
    bool CheckLayout(const char* call) {
        if (!Check(call)) return false;
        if (groups.empty()) {
            Log::Error(std::string("[GuiLayout] ") + call + ": no layout area is open");
            return false;
        }
        return true;
    }

    std::unique_ptr<IGuiImplementation> implementation;
    std::shared_ptr<GuiSkin> defaultSkin;
    std::shared_ptr<GuiSkin> skin;
    bool inPass = false;
    bool enabled = true;
    Color tint = Color::White();
    Color background = Color::White();
    // Indexed by the kind's value, so it must have a slot for each GuiControlKind.
    int ordinals[6] = {};
    Rect screen;
    // Set by BeginScroll for GuiLayout::BeginScrollView, which reads it straight afterwards.
    Rect lastViewport;
    std::vector<Frame> frames;
    std::vector<Group> groups;
    // Numbers layout scroll views in opening order; this number alone matches them to their sizes
    // from the last pass.
    int layoutScrollCount = 0;
    // Sizes gathered in this pass, moved on to lastLayoutExtents by End.
    std::vector<Vector2> layoutExtents;
    std::vector<Vector2> lastLayoutExtents;
};

GuiSystem& System() { return Runtime::Get().Service<GuiSystem>(); }

}  // namespace

const char* GuiControlKindName(GuiControlKind kind) {
    switch (kind) {
        case GuiControlKind::Label: return "Label";
        case GuiControlKind::Button: return "Button";
        case GuiControlKind::Box: return "Box";
        case GuiControlKind::TextField: return "TextField";
        case GuiControlKind::Texture: return "Texture";
        case GuiControlKind::ScrollView: return "ScrollView";
    }
    return "?";
}

// A control that only touches the edge of its clip has no area left and counts as not visible.
bool GuiControl::IsVisible() const {
    const Rect r = Intersect(rect, clip);
    return r.width > 0.0f && r.height > 0.0f;
}

// Nothing is read here; it is GuiSystem's constructor that registers the pass handlers.
void Gui::Attach() { (void)System(); }
// The runtime is tested first because System() goes through Runtime::Get().
bool Gui::InPass() { return Runtime::Current() != nullptr && System().inPass; }

void Gui::SetImplementation(std::unique_ptr<IGuiImplementation> implementation) {
    GuiSystem& s = System();
    if (!implementation) {
        Log::Error("[Gui] SetImplementation: none given; the implementation stays as it was");
        return;
    }
    // A swap in mid-pass would give the new implementation an EndPass without its BeginPass.
    if (s.inPass) {
        Log::Error("[Gui] SetImplementation: not during a GUI pass");
        return;
    }
    s.implementation = std::move(implementation);
}

// The reference ends with the next successful SetImplementation, which destroys the old object.
IGuiImplementation& Gui::Implementation() { return *System().implementation; }

void Gui::Label(const Rect& position, std::string_view text, const GuiStyle* style) {
    GuiSystem& s = System();
    if (!s.Check("Label")) return;
    s.implementation->Draw(s.Make(GuiControlKind::Label, position, text, s.StyleOr(style, "label")));
}

// A disabled button still reaches the implementation, so it can be drawn, but its press is
// dropped.
bool Gui::Button(const Rect& position, std::string_view text, const GuiStyle* style) {
    GuiSystem& s = System();
    if (!s.Check("Button")) return false;
    const GuiControl c = s.Make(GuiControlKind::Button, position, text, s.StyleOr(style, "button"));
    const bool pressed = s.implementation->Button(c);
    return pressed && c.enabled;
}

void Gui::Box(const Rect& position, std::string_view text, const GuiStyle* style) {
    GuiSystem& s = System();
    if (!s.Check("Box")) return;
    s.implementation->Draw(s.Make(GuiControlKind::Box, position, text, s.StyleOr(style, "box")));
}

std::string Gui::TextField(const Rect& position, const std::string& text, const GuiStyle* style) {
    GuiSystem& s = System();
    if (!s.Check("TextField")) return text;
    const GuiControl c = s.Make(GuiControlKind::TextField, position, text, s.StyleOr(style, "textfield"));
    std::string typed = s.implementation->TextField(c);
    // Edits to a disabled field are dropped, so the caller can assign the result back in each
    // case.
    return c.enabled ? typed : text;
}

void Gui::DrawTexture(const Rect& position, const Texture2D* texture) {
    GuiSystem& s = System();
    // A null texture returns before Make and so uses up no ordinal.
    if (!s.Check("DrawTexture") || texture == nullptr) return;
    GuiControl c = s.Make(GuiControlKind::Texture, position, {}, nullptr);
    c.texture.Reset(const_cast<Texture2D*>(texture));
    s.implementation->Draw(c);
}

Vector2 Gui::BeginScrollView(const Rect& position, const Vector2& scrollPosition, const Rect& viewRect) {
    GuiSystem& s = System();
    if (!s.Check("BeginScrollView")) return scrollPosition;
    return s.BeginScroll(position, scrollPosition, viewRect);
}

void Gui::EndScrollView() {
    GuiSystem& s = System();
    if (!s.Check("EndScrollView")) return;
    s.EndScroll();
}

bool Gui::Enabled() { return System().enabled; }
// The state setters work outside a pass too, but Begin then overwrites their value.
void Gui::SetEnabled(bool enabled) { System().enabled = enabled; }
Color Gui::GetColor() { return System().tint; }
void Gui::SetColor(const Color& tint) { System().tint = tint; }
Color Gui::BackgroundColor() { return System().background; }
void Gui::SetBackgroundColor(const Color& colour) { System().background = colour; }

std::shared_ptr<GuiSkin> Gui::Skin() { return System().skin; }
void Gui::SetSkin(std::shared_ptr<GuiSkin> skin) {
    GuiSystem& s = System();
    // Null selects the default skin. The change holds for the calls that follow in this pass.
    s.skin = skin ? std::move(skin) : s.defaultSkin;
}
std::shared_ptr<GuiSkin> Gui::DefaultSkin() { return System().defaultSkin; }

// Opens a frame and a group together, so contents start at local (0, 0). An area at (10, 20) in a
// frame with origin (100, 50) gets origin (110, 70). It takes no room in an enclosing group.
void GuiLayout::BeginArea(const Rect& screenRect) {
    GuiSystem& s = System();
    if (!s.Check("BeginArea")) return;
    // The push below may reallocate the vector, so f must not be used after it.
    const GuiSystem::Frame& f = s.frames.back();
    const Rect abs(screenRect.x + f.origin.x, screenRect.y + f.origin.y, screenRect.width, screenRect.height);
    s.frames.push_back(GuiSystem::Frame{{abs.x, abs.y}, Intersect(abs, f.clip), false});
    s.groups.emplace_back(GuiSystem::GroupKind::Area, Rect(0, 0, screenRect.width, screenRect.height));
}

void GuiLayout::EndArea() {
    GuiSystem& s = System();
    if (!s.Check("EndArea")) return;
    // Both stacks must have the area on top; a scroll view or group still open inside it blocks
    // the call.
    if (s.groups.empty() || s.groups.back().kind != GuiSystem::GroupKind::Area || s.frames.size() <= 1 ||
        s.frames.back().isScrollView) {
        Log::Error("[GuiLayout] EndArea: no layout area is open at this level");
        return;
    }
    s.groups.pop_back();
    s.frames.pop_back();
}

// Fills the rest of the group, with the content size the same ordinal had last pass. On first
// showing that size is zero, so the offset clamps to 0. When an earlier scroll view appears or
// goes, later ones use another's size for one pass.
Vector2 GuiLayout::BeginScrollView(const Vector2& scrollPosition) {
    GuiSystem& s = System();
    if (!s.CheckLayout("BeginScrollView")) return scrollPosition;
    const Rect position = s.Remaining();
    const int ordinal = s.layoutScrollCount++;
    const Vector2 content =
        ordinal < static_cast<int>(s.lastLayoutExtents.size()) ? s.lastLayoutExtents[ordinal] : Vector2();
    const Vector2 offset = s.BeginScroll(position, scrollPosition, Rect(0, 0, content.x, content.y));
    // The width is the viewport's, while the huge height lets content run down without Remaining
    // reaching zero.
    GuiSystem::Group g(GuiSystem::GroupKind::ScrollContent, Rect(0, 0, s.lastViewport.width, 1e9f));
    g.scrollOrdinal = ordinal;
    g.scrollPosition = position;
    s.groups.push_back(g);
    return offset;
}

void GuiLayout::EndScrollView() {
    GuiSystem& s = System();
    if (!s.Check("EndScrollView")) return;
    if (s.groups.empty() || s.groups.back().kind != GuiSystem::GroupKind::ScrollContent) {
        Log::Error("[GuiLayout] EndScrollView: no layout scroll view is open at this level");
        return;
    }
    const GuiSystem::Group g = s.groups.back();
    s.groups.pop_back();
    // Inner scroll views close first: ordinal 1 may be stored before ordinal 0, so the vector
    // grows to fit the index.
    if (static_cast<int>(s.layoutExtents.size()) <= g.scrollOrdinal) s.layoutExtents.resize(g.scrollOrdinal + 1);
    s.layoutExtents[g.scrollOrdinal] = g.extent;
    s.EndScroll();
    // The enclosing group is charged for the view's outer rectangle, not for its content.
    if (!s.groups.empty()) s.Place(g.scrollPosition.width, g.scrollPosition.height);
}

namespace {
void BeginGroup(GuiSystem::GroupKind kind, const char* call) {
    GuiSystem& s = System();
    if (!s.CheckLayout(call)) return;
    // The parent's cursor stays put until EndGroup, when the size is known.
    s.groups.emplace_back(kind, s.Remaining());
}
void EndGroup(GuiSystem::GroupKind kind, const char* call) {
    GuiSystem& s = System();
    if (!s.Check(call)) return;
    if (s.groups.empty() || s.groups.back().kind != kind) {
        Log::Error(std::string("[GuiLayout] ") + call + ": no such group is open at this level");
        return;
    }
    const GuiSystem::Group g = s.groups.back();
    s.groups.pop_back();
    // The parent advances by the size used, not the size offered: a column 80 wide moves a row's
    // cursor by 80.
    if (!s.groups.empty()) s.Place(g.extent.x, g.extent.y);
}
// The rectangle of a laid-out control of that text.
bool PlaceText(const char* call, std::string_view text, const GuiStyle* style, float width, float height, Rect& out) {
    // A negative width or height means measured from the text; zero is taken literally.
    GuiSystem& s = System();
    if (!s.CheckLayout(call)) return false;
    const Vector2 size = style->CalcSize(text);
    const float w = width >= 0.0f ? width : size.x;
    float h = height;
    // Wrapping affects the height only when the caller fixed the width. Width 100 with height -1
    // wraps at 100; with both negative, the measured size is used.
    if (h < 0.0f) h = (style->wordWrap && width >= 0.0f) ? style->CalcHeight(text, w) : size.y;
    out = s.Place(w, h);
    return true;
}
}  // namespace

void GuiLayout::BeginHorizontal() { BeginGroup(GuiSystem::GroupKind::Horizontal, "BeginHorizontal"); }
void GuiLayout::EndHorizontal() { EndGroup(GuiSystem::GroupKind::Horizontal, "EndHorizontal"); }
void GuiLayout::BeginVertical() { BeginGroup(GuiSystem::GroupKind::Vertical, "BeginVertical"); }
void GuiLayout::EndVertical() { EndGroup(GuiSystem::GroupKind::Vertical, "EndVertical"); }

// Adds room along the group's own axis only, so a gap in a row does not make it taller.
void GuiLayout::Space(float pixels) {
    GuiSystem& s = System();
    if (!s.CheckLayout("Space")) return;
    if (s.groups.back().kind == GuiSystem::GroupKind::Horizontal) {
        s.Place(pixels, 0.0f);
    } else {
        s.Place(0.0f, pixels);
    }
}

void GuiLayout::Label(std::string_view text, const GuiStyle* style, float width, float height) {
    GuiSystem& s = System();
    // Resolved once, so the text is measured and drawn with the same style.
    const GuiStyle* st = s.StyleOr(style, "label");
    Rect r;
    if (PlaceText("Label", text, st, width, height, r)) Gui::Label(r, text, st);
}

bool GuiLayout::Button(std::string_view text, const GuiStyle* style, float width, float height) {
    GuiSystem& s = System();
    const GuiStyle* st = s.StyleOr(style, "button");
    Rect r;
    // When no place is given, the && skips Gui::Button and the result is false.
    return PlaceText("Button", text, st, width, height, r) && Gui::Button(r, text, st);
}

void GuiLayout::Box(std::string_view text, const GuiStyle* style, float width, float height) {
    GuiSystem& s = System();
    const GuiStyle* st = s.StyleOr(style, "box");
    Rect r;
    if (PlaceText("Box", text, st, width, height, r)) Gui::Box(r, text, st);
}

}  // namespace Platform
