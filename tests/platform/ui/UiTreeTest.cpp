/*
 * Follows a UI tree from canvas to graphic: the size a canvas takes, the order graphics are drawn
 * in, the edges of a rectangle, and the text, runs and links left once tags are parsed. Screen
 * canvases depend on the global resolution or on a camera, so after changing either, the layout
 * tests step a frame before they measure. The remaining tests need no step, because they read
 * state straight after setting it.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/device/Device.h"
#include "platform/graphics/Camera.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/RichText.h"
#include "support/TestRuntime.h"

using Platform::Canvas;
using Platform::Graphic;
using Platform::RectTransform;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;

namespace {

// Values here reach 2400, where neighbouring floats lie about 0.0002 apart, so 0.01 leaves room
// for several rounded operations.
void ExpectNear(const Vector3& a, const Vector3& b, float eps = 1e-2f) {
    EXPECT_NEAR(a.x, b.x, eps) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, eps) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, eps) << a << " vs " << b;
}

// The parent must not be null, as its transform is read at once; MakeCanvas creates root objects
// without coming through here.
SceneObject* Child(SceneObject* parent, const std::string& name) {
    SceneObject* o = SceneObject::Create(name);
    o->GetTransform()->SetParent(parent->GetTransform(), false);
    return o;
}

Canvas* MakeCanvas(const std::string& name, SceneObject* parent = nullptr) {
    SceneObject* o = parent ? Child(parent, name) : SceneObject::Create(name);
    o->AddComponent<RectTransform>();
    return o->AddComponent<Canvas>();
}

}  // namespace

TEST(CanvasLayout, OverlayCanvasIsTheScreenInPixels) {
    Platform::Screen::SetResolution(1080, 2400);
    Canvas* canvas = MakeCanvas("Root");
    auto* rt = canvas->GetComponent<RectTransform>();
    EXPECT_EQ(rt->Size(), Vector2(1080, 2400));
    auto c = rt->GetWorldCorners();
    ExpectNear(c[0], {0, 0, 0});
    ExpectNear(c[2], {1080, 2400, 0});

    // A child anchored to the top right corner stays there when the screen changes.
    SceneObject* badge = Child(canvas->GetSceneObject(), "Badge");
    auto* brt = badge->AddComponent<RectTransform>();
    brt->SetAnchorMin({1, 1});
    brt->SetAnchorMax({1, 1});
    brt->SetSizeDelta({100, 50});
    // The pivot is in the middle, so going back half the size, 50 and 25, puts the badge flush
    // with the corner.
    brt->SetAnchoredPosition({-50, -25});
    Platform::Screen::SetResolution(720, 1280);
    // Stepped so that the canvas takes up the new resolution before its size is read.
    Testing::RT().Step(1.0 / 60.0);
    EXPECT_EQ(rt->Size(), Vector2(720, 1280));
    c = brt->GetWorldCorners();
    // The centre is at (720 - 50, 1280 - 25) = (670, 1255), so the badge starts at x 620 and y
    // 1230.
    ExpectNear(c[0], {620, 1230, 0});
    ExpectNear(c[2], {720, 1280, 0});
    EXPECT_EQ(brt->AnchoredPosition(), Vector2(-50, -25));
}

TEST(CanvasLayout, CameraCanvasFillsTheViewAtItsPlaneDistance) {
    Platform::Screen::SetResolution(1000, 2000);
    SceneObject* camObject = SceneObject::Create("Camera");
    // Away from the origin, so a canvas placed without regard to the camera's position would miss
    // the corners of the view.
    camObject->GetTransform()->SetPosition({5, 0, -10});
    auto* camera = camObject->AddComponent<Platform::Camera>();
    // A perspective view widens with distance and an orthographic one does not, so the canvas
    // needs a different world size in each, yet must fill the same 1000 x 2000 pixels.
    for (bool ortho : {false, true}) {
        camera->SetOrthographic(ortho);
        Canvas* canvas = MakeCanvas(ortho ? "Ortho" : "Perspective");
        canvas->SetRenderMode(Canvas::RenderMode::ScreenSpaceCamera);
        canvas->SetWorldCamera(camera);
        canvas->SetPlaneDistance(50);
        Testing::RT().Step(1.0 / 60.0);
        const auto c = canvas->GetComponent<RectTransform>()->GetWorldCorners();
        // The corners are projected back to the screen: lower left on pixel (0, 0), upper right on
        // (1000, 2000), with z as the distance in front of the camera.
        ExpectNear(camera->WorldToScreenPoint(c[0]), {0, 0, 50});
        ExpectNear(camera->WorldToScreenPoint(c[2]), {1000, 2000, 50});
    }

    // A world canvas keeps its own placement and size.
    Canvas* world = MakeCanvas("World");
    world->SetRenderMode(Canvas::RenderMode::WorldSpace);
    auto* wrt = world->GetComponent<RectTransform>();
    wrt->SetSizeDelta({3, 2});
    world->GetTransform()->SetPosition({1, 2, 3});
    // The same step that fits a screen canvas to its view must leave a world canvas alone.
    Testing::RT().Step(1.0 / 60.0);
    EXPECT_EQ(wrt->Size(), Vector2(3, 2));
    EXPECT_EQ(world->GetTransform()->Position(), Vector3(1, 2, 3));
}

TEST(CanvasLayout, NestedCanvasesSortInTheirParentsOrderUnlessTheyOverride) {
    Canvas* root = MakeCanvas("Root");
    root->SetSortingOrder(3);
    Canvas* nested = MakeCanvas("Nested", root->GetSceneObject());
    nested->SetSortingOrder(9);
    EXPECT_TRUE(root->IsRootCanvas());
    EXPECT_FALSE(nested->IsRootCanvas());
    EXPECT_EQ(nested->RootCanvas(), root);
    // The nested canvas holds its own 9, but that has no effect until it overrides; until then it
    // takes the root's 3.
    EXPECT_EQ(nested->RenderOrder(), 3);
    nested->SetOverrideSorting(true);
    EXPECT_EQ(nested->RenderOrder(), 9);
    // The plane distance is not set in this test, so this is the default.
    EXPECT_FLOAT_EQ(root->PlaneDistance(), 100.0f);
}

TEST(DrawOrder, CanvasOrderThenHierarchy) {
    Canvas* high = MakeCanvas("High");
    high->SetSortingOrder(5);
    Canvas* low = MakeCanvas("Low");
    low->SetSortingOrder(1);
    auto* h1 = Child(high->GetSceneObject(), "h1")->AddComponent<Platform::Image>();
    auto* l1 = Child(low->GetSceneObject(), "l1")->AddComponent<Platform::Image>();
    Canvas* over = MakeCanvas("Over", low->GetSceneObject());
    over->SetSortingOrder(9);
    over->SetOverrideSorting(true);
    auto* o1 = Child(over->GetSceneObject(), "o1")->AddComponent<Platform::Text>();
    Canvas* inline_ = MakeCanvas("Inline", low->GetSceneObject());
    // Must not count, as this canvas does not override: its image is drawn in place, between `l1`
    // and `l2`.
    inline_->SetSortingOrder(100);
    auto* i1 = Child(inline_->GetSceneObject(), "i1")->AddComponent<Platform::Image>();
    auto* l2 = Child(low->GetSceneObject(), "l2")->AddComponent<Platform::RichText>();
    auto* hidden = Child(low->GetSceneObject(), "hidden")->AddComponent<Platform::Image>();
    hidden->GetSceneObject()->SetActive(false);
    auto* offCanvas = SceneObject::Create("Loose")->AddComponent<Platform::Image>();
    (void)offCanvas;

    std::vector<Graphic*> order;
    Platform::DrawOrder::Collect(order);
    // `low` (1) comes first, in hierarchy order, then `high` (5), then `over` (9), which its
    // override lifts out of `low`. The inactive image and the one without a canvas are left out.
    EXPECT_EQ(order, (std::vector<Graphic*>{l1, i1, l2, h1, o1}));
}

TEST(RectTransform, OffsetsAndEdges) {
    SceneObject* parent = SceneObject::Create("p");
    auto* prt = parent->AddComponent<RectTransform>();
    prt->SetSizeDelta({400, 200});
    auto* rt = Child(parent, "c")->AddComponent<RectTransform>();
    rt->SetAnchorMin({0, 0});
    rt->SetAnchorMax({1, 1});
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    // Each offset is measured from the matching corner of the anchor rectangle, here the whole 400
    // x 200 parent. The width becomes 400 - 10 - 30 = 360 and the height 200 - 20 - 40 = 140.
    rt->SetOffsetMin({10, 20});
    rt->SetOffsetMax({-30, -40});
    EXPECT_EQ(rt->OffsetMin(), Vector2(10, 20));
    EXPECT_EQ(rt->OffsetMax(), Vector2(-30, -40));
    EXPECT_EQ(rt->Size(), Vector2(360, 140));
    auto c = rt->GetWorldCorners();
    ExpectNear(c[0], {-190, -80, 0});  // the parent's centre is the origin
    ExpectNear(c[2], {170, 60, 0});

    rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(rt->Size(), Vector2(100, 140));
    // The new width comes from the size delta, 100 - 400 = -300, so the stretched anchors stay as
    // they were.
    EXPECT_EQ(rt->AnchorMin(), Vector2(0, 0));

    // Each call settles one axis and leaves the other, so it takes two to place the rectangle.
    // From the top, 100 - 10 = 90 down to 40; from the left, -200 + 5 = -195 across to -115.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 10, 50);
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 5, 80);
    c = rt->GetWorldCorners();
    ExpectNear(c[1], {-195, 90, 0});  // top left: 5 in from the left, 10 down from the top
    ExpectNear(c[3], {-115, 40, 0});
    // An inset of 0 puts the right edge on the parent's, at x 200.
    rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 0, 40);
    EXPECT_NEAR(rt->GetWorldCorners()[2].x, 200.0f, 1e-3f);
}

TEST(Image, FillAmountStaysInRange) {
    auto* image = SceneObject::Create("i")->AddComponent<Platform::Image>();
    image->SetFillAmount(1.5f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 1.0f);
    image->SetFillAmount(-1.0f);
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.0f);
    image->SetFillAmount(0.25f);
    // NaN fails every ordered comparison, so a range check alone may let it through; here it must
    // leave the earlier 0.25 in place.
    image->SetFillAmount(std::numeric_limits<float>::quiet_NaN());
    EXPECT_FLOAT_EQ(image->FillAmount(), 0.25f);
    EXPECT_TRUE(image->RaycastTarget());
    EXPECT_EQ(image->GetColor(), Platform::Color::White());
    EXPECT_FALSE(image->IsDrawn());  // no canvas above
}

TEST(RichText, TagsRunsAndLinks) {
    using Platform::RichText;
    // A run is a stretch of visible text in one style, so the plain text between two tagged parts
    // counts as well.
    struct Case {
        const char* tagged;
        const char* visible;
        std::size_t runs;
    } cases[] = {
        {"plain", "plain", 1},
        {"<b>bold</b> and <i>it</i>", "bold and it", 3},
        {"<color=#FF000080>red</color><size=20>big</size>", "redbig", 2},
        {"<color=red>r</color>", "r", 1},
        {"a <unknown>b</unknown>", "a <unknown>b</unknown>", 1},
        {"<b>x</i></b>", "x</i>", 1},
        {"<size=big>x</size>", "<size=big>x</size>", 1},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>", 1},
        {"open <b", "open <b", 1},
        {"", "", 0},
    };
    // Tags that are unknown, mismatched, cut short or hold a bad value stay in the visible text as
    // written. When an opening tag is refused, its closing tag stays too, as with the size "big".
    // A stray closing tag stays by itself, and the bold pair around it still works.
    for (const Case& c : cases) {
        std::string visible;
        std::vector<RichText::Run> runs;
        std::vector<RichText::Link> links;
        RichText::Parse(c.tagged, visible, runs, links);
        EXPECT_EQ(visible, c.visible) << c.tagged;
        EXPECT_EQ(runs.size(), c.runs) << c.tagged;
    }

    auto* text = SceneObject::Create("t")->AddComponent<RichText>();
    text->SetText("Read the <link=\"terms\"><b>terms</b> now</link> or <link=faq>FAQ</link>.");
    EXPECT_EQ(text->VisibleText(), "Read the terms now or FAQ.");
    ASSERT_EQ(text->Links().size(), 2u);
    EXPECT_EQ(text->Links()[0].id, "terms");
    EXPECT_EQ(text->Links()[0].text, "terms now");
    // Positions count visible characters, not tagged ones: "Read the " is 9 long, "terms now" ends
    // at 18, and " or " brings the next link to 22.
    EXPECT_EQ(text->Links()[0].start, 9);
    EXPECT_EQ(text->Links()[0].length, 9);
    EXPECT_EQ(text->Links()[1].id, "faq");
    EXPECT_EQ(text->Links()[1].start, 22);
    const auto& runs = text->Runs();
    // Both style and link split runs: "Read the ", "terms", " now", " or ", "FAQ" and the full
    // stop. The first link therefore covers two runs, one bold and one not, which share index 0.
    ASSERT_EQ(runs.size(), 6u);
    EXPECT_TRUE(runs[1].bold);
    EXPECT_EQ(runs[1].link, 0);
    EXPECT_FALSE(runs[2].bold);
    EXPECT_EQ(runs[2].link, 0);
    EXPECT_EQ(runs[4].link, 1);
    EXPECT_EQ(runs[5].link, -1);

    std::string visible;
    std::vector<RichText::Run> styled;
    std::vector<RichText::Link> none;
    RichText::Parse("<color=#FF000080>red</color><size=20>big</size>", visible, styled, none);
    EXPECT_TRUE(styled[0].hasColor);
    // The last two hex digits are the alpha: 80 is 128 out of 255.
    EXPECT_NEAR(styled[0].color.a, 128.0f / 255.0f, 1e-4f);
    EXPECT_EQ(styled[1].size, 20);
    EXPECT_EQ(text->GetText().substr(0, 9), "Read the ");
}
