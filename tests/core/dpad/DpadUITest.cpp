/*
 * Checks directional focus: which element a press moves to, which elements may be targeted, and in
 * what order screens and elements hear of changes. Fake screens own fake elements and write their
 * callbacks to a shared log, so the order across objects can be compared as one list. A screen
 * enters in two calls: OnShowScreen counts it and takes its blocking depths, and
 * OnShowScreenComplete makes its elements active and gives focus. Leaving is split in the same
 * way, with the elements and the focus going first and the screen itself last.
 */
#include "core/dpad/DpadUI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "platform/device/Device.h"
#include "support/LogCapture.h"

using Platform::Rect;
using Platform::Vector2;
using VeltoEngine::DpadUI;

namespace {

using Log = std::vector<std::string>;

// Elements point at their screen and screens own their elements, so one of the two has to be
// declared ahead.
struct FakeScreen;

// An element whose answers are plain fields, so a test can change its depth or visibility at will.
// It owns neither the screen nor the log, and both must outlive its use.
struct FakeElement : DpadUI::IElement {
    FakeElement(std::string name, FakeScreen* screen, Rect rect, Log* log) : name(std::move(name)), screen(screen), rect(rect), log(log) {}
    std::string name;
    FakeScreen* screen;
    Rect rect;
    Log* log;
    int depth = 0;
    bool visible = true;
    // Counts the calls to RefreshRect, which lets a test tell how often a layout change reached
    // this element.
    int refreshes = 0;
    DpadUI::IScreen* _pScreen() const override;
    Rect _pRect() const override { return rect; }
    int _pDepth() const override { return depth; }
    bool _pIsVisible() const override { return visible; }
    void RefreshRect() override { ++refreshes; }
    void OnGainedFocus() override { log->push_back(name + ":gained"); }
    void OnLostFocus() override { log->push_back(name + ":lost"); }
};

struct FakeScreen : DpadUI::IScreen {
    FakeScreen(std::string name, Log* log) : name(std::move(name)), log(log) {}
    std::string name;
    Log* log;
    // Held by pointer so that the addresses returned by Add stay valid when the vector grows.
    std::vector<std::unique_ptr<FakeElement>> elements;
    FakeElement* initial = nullptr;
    int depth = 0;
    bool blocking = false, scrollH = false, scrollV = false;
    // Empty means that the screen reports no blocking element depth, and the query then leaves the
    // caller's value untouched.
    std::optional<int> blockingElementDepth;

    FakeElement* Add(const std::string& elementName, Rect rect) {
        elements.push_back(std::make_unique<FakeElement>(elementName, this, rect, log));
        return elements.back().get();
    }
    int _pElementCount() const override { return static_cast<int>(elements.size()); }
    DpadUI::IElement* GetElement(int i) override { return elements[static_cast<std::size_t>(i)].get(); }
    DpadUI::IElement* _pInitialFocusElement() override { return initial; }
    int _pDepth() const override { return depth; }
    bool _pIsBlocking() const override { return blocking; }
    bool _pIsScrollingHorizontal() const override { return scrollH; }
    bool _pIsScrollingVertical() const override { return scrollV; }
    bool GetBlockingElementDepth(int& d) override {
        if (blockingElementDepth) d = *blockingElementDepth;
        return blockingElementDepth.has_value();
    }
    // The cast holds because the screens here contain nothing but FakeElements.
    void OnElementGainedFocus(DpadUI::IElement* e) override { log->push_back(name + ":gained " + static_cast<FakeElement*>(e)->name); }
    void OnElementLostFocus(DpadUI::IElement* e) override { log->push_back(name + ":lost " + static_cast<FakeElement*>(e)->name); }
};

// Defined down here because turning a FakeScreen pointer into an IScreen pointer needs the
// complete type, which is not known inside FakeElement.
DpadUI::IScreen* FakeElement::_pScreen() const { return screen; }

// A 10x10 square centred on (x, y).
Rect At(float x, float y) { return {x - 5.0f, y - 5.0f, 10.0f, 10.0f}; }

// Both halves are needed before navigation works: after the first alone there are no active
// elements and no focus.
void Show(DpadUI& ui, FakeScreen& s) {
    ui.OnShowScreen(&s);
    ui.OnShowScreenComplete(&s);
}

class DpadUITest : public ::testing::Test {
protected:
    // Elements are tested against the screen's edges, so the size is fixed for the coordinates
    // used below.
    void SetUp() override { Platform::Screen::SetResolution(1000, 1000); }
    Log log;
    DpadUI ui{"pad"};
};

}  // namespace

