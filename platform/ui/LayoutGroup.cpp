/*
 * Lays out child rectangles in a row or a column and repeats it only when something it recorded
 * has changed. Rebuild places the children and stores a snapshot of them and the group's size.
 * OnLateFrame takes a fresh snapshot and rebuilds when the two differ or nothing was built yet.
 */
#include "platform/ui/LayoutGroup.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

PLATFORM_REGISTER_ENUM(LayoutGroup::Alignment, UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter,
                       MiddleRight, LowerLeft, LowerCenter, LowerRight);

namespace {
// 0, 0.5 or 1 along x (left to right) and along y (top to bottom).
Vector2 AlignmentFactors(LayoutGroup::Alignment a) {
    // Relies on the enum's numbering, three to a row: MiddleRight is 5, so x is 5 % 3 = 2, giving
    // 1, and y is 5 / 3 = 1, giving 0.5.
    const int i = static_cast<int>(a);
    return {static_cast<float>(i % 3) * 0.5f, static_cast<float>(i / 3) * 0.5f};
}
}  // namespace

// Entries follow sibling order, so a reordering shows up as a difference. Padding, spacing and
// alignment are not recorded; after changing them, call Rebuild.
void LayoutGroup::Snapshot(std::vector<ChildState>& out) const {
    out.clear();
    for (Transform* child : GetTransform()->Children()) {
        SceneObject* o = child->GetSceneObject();
        if (!o->ActiveSelf()) continue;
        if (const auto* rect = o->GetComponent<RectTransform>()) out.push_back({rect, rect->Size()});
    }
    const auto* own = GetComponent<RectTransform>();
    out.push_back({own, own ? own->Size() : Vector2()});
}

void LayoutGroup::Rebuild() {
    auto* own = GetComponent<RectTransform>();
    if (!own) return;
    std::vector<RectTransform*> children;
    for (Transform* child : GetTransform()->Children()) {
        SceneObject* o = child->GetSceneObject();
        if (!o->ActiveSelf()) continue;
        if (auto* rect = o->GetComponent<RectTransform>()) children.push_back(rect);
    }
    const Rect area = own->GetRect();
    const Vector2 inner(area.width - static_cast<float>(padding.Horizontal()),
                        area.height - static_cast<float>(padding.Vertical()));
    const int along = vertical_ ? 1 : 0;
    const int across = 1 - along;
    float total = 0;
    for (const RectTransform* c : children) total += c->Size()[along];
    // The size is unsigned, so without the check an empty list would wrap to a huge gap count.
    if (!children.empty()) total += spacing * static_cast<float>(children.size() - 1);

    const Vector2 align = AlignmentFactors(childAlignment);
    // Offsets from the inner area's upper left, x rightward and y downward.
    float cursor = (inner[along] - total) * align[along];
    for (RectTransform* c : children) {
        // Read before the anchors change and written back after, so the child keeps its size.
        const Vector2 size = c->Size();
        Vector2 offset;
        offset[along] = cursor;
        offset[across] = (inner[across] - size[across]) * align[across];
        c->SetAnchorMin(Vector2(0, 1));
        c->SetAnchorMax(Vector2(0, 1));
        c->SetSize(size);
        const Vector2 pivot = c->Pivot();
        const float left = static_cast<float>(padding.left) + offset.x;
        const float top = static_cast<float>(padding.top) + offset.y;
        // From the upper left corner to the pivot, with y turned upward: left 10, top 5, size 100
        // by 40 and a centred pivot give (60, -25).
        c->SetAnchoredPosition(Vector2(left + pivot.x * size.x, -(top + (1 - pivot.y) * size.y)));
        cursor += size[along] + spacing;
    }
    // Taken after the children are placed, so the group's own writes do not count as a change next
    // time.
    Snapshot(last_);
    built_ = true;
}

void LayoutGroup::OnLateFrame() {
    Snapshot(current_);
    if (!built_ || current_ != last_) Rebuild();
}

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* rect) {
    if (!rect || !IsAlive(rect)) return;
    std::vector<LayoutGroup*> groups = rect->GetSceneObject()->GetComponentsInChildren<LayoutGroup>();
    // Parents come before their children in the walk; lay out the deepest first.
    std::reverse(groups.begin(), groups.end());
    // Rebuilds without comparing snapshots; each Rebuild also renews the group's stored one.
    for (LayoutGroup* g : groups)
        if (g->IsActiveAndEnabled()) g->Rebuild();
}

}  // namespace Platform
