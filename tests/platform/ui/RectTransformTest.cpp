#include <gtest/gtest.h>

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/math/Quaternion.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/TestRuntime.h"

using Platform::Canvas;
using Platform::RectTransform;
using Platform::SceneObject;
using Platform::Vector2;
using Platform::Vector3;

namespace {
void ExpectNear(const Vector3& a, const Vector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << a << " vs " << b;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << a << " vs " << b;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << a << " vs " << b;
}
}  // namespace

TEST(RectTransform, WorldCornersFollowPivotAndTransform) {
    SceneObject* o = SceneObject::Create("r");
    auto* rt = o->AddComponent<RectTransform>();
    rt->SetSizeDelta({100, 50});
    rt->SetPivot({0, 1});  // top left at the position
    o->GetTransform()->SetPosition({10, 20, 0});
    auto c = rt->GetWorldCorners();
    ExpectNear(c[0], {10, -30, 0});
    ExpectNear(c[1], {10, 20, 0});
    ExpectNear(c[2], {110, 20, 0});
    ExpectNear(c[3], {110, -30, 0});

    o->GetTransform()->SetLocalScale({2, 2, 1});
    o->GetTransform()->SetRotation(Platform::Quaternion::Euler(0, 0, 90));
    c = rt->GetWorldCorners();
    ExpectNear(c[1], {10, 20, 0});  // the pivot stays put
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
    EXPECT_EQ(crt->Size(), Vector2(380, 100));
    crt->SetSize({100, 100});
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
    EXPECT_EQ(Canvas::NearestAbove(mid), inner);
    inner->SetEnabled(false);
    EXPECT_EQ(Canvas::NearestAbove(leaf), outer);
    EXPECT_EQ(Canvas::NearestAbove(SceneObject::Create("alone")), nullptr);
    EXPECT_EQ(outer->GetRenderMode(), Canvas::RenderMode::ScreenSpaceOverlay);
}