// Candidates are judged by the gap between edges, not between centres. Those close to the pressed
// axis win over the others even when farther away; within a group the smallest distance wins.
TEST_F(DpadUITest, ChangeFocusPicksTheBestLinkedElement) {
    const float rad30 = 30.0f * std::numbers::pi_v<float> / 180.0f;
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, Vector2>> others;  // centre of each 10x10 square
        const char* expected;  // "" keeps the focus where it is
    };
    // The focus sits at (500, 500); right is pressed. Gaps are edge to edge.
    const Vector2 near30 = Vector2(500, 500) + Vector2(std::cos(rad30), std::sin(rad30)) * 10.0f;
    // Adding (10, 10) turns a centre offset into a gap, as each square reaches 5 from its centre:
    // near30 + (10, 10) is about (518.66, 515), a gap of (8.66, 5), which is 10 long at 30
    // degrees. The straight one has a gap of 50 and still wins. The steep one has a gap of (6.84,
    // 18.79), which is 20 long at 70 degrees.
    const std::vector<Case> cases = {
        {"straight within 10 degrees beats a nearer one at 30", {{"near30", near30 + Vector2(10, 10)}, {"straight", {560, 500}}}, "straight"},
        {"far from the axis still counts when nothing is close", {{"near30", near30 + Vector2(10, 10)}}, "near30"},
        {"70 degrees off is never chosen", {{"steep", {516.84f, 528.79f}}}, ""},
        {"the nearer of two close ones", {{"far", {600, 500}}, {"near", {530, 502}}}, "near"},
        {"an equal distance keeps the earlier", {{"first", {530, 501}}, {"second", {530, 499}}}, "first"},
        {"behind is never chosen", {{"left", {440, 500}}}, ""},
    };
    for (const Case& c : cases) {
        Log l;
        DpadUI pad("t");
        FakeScreen s("s", &l);
        // Added first, with no initial element set, so it takes the focus when the screen is
        // shown. The check before the press relies on that.
        s.Add("from", At(500, 500));
        for (const auto& [name, centre] : c.others) s.Add(name, At(centre.x, centre.y));
        Show(pad, s);
        ASSERT_EQ(static_cast<FakeElement*>(pad._pFocusElement())->name, "from") << c.what;
        // The vector is 3 long rather than 1; the cases depend on its direction alone.
        pad.ChangeFocus({3, 0});
        const std::string expected = *c.expected ? c.expected : "from";
        EXPECT_EQ(static_cast<FakeElement*>(pad._pFocusElement())->name, expected) << c.what;
    }
}

// The element behind lies to the left of the one in front, so a press to the left would reach it
// if the blocking screen did not hide it.
TEST_F(DpadUITest, BlockingScreenInFrontHidesTheScreensBehind) {
    FakeScreen back("back", &log), front("front", &log);
    back.depth = 1;
    front.depth = 2;
    front.blocking = true;
    FakeElement* b = back.Add("b", At(100, 500));
    FakeElement* f = front.Add("f", At(500, 500));
    Show(ui, back);
    EXPECT_EQ(ui._pFocusElement(), b);
    // Showing the blocking screen makes the old focus untargetable, so the focus moves although
    // nothing was pressed.
    Show(ui, front);
    EXPECT_EQ(ui._pFocusElement(), f) << "the focus behind the blocking screen is no longer valid";
    EXPECT_EQ(ui._pBlockingScreenDepth(), 2);
    ui.ChangeFocus({-1, 0});
    EXPECT_EQ(ui._pFocusElement(), f) << "elements behind are hidden from navigation";
    ui.OnExitScreen(&front);
    ui.OnExitScreenComplete(&front);
    // With the front screen gone, the element behind can be targeted again and is the only one
    // left to take the focus.
    EXPECT_EQ(ui._pFocusElement(), b);
    EXPECT_FALSE(ui._pBlockingScreenDepth().has_value());
}

