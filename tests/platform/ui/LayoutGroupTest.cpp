/*
 * Checks where row and column layout groups put their children, measured as left and top distances
 * from the group's corner. Each test makes a group first and then hangs children under it, as the
 * helper for children attaches them to the fixture's current group. One test rebuilds directly
 * over a table of alignments; the other lets the end of a frame, or an immediate rebuild, apply
 * the changes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "support/TestRuntime.h"

using namespace Platform;

namespace {

constexpr double kFrame = 1.0 / 60.0;

struct LayoutGroupTest : ::testing::Test {
    template <class G>
    G* MakeGroup() {
        // Replaces the fixture's current group, 300 by 100 units, which the expected positions are
        // worked out from.
        group = SceneObject::Create("Group");
        group->AddComponent<RectTransform>()->SetSizeDelta({300, 100});
        return group->AddComponent<G>();
    }
    RectTransform* Child(const std::string& name, Vector2 size, bool active = true, Vector2 pivot = {0.5f, 0.5f}) {
        SceneObject* o = SceneObject::Create(name);
        o->GetTransform()->SetParent(group->GetTransform(), false);
        auto* rect = o->AddComponent<RectTransform>();
        rect->SetPivot(pivot);
        rect->SetSizeDelta(size);
        o->SetActive(active);
        return rect;
    }
    // The child's left and top edges measured from the group's upper left corner.
    static Vector2 LeftTop(const RectTransform* child) {
        // The local position is the child's pivot and its rectangle is relative to that pivot, so
        // adding them gives an edge whatever the pivot is. Y points up, hence the top is
        // subtracted from the parent's upper edge. A 50 by 40 child centred at (-115, 25) gives
        // -115 - 25 + 150 = 10 and 50 - (25 - 20 + 40) = 5.
        const Rect parent = child->ParentRect()->GetRect();
        const Vector3 p = child->GetTransform()->LocalPosition();
        const Rect r = child->GetRect();
        return {p.x + r.x - parent.XMin(), parent.YMax() - (p.y + r.y + r.height)};
    }
    SceneObject* group = nullptr;
};

TEST_F(LayoutGroupTest, ActiveChildrenInSiblingOrderWithPaddingSpacingAndAlignment) {
    struct Case {
        const char* name;
        bool vertical;
        LayoutGroup::Alignment alignment;
        RectOffset padding;
        float spacing;
        Vector2 first, second;
    };
    using A = LayoutGroup::Alignment;
    // Padding reads left, right, top, bottom. In the first row the second child starts at 10 + 50
    // + 4 = 64. Centred, the two widths make 80, so the row starts at (300 - 80) / 2 = 110, and
    // each child is centred in height by itself: 30 and 40.
    const Case cases[] = {
        {"row, upper left", false, A::UpperLeft, {10, 0, 5, 0}, 4, {10, 5}, {64, 5}},
        {"row, middle centre", false, A::MiddleCenter, {}, 0, {110, 30}, {160, 40}},
        {"row, lower right", false, A::LowerRight, {0, 10, 0, 5}, 0, {210, 55}, {260, 75}},
        {"column, upper left", true, A::UpperLeft, {}, 4, {0, 0}, {0, 44}},
        {"column, middle centre", true, A::MiddleCenter, {}, 0, {125, 20}, {135, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The casts give both branches one type, since pointers to the two group classes have no
        // common type of their own.
        LayoutGroup* g = c.vertical ? static_cast<LayoutGroup*>(MakeGroup<VerticalLayoutGroup>())
                                    : static_cast<LayoutGroup*>(MakeGroup<HorizontalLayoutGroup>());
        g->padding = c.padding;
        g->spacing = c.spacing;
        g->childAlignment = c.alignment;
        RectTransform* first = Child("First", {50, 40});
        // At 500 by 500 it would push everything else away if it were counted. It must take no
        // space and keep its own position.
        RectTransform* hidden = Child("Hidden", {500, 500}, false);
        RectTransform* second = Child("Second", {30, 20}, true, {0, 1});  // another pivot, same placement
        g->Rebuild();
        EXPECT_EQ(LeftTop(first), c.first);
        EXPECT_EQ(LeftTop(second), c.second);
        EXPECT_EQ(first->Size(), Vector2(50, 40));
        EXPECT_EQ(hidden->GetTransform()->LocalPosition(), Vector3());
        // Removes the group with its children, so the next case begins with a new one.
        Runtime::Get().Destroy(group, true);
    }
}

TEST_F(LayoutGroupTest, ChangesAreLaidOutAtTheEndOfTheFrameOrAtOnceWhenAsked) {
    MakeGroup<HorizontalLayoutGroup>()->spacing = 10;
    RectTransform* a = Child("A", {50, 40});
    Testing::RT().Step(kFrame);
    EXPECT_EQ(LeftTop(a), Vector2(0, 0));

    // A new child is placed once a frame ends.
    RectTransform* b = Child("B", {20, 20});
    b->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(LeftTop(b).x, 150 - 10);  // the centre of the group, where it was made
    // B is now the first sibling and takes the corner; A follows at 20 + 10 = 30.
    Testing::RT().Step(kFrame);
    EXPECT_EQ(LeftTop(b), Vector2(0, 0));
    EXPECT_EQ(LeftTop(a), Vector2(30, 0));

    // Switching a child off closes the gap; a resize moves the ones after it.
    b->GetSceneObject()->SetActive(false);
    Testing::RT().Step(kFrame);
    EXPECT_EQ(LeftTop(a), Vector2(0, 0));
    RectTransform* c = Child("C", {20, 20});
    a->SetSizeDelta({80, 40});
    // No frame is stepped here. C lands at 80 + 10 = 90, which uses A's new width and skips the
    // inactive B.
    LayoutRebuilder::ForceRebuildLayoutImmediate(group->GetComponent<RectTransform>());
    EXPECT_EQ(LeftTop(c), Vector2(90, 0));
}

}  // namespace
