/*
 * Tests the immediate-mode GUI without a screen: text measuring, the pass that controls may be
 * drawn in, scrolling, presses, typing and automatic layout. A fixture attaches the GUI and adds a
 * component that runs whatever drawing function the test assigns. Each step runs one pass, and the
 * headless side records its controls for the test to look up. Scripted presses, text and scroll
 * offsets are queued between steps and take effect in the following pass, so a test draws once,
 * scripts, then steps again.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/device/Device.h"
#include "platform/graphics/Texture2D.h"
#include "platform/gui/Gui.h"
#include "platform/gui/HeadlessGui.h"
#include "support/LogCapture.h"
#include "support/TestRuntime.h"

using Platform::Gui;
using Platform::GuiControl;
using Platform::GuiControlKind;
using Platform::GuiLayout;
using Platform::GuiStyle;
using Platform::HeadlessGui;
using Platform::LogLevel;
using Platform::Rect;
using Platform::Vector2;
using Testing::RT;

namespace {

// Runs a test's function inside the GUI pass. The functions mostly capture test locals by
// reference, so frames are stepped only while those locals are alive.
class Drawer : public Platform::Component {
public:
    std::function<void()> draw;

protected:
    void OnGui() override {
        Component::OnGui();
        // Calling an empty std::function throws, and some tests step frames without setting one.
        if (draw) draw();
    }
};

struct GuiFixture : ::testing::Test {
    void SetUp() override {
        // A fixed size, since the full-screen clip of 1000 x 800 is compared exactly later.
        Platform::Screen::SetResolution(1000, 800);
        Gui::Attach();
        drawer = Platform::SceneObject::Create("gui")->AddComponent<Drawer>();
    }
    HeadlessGui& Headless() { return *HeadlessGui::Current(); }
    // Looks up the single control of that kind and text in the last pass. Fatal assertions need a
    // void function, so a miss is reported with EXPECT and a blank static control keeps the
    // returned reference valid. Tests read the result before they step again.
    const GuiControl& Only(GuiControlKind kind, const std::string& text) {
        auto found = Headless().LastPass().Find(kind, text);
        EXPECT_EQ(found.size(), 1u) << text;
        static GuiControl none;
        return found.empty() ? none : *found.front();
    }
    Drawer* drawer = nullptr;
};

}  // namespace

TEST(GuiStyleMetric, MeasuresUnwrappedAndWrapped) {
    // One text with its expected sizes. With rich text off the tags count as characters: 25 x 5 =
    // 125 wide at size 10. At size 20 "a\tb" is 60 wide, six characters of 10, so a tab counts as
    // four. Empty text is still one line high.
    struct Case {
        const char* text;
        int fontSize;
        bool rich;
        float width;  // for the wrapped height
        Vector2 size;
        float wrappedHeight;
    };
    // 0.5 x size per character, 1.2 x size per line.
    const Case cases[] = {
        {"abcd", 10, true, 100, {20, 12}, 12},
        {"ab\n\rcdef", 10, true, 100, {20, 24}, 24},      // "\r" takes no room
        {"<color=#FF0000>ab</color>", 10, true, 100, {10, 12}, 12},
        {"<color=#FF0000>ab</color>", 10, false, 1000, {125, 12}, 12},
        {"a\tb", 20, true, 1000, {60, 24}, 24},
        {"aaaa bbbb cccc", 10, true, 40, {70, 12}, 36},   // 8 characters a line: one word each
        {"aaaaaaaaaaaa", 10, true, 30, {60, 12}, 24},     // 6 a line: the word breaks
        {"", 10, true, 10, {0, 12}, 12},
    };
    for (const Case& c : cases) {
        GuiStyle s;
        s.fontSize = c.fontSize;
        s.richText = c.rich;
        // CalcSize takes no width and breaks only at line ends in the text, while CalcHeight also
        // wraps to the width given.
        EXPECT_EQ(s.CalcSize(c.text), c.size) << c.text;
        EXPECT_FLOAT_EQ(s.CalcHeight(c.text, c.width), c.wrappedHeight) << c.text;
    }
    GuiStyle fromFont;
    fromFont.font = Platform::Font::CreateDynamicFontFromOSFont("Droid Sans Mono", 30);
    // The style sets no size of its own here, so the font's 30 applies; with neither, the default
    // does.
    EXPECT_EQ(fromFont.EffectiveFontSize(), 30);
    EXPECT_EQ(GuiStyle().EffectiveFontSize(), GuiStyle::kDefaultFontSize);
}

TEST_F(GuiFixture, CallsOutsideThePassAreRefused) {
    struct LateDrawer : Platform::Component {
        // Both flags start at the opposite of what is expected, so a hook that never ran would
        // fail the test.
        bool inPassLate = true, inPassGui = false;
        void OnLateFrame() override { inPassLate = Gui::InPass(); }
        void OnGui() override { inPassGui = Gui::InPass(); }
    };
    auto* late = Platform::SceneObject::Create("late")->AddComponent<LateDrawer>();
    Testing::LogCapture cap;
    EXPECT_FALSE(Gui::Button(Rect(0, 0, 10, 10), "x"));
    EXPECT_TRUE(cap.Has(LogLevel::Error, "[Gui] Button: called outside the GUI pass"));
    RT().Step(0.1);
    EXPECT_FALSE(Gui::InPass());
    EXPECT_FALSE(late->inPassLate);  // late-frame hooks come before the pass opens
    EXPECT_TRUE(late->inPassGui);
}

TEST_F(GuiFixture, RecordsScrolledControlsWithClipAndState) {
    Vector2 offset(0, 50);
    drawer->draw = [&] {
        Gui::SetColor(Platform::Color(1, 1, 1, 0.5f));
        Gui::Box(Rect(10, 10, 100, 100), "frame");
        // The tint holds for every control drawn after it, so it is put back before the scroll
        // view.
        Gui::SetColor(Platform::Color::White());
        // The returned offset is stored and passed in again on the next pass, which is how a
        // scripted or clamped value reaches the caller.
        offset = Gui::BeginScrollView(Rect(10, 10, 100, 100), offset, Rect(0, 0, 80, 400));
        Gui::Label(Rect(0, 0, 80, 20), "top");
        Gui::Label(Rect(0, 100, 80, 20), "middle");
        Gui::SetEnabled(false);
        Gui::Button(Rect(0, 380, 80, 20), "bottom");
        Gui::SetEnabled(true);
        Gui::EndScrollView();
    };
    RT().Step(0.1);

    EXPECT_FLOAT_EQ(Only(GuiControlKind::Box, "frame").tint.a, 0.5f);
    const GuiControl& top = Only(GuiControlKind::Label, "top");
    EXPECT_EQ(top.rect, Rect(10, -40, 80, 20));  // scrolled up by 50, out of its clip
    EXPECT_EQ(top.clip, Rect(10, 10, 85, 100));   // less the 15-pixel vertical bar
    EXPECT_FALSE(top.IsVisible());
    // Drawn at 10 + 100 - 50 = 60, it ends at 80, inside the clip's 10 to 110.
    EXPECT_TRUE(Only(GuiControlKind::Label, "middle").IsVisible());
    EXPECT_FALSE(Only(GuiControlKind::Button, "bottom").enabled);

    // Offsets past the end are clamped; a scripted offset acts on the next pass.
    Headless().SetScrollOffset(0, Vector2(0, 1000));
    RT().Step(0.1);
    // 400 of content in a view of 100 leaves 300 to scroll. The last button then spans 10 + 380 -
    // 300 = 90 to 110, just inside the view.
    EXPECT_FLOAT_EQ(offset.y, 300.0f);
    EXPECT_TRUE(Only(GuiControlKind::Button, "bottom").IsVisible());
}

TEST_F(GuiFixture, PressActsOnTheNextPassOnce) {
    int plain = 0, underLabel = 0;
    bool enabled = true;
    drawer->draw = [&] {
        if (Gui::Button(Rect(0, 0, 100, 40), "plain")) ++plain;
        // This button has no text of its own, so it can only be pressed through the label that
        // covers it.
        if (Gui::Button(Rect(0, 50, 100, 40), "")) ++underLabel;
        Gui::Label(Rect(0, 50, 100, 40), "cell");
        // The same text lies over both buttons, which leaves a press on it without a single
        // target.
        Gui::Label(Rect(0, 0, 30, 30), "twice");
        Gui::Label(Rect(0, 50, 30, 30), "twice");
        Gui::SetEnabled(enabled);
        Gui::Button(Rect(200, 0, 100, 40), "off");
        Gui::SetEnabled(true);
    };
    RT().Step(0.1);

    ASSERT_TRUE(Headless().Press("plain"));
    ASSERT_TRUE(Headless().Press("cell"));  // the empty button under the label
    // Press() only queues: it reports that a target was found, and the button returns true when
    // the next pass draws it.
    EXPECT_EQ(plain + underLabel, 0);
    RT().Step(0.1);
    EXPECT_EQ(plain, 0);  // only the last press stands
    EXPECT_EQ(underLabel, 1);
    RT().Step(0.1);
    // The press was used up by the pass before, so the count does not rise again.
    EXPECT_EQ(underLabel, 1);

    Testing::LogCapture cap;
    enabled = false;
    // Press() goes by the recorded pass, so a new pass has to record the button as disabled first.
    RT().Step(0.1);
    EXPECT_FALSE(Headless().Press("off"));       // disabled
    EXPECT_FALSE(Headless().Press("missing"));   // none
    EXPECT_FALSE(Headless().Press("twice"));     // two buttons
    EXPECT_EQ(cap.Count(LogLevel::Error), 3u);
}

TEST_F(GuiFixture, TextFieldTakesTypedText) {
    std::string text = "old";
    drawer->draw = [&] { text = Gui::TextField(Rect(0, 0, 100, 20), text); };
    RT().Step(0.1);
    // The field is addressed by its ordinal among the text fields, and the typed text comes back
    // as the return value of the next pass.
    Headless().Type(0, "new");
    EXPECT_EQ(text, "old");
    RT().Step(0.1);
    EXPECT_EQ(text, "new");
    EXPECT_EQ(Only(GuiControlKind::TextField, "new").ordinal, 0);
}

TEST_F(GuiFixture, LayoutStacksRowsAndScrollsOverLastPassContent) {
    Vector2 offset;
    Platform::Texture2D pixel(1, 1);
    drawer->draw = [&] {
        Gui::DrawTexture(Rect(0, 0, 1000, 800), &pixel);
        // The 20-pixel head leaves 80 of the area's 100 to the scroll view, which starts at y =
        // 120.
        GuiLayout::BeginArea(Rect(100, 100, 200, 100));
        GuiLayout::Label("head", nullptr, 200, 20);
        offset = GuiLayout::BeginScrollView(offset);
        GuiLayout::BeginHorizontal();
        GuiLayout::Label("a", nullptr, 50, 30);
        GuiLayout::Label("b", nullptr, 60, 40);
        GuiLayout::EndHorizontal();
        GuiLayout::Label("tall", nullptr, 100, 300);
        GuiLayout::EndScrollView();
        GuiLayout::EndArea();
    };
    RT().Step(0.1);
    EXPECT_EQ(Only(GuiControlKind::Texture, "").rect, Rect(0, 0, 1000, 800));
    EXPECT_EQ(Only(GuiControlKind::Label, "head").rect, Rect(100, 100, 200, 20));
    EXPECT_EQ(Only(GuiControlKind::Label, "a").rect, Rect(100, 120, 50, 30));
    EXPECT_EQ(Only(GuiControlKind::Label, "b").rect, Rect(150, 120, 60, 40));
    // A row is as high as its tallest item, so the next line starts at 120 + 40 = 160.
    EXPECT_EQ(Only(GuiControlKind::Label, "tall").rect, Rect(100, 160, 100, 300));

    // The first pass knew no content; the second scrolls over the 340 pixels measured.
    Headless().SetScrollOffset(0, Vector2(0, 500));
    RT().Step(0.1);
    EXPECT_FLOAT_EQ(offset.y, 340.0f - 80.0f);
    const auto scroll = Headless().LastPass().Find(GuiControlKind::ScrollView);
    ASSERT_EQ(scroll.size(), 1u);
    EXPECT_EQ(scroll.front()->rect, Rect(100, 120, 200, 80));
    // The width is that of the widest line, 50 + 60 = 110 against 100; the height is 40 + 300.
    EXPECT_EQ(scroll.front()->contentSize, Vector2(110, 340));
}

TEST_F(GuiFixture, UnbalancedPassIsReportedAndClosed) {
    Testing::LogCapture cap;
    // The view is left open on purpose, with a clip of only 10 x 10.
    drawer->draw = [] { Gui::BeginScrollView(Rect(0, 0, 10, 10), Vector2(), Rect(0, 0, 10, 10)); };
    RT().Step(0.1);
    EXPECT_TRUE(cap.Has(LogLevel::Error, "still open"));
    drawer->draw = [] { Gui::Label(Rect(0, 0, 10, 10), "fresh"); };
    RT().Step(0.1);
    // The full-screen clip shows that the open view's small clip did not carry over into the next
    // pass.
    EXPECT_EQ(Only(GuiControlKind::Label, "fresh").clip, Rect(0, 0, 1000, 800));
}