// The losing side hears first, the element before its screen, then the gaining side in the same
// order, and the listeners last.
TEST_F(DpadUITest, FocusChangeRaisesInOrderAndTheSameFocusRaisesNothing) {
    FakeScreen s("s", &log);
    FakeElement* a = s.Add("a", At(100, 100));
    FakeElement* b = s.Add("b", At(300, 100));
    Show(ui, s);
    std::vector<std::string> events;
    // The handler reads both elements without a null check, which holds here because the focus
    // goes from one real element to another. It writes to the same log so that its place after the
    // callbacks shows.
    ui._pOnFocusElementChanged() += [&](DpadUI::IElement* o, DpadUI::IElement* n) {
        events.push_back(static_cast<FakeElement*>(o)->name + ">" + static_cast<FakeElement*>(n)->name);
        log.push_back("event");
    };
    // Showing the screen has already logged the focus going to the first element.
    log.clear();
    ui._pFocusElement(a);
    EXPECT_TRUE(log.empty());
    ui._pFocusElement(b);
    EXPECT_EQ(log, (Log{"a:lost", "s:lost a", "b:gained", "s:gained b", "event"}));
    EXPECT_EQ(events, (std::vector<std::string>{"a>b"}));
}

// No screen has been shown, so there is no starting point to navigate from.
TEST_F(DpadUITest, ChangeFocusWithoutFocusWarns) {
    Testing::LogCapture cap;
    ui.ChangeFocus({1, 0});
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Warning, "[DpadUI:pad] Cannot change focus because no current focus"));
    EXPECT_EQ(ui._pLogTag(), "[DpadUI:pad] ");
}

// Rectangles that are apart are measured along the gap on each axis. In the diagonal case the gaps
// are 13 - 10 = 3 and 14 - 10 = 4, so the distance is 5 and the direction (0.6, 0.8). Overlapping
// ones have no gap, so the distance is 0 and the direction runs between the centres, here from (5,
// 5) to (10, 5).
TEST(DpadUILinkVector, GapOrCentreDirection) {
    struct Case {
        const char* what;
        Rect from, to;
        Vector2 dir;
        float dist;
    };
    const std::vector<Case> cases = {
        {"right", {0, 0, 10, 10}, {30, 0, 10, 10}, {1, 0}, 20},
        {"left", {30, 0, 10, 10}, {0, 0, 10, 10}, {-1, 0}, 20},
        {"above", {0, 0, 10, 10}, {0, 40, 10, 10}, {0, 1}, 30},
        {"diagonal gap", {0, 0, 10, 10}, {13, 14, 10, 10}, {0.6f, 0.8f}, 5},
        {"overlapping goes centre to centre", {0, 0, 10, 10}, {5, 0, 10, 10}, {1, 0}, 0},
        {"equal centres give zero", {0, 0, 10, 10}, {2, 2, 6, 6}, {0, 0}, 0},
    };
    for (const Case& c : cases) {
        Vector2 dir;
        // Starts at -1 so that an expected distance of 0 has to be written by the call.
        float dist = -1;
        DpadUI::GetLinkVector(c.from, c.to, dir, dist);
        EXPECT_EQ(dir, c.dir) << c.what;
        EXPECT_FLOAT_EQ(dist, c.dist) << c.what;
    }
}

// An element must be visible, at or in front of the blocking element depth, and at least partly on
// the 1000 by 1000 screen. Scrolling waives the last rule, but only on its own axis, since a
// scroll can bring the element into view. The partly visible case spans 995 to 1005 and so still
// touches the screen.
TEST_F(DpadUITest, TargetableElements) {
    struct Case {
        const char* what;
        Rect rect;
        bool scrollH, scrollV;
        int elementDepth;
        bool visible;
        bool targetable;
    };
    // The screen reports blocking elements from depth 5.
    const std::vector<Case> cases = {
        {"on screen", At(500, 500), false, false, 5, true, true},
        {"invisible", At(500, 500), false, false, 5, false, false},
        {"below the blocking element depth", At(500, 500), false, false, 4, true, false},
        {"wholly left", {-20, 500, 10, 10}, false, false, 5, true, false},
        {"wholly left, scrolling horizontally", {-20, 500, 10, 10}, true, false, 5, true, true},
        {"wholly above", {500, 1001, 10, 10}, false, false, 5, true, false},
        {"wholly above, scrolling vertically", {500, 1001, 10, 10}, false, true, 5, true, true},
        {"wholly above, scrolling horizontally only", {500, 1001, 10, 10}, true, false, 5, true, false},
        {"partly off screen", {995, 500, 10, 10}, false, false, 5, true, true},
    };
    for (const Case& c : cases) {
        DpadUI pad("t");
        FakeScreen s("s", &log);
        s.blockingElementDepth = 5;
        s.scrollH = c.scrollH;
        s.scrollV = c.scrollV;
        FakeElement* e = s.Add("e", c.rect);
        e->depth = c.elementDepth;
        e->visible = c.visible;
        // The first half of showing is enough here: the blocking depth is taken at that point, and
        // the element need not be active to be judged.
        pad.OnShowScreen(&s);
        std::optional<Rect> rect;
        EXPECT_EQ(pad.IsElementTargetable(e, rect), c.targetable) << c.what;
    }
    EXPECT_FALSE(ui.IsElementTargetable(nullptr));
}

