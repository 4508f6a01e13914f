/*
 * Checks how anchors, pivot, size delta and anchored position turn into world corners, and how a
 * canvas is found and followed. Trees are built by hand, then corners are read back and compared
 * with worked numbers within a small tolerance. The tests that lay out under a canvas depend on
 * the global screen resolution, so they set it first and have the canvas take it up before
 * anything is measured. They cover both ways a finished tree gets under a canvas, by copy and by
 * move.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/assets/Instantiate.h"
#include "platform/device/Device.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector4.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestRuntime.h"

using Platform::Canvas;
using Platform::RectTransform;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;

namespace {
// Compares within 0.001, since rotation and scaling leave rounding errors that an exact comparison
// would trip on.
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << a << " vs " << b;
}

// Parents the object before its rectangle is set up, so the values given here are relative to the
// new parent. A null parent leaves the object at the root, where stretched anchors have nothing to
// stretch over. The anchored position is left for the caller to set.
SceneObject* RectChild(SceneObject* parent, const std::string& name, Vector2 anchorMin, Vector2 anchorMax,
                       Vector2 pivot, Vector2 sizeDelta) {
    SceneObject* o = SceneObject::Create(name);
    if (parent) o->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetAnchorMin(anchorMin);
    rt->SetAnchorMax(anchorMax);
    rt->SetPivot(pivot);
    rt->SetSizeDelta(sizeDelta);
    return o;
}

// The world rectangle as (xMin, yMin, xMax, yMax); on an overlay canvas these are pixels.
Platform::Vector4 WorldRect(const SceneObject* o) {
    // Corner 0 is the lower left and corner 2 the upper right, which describes the whole rectangle
    // only while it is not rotated.
    const auto c = o->GetComponent<RectTransform>()->GetWorldCorners();
    return {c[0].x, c[0].y, c[2].x, c[2].y};
}

void ExpectRect(const Platform::Vector4& actual, const Platform::Vector4& expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-2f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-2f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-2f) << what;
    EXPECT_NEAR(actual.w, expected.w, 1e-2f) << what;
}
}  // namespace

TEST(RectTransform, WorldCornersFollowPivotAndTransform) {
    SceneObject* o = SceneObject::Create("r");
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetSizeDelta({100, 50});
    rt->SetPivot({0, 1});  // top left at the position
    o->GetTransform()->SetPosition({10, 20, 0});
    // Corners run lower left, upper left, upper right, lower right. With the pivot at the upper
    // left, 100 x 50 reaches from x 10 to 110 and from y 20 down to -30.
    auto c = rt->GetWorldCorners();
    ExpectNear(c[0], {10, -30, 0});
    ExpectNear(c[1], {10, 20, 0});
    ExpectNear(c[2], {110, 20, 0});
    ExpectNear(c[3], {110, -30, 0});

    o->GetTransform()->SetLocalScale({2, 2, 1});
    o->GetTransform()->SetRotation(Platform::Quaternion::Euler(0, 0, 90));
    c = rt->GetWorldCorners();
    ExpectNear(c[1], {10, 20, 0});  // the pivot stays put
    // After the quarter turn the sides have changed axes, so lengths are compared: height 50 * 2 =
    // 100, width 100 * 2 = 200.
    EXPECT_NEAR(Vector3::Distance(c[0], c[1]), 100.0f, 1e-3f);
    EXPECT_NEAR(Vector3::Distance(c[1], c[2]), 200.0f, 1e-3f);
}

TEST(RectTransform, StretchedAnchorsAndAnchoredPosition) {
    SceneObject* parent = SceneObject::Create("p");
    auto* prt = parent->AddComponent<RectTransform>();
    prt->SetSizeDelta({400, 200});
    SceneObject* child = SceneObject::Create("c");
    child->GetTransform()->SetParent(parent->GetTransform(), false);
    auto* crt = child->AddComponent<RectTransform>();
    crt->SetAnchorMin({0, 0});
    crt->SetAnchorMax({1, 0.5f});
    crt->SetSizeDelta({-20, 0});
    // The anchors span 400 x 100 of the parent and the size delta is added to that: 400 - 20 = 380
    // by 100 + 0.
    EXPECT_EQ(crt->Size(), Vector2(380, 100));
    crt->SetSize({100, 100});
    // Setting a size works back through the same sum: 100 - 400 = -300 and 100 - 100 = 0.
    EXPECT_EQ(crt->SizeDelta(), Vector2(-300, 0));

    // Anchors (0, 0) to (1, 0.5) with a centred pivot: the reference point is (0, -50).
    crt->SetAnchoredPosition({5, 7});
    EXPECT_EQ(child->GetTransform()->LocalPosition(), Vector3(5, -43, 0));
    EXPECT_EQ(crt->AnchoredPosition(), Vector2(5, 7));
}

TEST(Canvas, NearestEnabledCanvasAbove) {
    SceneObject* root = SceneObject::Create("root");
    Canvas* outer = root->AddComponent<Canvas>();
    SceneObject* mid = SceneObject::Create("mid");
    mid->GetTransform()->SetParent(root->GetTransform());
    Canvas* inner = mid->AddComponent<Canvas>();
    SceneObject* leaf = SceneObject::Create("leaf");
    leaf->GetTransform()->SetParent(mid->GetTransform());

    EXPECT_EQ(Canvas::NearestAbove(leaf), inner);
    // The search starts at the object itself, so an object with a canvas finds its own first.
    EXPECT_EQ(Canvas::NearestAbove(mid), inner);
    // A disabled canvas is passed over and the search goes on upwards.
    inner->SetEnabled(false);
    EXPECT_EQ(Canvas::NearestAbove(leaf), outer);
    EXPECT_EQ(Canvas::NearestAbove(SceneObject::Create("alone")), nullptr);
    EXPECT_EQ(outer->GetRenderMode(), Canvas::RenderMode::ScreenSpaceOverlay);
}

// A screen template is made on its own, where its stretched rectangles have no size, and then
// placed under the canvas: each element must land where its anchors put it on the screen, and
// stay there when the screen changes size.
TEST(RectTransform, TemplateElementsFollowTheirAnchorsUnderTheCanvasAndThroughResizes) {
    using Platform::Vector4;
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
        std::function<Vector4(float w, float h)> expected;
    };
    const Case cases[] = {
        {"top left", {0, 1}, {0, 1}, {0, 1}, {200, 80}, {20, -20},
         [](float, float h) { return Vector4(20, h - 100, 220, h - 20); }},
        {"top right", {1, 1}, {1, 1}, {1, 1}, {150, 60}, {-20, -30},
         [](float w, float h) { return Vector4(w - 170, h - 90, w - 20, h - 30); }},
        {"bottom stretch", {0, 0}, {1, 0}, {0.5f, 0}, {-40, 120}, {0, 10},
         [](float w, float) { return Vector4(20, 10, w - 20, 130); }},
        {"top stretch", {0, 1}, {1, 1}, {0.5f, 1}, {0, 100}, {0, 0},
         [](float w, float h) { return Vector4(0, h - 100, w, h); }},
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {30, -40},
         [](float w, float h) { return Vector4(w / 2 - 20, h / 2 - 65, w / 2 + 80, h / 2 - 15); }},
        {"full stretch inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -40}, {0, 0},
         [](float w, float h) { return Vector4(10, 20, w - 10, h - 20); }},
    };
    // A copy makes new objects, while a move keeps the ones laid out without a parent, so either
    // way could lose the placement on its own.
    for (bool copy : {true, false}) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + (copy ? ", copied" : ", moved");
            Platform::Screen::SetResolution(540, 960);
            Canvas* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
            canvas->GetSceneObject()->AddComponent<RectTransform>();
            // Called by hand, as nothing in this test steps the runtime.
            canvas->FollowScreen();

            SceneObject* screen = RectChild(nullptr, "Screen", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
            SceneObject* content = RectChild(screen, "Content", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
            SceneObject* element = RectChild(content, "Element", c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta);
            // As a scene file places it: the local position, here equal to the anchored one.
            element->GetTransform()->SetLocalPosition({c.position.x, c.position.y, 0});
            // A badge in the element's top right corner, which must follow the element's size.
            RectChild(element, "Badge", {1, 1}, {1, 1}, {1, 1}, {10, 10})
                ->GetComponent<RectTransform>()
                ->SetAnchoredPosition({-5, -5});

            SceneObject* placed = screen;
            // After a copy, `screen` and `element` still name the template's objects, so the
            // checks go through `placed` and look the element up by path.
            if (copy) placed = Platform::Instantiate(screen, canvas->GetTransform());
            else screen->GetTransform()->SetParent(canvas->GetTransform(), false);
            ASSERT_NE(placed, nullptr);
            const SceneObject* e = placed->GetTransform()->Find("Content/Element")->GetSceneObject();
            const SceneObject* badge = e->GetTransform()->Find("Badge")->GetSceneObject();
            // The first size is the one already set, which checks the placement itself; the others
            // check a resize, the last turning portrait into landscape.
            for (Vector2 size : {Vector2(540, 960), Vector2(720, 1280), Vector2(960, 540)}) {
                Platform::Screen::SetResolution(static_cast<int>(size.x), static_cast<int>(size.y));
                canvas->FollowScreen();
                const std::string at = what + " at " + std::to_string(static_cast<int>(size.x));
                const Vector4 r = c.expected(size.x, size.y);
                ExpectRect(WorldRect(e), r, at);
                // The badge is 10 wide and high and sits 5 in from the element's upper right
                // corner, hence 15 and 5.
                ExpectRect(WorldRect(badge), Vector4(r.z - 15, r.w - 15, r.z - 5, r.w - 5), at + ", badge");
                // A resize must change the world rectangle without rewriting the anchored
                // position.
                EXPECT_EQ(e->GetComponent<RectTransform>()->AnchoredPosition(), c.position) << at;
            }
        }
    }
}

// Keeping the world placement moves the element's anchored position, not what lies inside it.
TEST(RectTransform, AMoveThatKeepsTheWorldPlacementStillLaysOutTheChildren) {
    Platform::Screen::SetResolution(540, 960);
    Canvas* canvas = SceneObject::Create("Canvas")->AddComponent<Canvas>();
    canvas->GetSceneObject()->AddComponent<RectTransform>();
    canvas->FollowScreen();
    SceneObject* panel = RectChild(nullptr, "Panel", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0});
    // The stretched panel has no size yet, but it has a world position, which the move below has
    // to keep.
    panel->GetTransform()->SetPosition({100, 200, 0});
    SceneObject* badge = RectChild(panel, "Badge", {1, 1}, {1, 1}, {1, 1}, {10, 10});
    badge->GetComponent<RectTransform>()->SetAnchoredPosition({-5, -5});

    panel->GetTransform()->SetParent(canvas->GetTransform(), true);
    // The panel is the screen's size, centred where it stood.
    ExpectRect(WorldRect(panel), {100 - 270, 200 - 480, 100 + 270, 200 + 480}, "panel");
    // The panel's upper right corner is now (370, 680), so the badge spans x 355 to 365 and y 665
    // to 675.
    ExpectRect(WorldRect(badge), {100 + 255, 200 + 465, 100 + 265, 200 + 475}, "badge");
    // Counted from the canvas centre at (270, 480): 100 - 270 = -170 and 200 - 480 = -280.
    EXPECT_EQ(panel->GetComponent<RectTransform>()->AnchoredPosition(), Vector2(-170, -280));
}
