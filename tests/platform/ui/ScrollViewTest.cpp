/*
 * Drives a scroll view by touch and by normalized position, and checks which graphic a point hits
 * under a rectangular mask. Touches are fed to the input, a frame is stepped so that they are
 * handled, and the content's anchored position is read back. The fixture sets up the event system
 * and canvas before each test; a scrolling test must then build the view, which fills in the
 * shared viewport and content pointers. The mask test feeds no touches and asks the raycast
 * directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/UiEventDispatcher.h"
#include "support/PointerCanvas.h"
#include "support/TestRuntime.h"

using namespace Platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct ScrollViewF : ::testing::Test {
    void SetUp() override {
        Testing::MakePointerEventSystem();
        canvas = Testing::MakeScreenCanvas();
        Testing::RT().Step(kFrame);
    }
    // A rectangle at pixel position `at` with its lower left corner there.
    RectTransform* Rect(const std::string& name, SceneObject* parent, Vector2 at, Vector2 size, bool image = true) {
        RectTransform* r = Testing::PlaceRect(parent, name, at, size);
        if (image) r->GetSceneObject()->AddComponent<Image>();
        return r;
    }
    // A 200 x 300 viewport at (0, 0) with a content pinned to its top edge.
    ScrollView* View(Vector2 contentSize, bool horizontal, bool vertical) {
        // Fills in the fixture's `viewport` and `content`, which are null until this has run.
        viewport = Rect("Viewport", canvas, {0, 0}, {200, 300}, false);
        viewport->GetSceneObject()->AddComponent<RectMask>();
        content = Rect("Content", viewport->GetSceneObject(), {0, 0}, contentSize);
        // Anchors and pivot all sit at the upper left, so an anchored position of (0, 0) lines up
        // the two upper left corners. Scrolling down then moves the content up, to a positive y.
        content->SetAnchorMin({0, 1});
        content->SetAnchorMax({0, 1});
        content->SetPivot({0, 1});
        content->SetAnchoredPosition({0, 0});
        auto* view = viewport->GetSceneObject()->AddComponent<ScrollView>();
        view->SetViewport(viewport);
        view->SetContent(content);
        view->SetHorizontal(horizontal);
        view->SetVertical(vertical);
        return view;
    }
    static void Frame() { Testing::RT().Step(kFrame); }

    SceneObject* canvas = nullptr;
    RectTransform* viewport = nullptr;
    RectTransform* content = nullptr;
};

TEST_F(ScrollViewF, NormalizedPositionsReadAndPlaceTheContent) {
    ScrollView* view = View({800, 1000}, true, true);
    // Pinned to the top left corner: the left edge and the top edge are on the viewport's.
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 1.0f);
    // The axes run opposite ways from this corner: 0 is the left end across, while 1 is the top
    // end upright.
    EXPECT_FLOAT_EQ(view->HorizontalNormalizedPosition(), 0.0f);
    const struct {
        float set;
        float y;
        float read;
    } vertical[] = {{0, 700, 0}, {0.25f, 525, 0.25f}, {1, 0, 1}, {-3, 700, 0}, {4, 0, 1}};
    // Content 1000 high in a view of 300 can travel 700, so y = 700 * (1 - value): 0.25 gives 525.
    // Values outside 0 to 1 are clamped, so -3 acts as 0 and 4 as 1.
    for (const auto& c : vertical) {
        view->SetVerticalNormalizedPosition(c.set);
        EXPECT_FLOAT_EQ(content->AnchoredPosition().y, c.y) << c.set;
        EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), c.read) << c.set;
    }
    view->SetHorizontalNormalizedPosition(1);
    // There are 800 - 200 = 600 to travel, and showing the right end means moving the content
    // left, hence the minus sign.
    EXPECT_FLOAT_EQ(content->AnchoredPosition().x, -600.0f);
    EXPECT_FLOAT_EQ(view->HorizontalNormalizedPosition(), 1.0f);

    // A content that fits reads 0 and is not moved.
    content->SetSizeDelta({100, 100});
    content->SetAnchoredPosition({0, 0});
    EXPECT_FLOAT_EQ(view->VerticalNormalizedPosition(), 0.0f);
}

TEST_F(ScrollViewF, DraggingMovesTheContentAlongItsAxesAndStopsAtItsEnds) {
    ScrollView* view = View({800, 1000}, false, true);
    InputFeed::TouchDown(1, {100, 150});
    // Input is handled during a step, so each touch change gets its own frame before the result is
    // read.
    Frame();
    InputFeed::TouchMove(1, {100, 170});  // the drag begins here
    Frame();
    EXPECT_TRUE(view->IsDragging());
    const struct {
        Vector2 finger;
        Vector2 content;
    } moves[] = {
        {{100, 270}, {0, 100}},   // up by 100
        {{40, 270}, {0, 100}},    // sideways: no horizontal scrolling
        {{100, 5000}, {0, 700}},  // the bottom edge stops on the viewport's
        {{100, -5000}, {0, 0}},   // and the top edge
        {{100, 220}, {0, 50}},
    };
    // Movement counts from where the drag began, y 170, not from the touch down at 150: 270 - 170
    // = 100. Overshoot is not stored: after running far past both ends, 220 still gives 220 - 170
    // = 50.
    for (const auto& m : moves) {
        InputFeed::TouchMove(1, m.finger);
        Frame();
        EXPECT_EQ(content->AnchoredPosition(), m.content) << m.finger.x << "," << m.finger.y;
    }
    InputFeed::TouchUp(1);
    Frame();
    EXPECT_FALSE(view->IsDragging());

    // Both axes; a content that fits along one does not move along it.
    content->SetSizeDelta({150, 1000});
    content->SetAnchoredPosition({0, 0});
    view->SetHorizontal(true);
    InputFeed::TouchDown(1, {100, 150});
    Frame();
    InputFeed::TouchMove(1, {100, 170});
    Frame();
    InputFeed::TouchMove(1, {60, 200});
    Frame();
    // A width of 150 fits in the 200 viewport, so the 40 sideways are ignored; upwards it is 200 -
    // 170 = 30.
    EXPECT_EQ(content->AnchoredPosition(), Vector2(0, 30));
    InputFeed::TouchUp(1);
    Frame();
}

TEST_F(ScrollViewF, MaskedGraphicsAreHitOnlyInsideTheMask) {
    RectTransform* beneath = Rect("Beneath", canvas, {0, 0}, {300, 300});
    // The mask covers 0 to 100 and the masked image 50 to 150, so they overlap from 50 to 100
    // only. The mask gets no image, so it adds no hit of its own.
    RectTransform* maskRect = Rect("Mask", canvas, {0, 0}, {100, 100}, false);
    auto* mask = maskRect->GetSceneObject()->AddComponent<RectMask>();
    RectTransform* masked = Rect("Masked", maskRect->GetSceneObject(), {50, 50}, {100, 100});
    auto hit = [](Vector2 at) -> std::string {
        std::vector<Graphic*> order;
        DrawOrder::Collect(order);
        Graphic* g = StandardInputModule::RaycastTop(at, order);
        return g ? g->GetSceneObject()->Name() : "none";
    };
    EXPECT_EQ(hit({70, 70}), "Masked");
    EXPECT_EQ(hit({120, 120}), "Beneath");  // the masked graphic lies there, outside the mask
    EXPECT_EQ(hit({400, 400}), "none");
    // A disabled mask clips nothing, so the same point now reaches the masked image, which lies
    // above the one beneath.
    mask->SetEnabled(false);
    EXPECT_EQ(hit({120, 120}), "Masked");
    mask->SetEnabled(true);
    mask->SetSoftness({-4, 6});
    // Each component is held at 0 or above on its own: -4 becomes 0 and 6 stays.
    EXPECT_EQ(mask->Softness(), Vector2Int(0, 6));
    (void)beneath;
    (void)masked;
}

}  // namespace