// Reporting a blocking element depth makes a screen count as blocking even when its own flag is
// false, as with the first two screens here.
TEST_F(DpadUITest, BlockingDepthsFromScreensInOrder) {
    FakeScreen a("a", &log), b("b", &log), c("c", &log);
    a.depth = 1;
    a.blockingElementDepth = 3;
    b.depth = 2;
    b.blockingElementDepth = 1;
    c.depth = 0;
    c.blocking = true;
    ui.OnShowScreen(&a);
    EXPECT_EQ(ui._pBlockingScreenDepth(), 1);
    EXPECT_EQ(ui._pBlockingElementDepth(), 3);
    ui.OnShowScreen(&b);
    EXPECT_EQ(ui._pBlockingScreenDepth(), 2) << "a screen in front takes over";
    // The element depth comes from the foremost blocking screen and is not the highest value seen:
    // it falls from 3 to 1 when the second screen takes over.
    EXPECT_EQ(ui._pBlockingElementDepth(), 1);
    ui.OnShowScreen(&c);
    EXPECT_EQ(ui._pBlockingScreenDepth(), 2) << "a blocking screen behind changes nothing";

    Testing::LogCapture cap;
    // A null screen is logged as an error and leaves the depths as they were.
    ui.OnShowScreen(nullptr);
    EXPECT_TRUE(cap.HasExact(Platform::LogLevel::Error, "[DpadUI:pad] Expected screen to have IScreen"));
    EXPECT_EQ(ui._pBlockingScreenDepth(), 2);
}

// Follows one screen through its whole life. The refresh counts add up from one call to the next,
// so the calls cannot be reordered without changing the numbers.
TEST_F(DpadUITest, ScreenHooksInTheirOrder) {
    FakeScreen s("s", &log);
    FakeElement* a = s.Add("a", At(100, 100));
    FakeElement* b = s.Add("b", At(300, 100));
    s.initial = b;
    ui.OnShowScreen(&s);
    EXPECT_EQ(ui._pActiveScreenCount(), 1);
    EXPECT_TRUE(ui._pActiveElements().empty());
    EXPECT_EQ(ui._pFocusElement(), nullptr);
    ui.OnShowScreenComplete(&s);
    EXPECT_EQ(ui._pActiveElements(), (std::vector<DpadUI::IElement*>{a, b}));
    EXPECT_EQ(a->refreshes, 1);
    EXPECT_EQ(ui._pFocusElement(), b) << "the screen's initial focus is preferred";

    // New content: only the given elements are added; every element's rectangle is refreshed.
    FakeElement* c = s.Add("c", At(500, 100));
    // The new element is refreshed twice by this one call, once as it is added and once with all
    // the others, while the elements already there are refreshed once.
    const std::vector<DpadUI::IElement*> added{c};
    ui.OnScreenLayoutChanged(&s, true, &added);
    EXPECT_EQ(ui._pActiveElements(), (std::vector<DpadUI::IElement*>{a, b, c}));
    EXPECT_EQ(a->refreshes, 2);
    EXPECT_EQ(c->refreshes, 2);
    // Without a list the screen's elements are taken anew.
    b->visible = false;
    // The hidden element stays in the active list; visibility only decides whether it can hold the
    // focus.
    ui.OnScreenLayoutChanged(&s, true, nullptr);
    EXPECT_EQ(ui._pActiveElements(), (std::vector<DpadUI::IElement*>{a, b, c}));
    EXPECT_EQ(ui._pFocusElement(), a) << "an invisible focus moves to the first targetable";
    ui.OnScreenLayoutChanged(&s, false, nullptr);
    // Three refreshes more than before, spread over the last two calls, of which only the first
    // takes the elements anew.
    EXPECT_EQ(a->refreshes, 5);

    // Elements and focus go at once, so nothing can be navigated to while the screen is leaving,
    // but the screen is counted until its exit completes.
    ui.OnExitScreen(&s);
    EXPECT_TRUE(ui._pActiveElements().empty());
    EXPECT_EQ(ui._pFocusElement(), nullptr);
    EXPECT_EQ(ui._pActiveScreenCount(), 1);
    ui.OnExitScreenComplete(&s);
    EXPECT_EQ(ui._pActiveScreenCount(), 0);
}
