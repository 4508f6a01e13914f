/*
 * Computes UI rectangles from anchors, pivot and size delta, and keeps elements in place when one
 * of these or the parent changes. Sizes are worked out on demand by climbing the parents; only the
 * pivot's place is stored, as the transform's local position. That stored position goes stale when
 * a reference point moves, so the setters run through KeepingLayout, which records anchored
 * positions, applies the change and writes them back. A parent change does the same in two halves,
 * with held_ carrying the list between OnParentChanging and OnParentChanged.
 */
#include "platform/ui/RectTransform.h"

#include <utility>
#include <vector>

#include "platform/SceneObject.h"
#include "platform/Transform.h"

namespace Platform {

RectTransform* RectTransform::ParentRect() const {
    const SceneObject* parent = GetSceneObject() ? GetSceneObject()->ParentObject() : nullptr;
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

// Recurses up through the parent rectangles. With a parent 400 wide, anchors at 0.25 and 0.75 and
// a size delta of 20, the width is 400 * 0.5 + 20 = 220.
Vector2 RectTransform::Size() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return sizeDelta_;
    return parent->Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::SetSize(const Vector2& size) {
    const RectTransform* parent = ParentRect();
    SetSizeDelta(parent ? size - parent->Size() * (anchorMax_ - anchorMin_) : size);
}

Rect RectTransform::GetRect() const {
    const Vector2 size = Size();
    // A 100 by 100 rectangle with its pivot at (0.5, 0.5) starts at (-50, -50).
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

namespace {
// The anchors' reference point for the pivot, in the parent's own space.
Vector2 AnchorReference(const RectTransform& rt) {
    const RectTransform* parent = rt.ParentRect();
    if (!parent) return Vector2::Zero();
    const Rect p = parent->GetRect();
    // The pivot picks the point between the two anchors. With a parent spanning -200 to 200,
    // anchors 0 and 1 and a pivot of 0.25, the reference is -200 + 400 * 0.25 = -100.
    const Vector2 anchor = rt.AnchorMin() + (rt.AnchorMax() - rt.AnchorMin()) * rt.Pivot();
    return p.Position() + p.Size() * anchor;
}

using PlacementList = std::vector<std::pair<RectTransform*, Vector2>>;

// Every rectangle at and below `rt` with its anchored position, parents before children.
void CollectPlacements(RectTransform* rt, PlacementList& out) {
    out.emplace_back(rt, rt->AnchoredPosition());
    const Transform* t = rt->GetTransform();
    if (!t) return;
    for (Transform* child : t->Children()) {
        RectTransform* crt = child->GetSceneObject()->GetComponent<RectTransform>();
        // A child without a rectangle ends the walk on its branch. ParentRect looks only one
        // object up, so rectangles further down do not depend on this one.
        if (crt) CollectPlacements(crt, out);
    }
}

// Lists are reused, so steady layout changes (list views moving) make no heap allocation;
// several may be out at once should one change ever lead to another.
thread_local std::vector<PlacementList> spare;

PlacementList TakePlacements(RectTransform* root) {
    PlacementList placements;
    if (!spare.empty()) {
        placements = std::move(spare.back());
        spare.pop_back();
    }
    placements.clear();
    CollectPlacements(root, placements);
    return placements;
}

// Puts back the anchored positions from `first` on; parents come first, so each child is placed
// in its parent's final rectangle.
void Restore(PlacementList& placements, std::size_t first) {
    for (std::size_t i = first; i < placements.size(); ++i) {
        auto& [rt, position] = placements[i];
        rt->SetAnchoredPosition(position);
    }
    spare.push_back(std::move(placements));
    // A moved-from vector has no guaranteed content, and OnParentChanged reads an empty held_ as
    // nothing to restore.
    placements.clear();
}
}  // namespace

template <class F>
void RectTransform::KeepingLayout(F&& change) {
    // Without a transform there are no positions to record or put back, so only the value changes.
    if (!GetTransform()) {
        change();
        return;
    }
    auto placements = TakePlacements(this);
    change();
    Restore(placements, 0);
}

void RectTransform::OnParentChanging() {
    // Must run while the old parent is still in place, since anchored positions are measured
    // against its rectangle.
    if (GetTransform()) held_ = TakePlacements(this);
}

void RectTransform::OnParentChanged(bool worldPositionStays) {
    if (held_.empty()) return;
    // The transform has already kept the world placement; only what lies below follows anchors.
    Restore(held_, worldPositionStays ? 1 : 0);
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    // An equal value is stored without walking the rectangles below; the other setters do the
    // same.
    if (v == anchorMin_) {
        anchorMin_ = v;
        return;
    }
    KeepingLayout([&] { anchorMin_ = v; });
}

void RectTransform::SetAnchorMax(const Vector2& v) {
    if (v == anchorMax_) {
        anchorMax_ = v;
        return;
    }
    KeepingLayout([&] { anchorMax_ = v; });
}

void RectTransform::SetPivot(const Vector2& v) {
    if (v == pivot_) {
        pivot_ = v;
        return;
    }
    KeepingLayout([&] { pivot_ = v; });
}

void RectTransform::SetSizeDelta(const Vector2& v) {
    if (v == sizeDelta_) {
        sizeDelta_ = v;
        return;
    }
    KeepingLayout([&] { sizeDelta_ = v; });
}

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3& local = GetTransform()->LocalPosition();
    // Needs a transform, as SetAnchoredPosition does; KeepingLayout and OnParentChanging check for
    // one first.
    return Vector2(local.x, local.y) - AnchorReference(*this);
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    Transform* t = GetTransform();
    const Vector2 p = AnchorReference(*this) + position;
    // Depth is not part of the layout, so z is carried over.
    t->SetLocalPosition({p.x, p.y, t->LocalPosition().z});
}

Vector2 RectTransform::OffsetMin() const { return AnchoredPosition() - Vector2::Scale(sizeDelta_, pivot_); }

Vector2 RectTransform::OffsetMax() const {
    return AnchoredPosition() + Vector2::Scale(sizeDelta_, Vector2::One() - pivot_);
}

void RectTransform::SetOffsetMin(const Vector2& value) {
    const Vector2 shift = value - OffsetMin();
    // The pivot moves by the share of the shift that holds the upper right corner still. With
    // pivot 0.5, size delta 100 and anchored position 0, moving the lower offset from -50 to -30
    // gives position 10 and size delta 80, so the upper offset stays 50.
    const Vector2 anchored = AnchoredPosition() + Vector2::Scale(shift, Vector2::One() - pivot_);
    SetSizeDelta(sizeDelta_ - shift);
    SetAnchoredPosition(anchored);
}

void RectTransform::SetOffsetMax(const Vector2& value) {
    const Vector2 shift = value - OffsetMax();
    const Vector2 anchored = AnchoredPosition() + Vector2::Scale(shift, pivot_);
    SetSizeDelta(sizeDelta_ + shift);
    SetAnchoredPosition(anchored);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const int i = static_cast<int>(axis);
    const RectTransform* parent = ParentRect();
    const float parentSize = parent ? parent->Size()[i] : 0.0f;
    Vector2 delta = sizeDelta_;
    // Solves Size() for the delta on this axis; the other axis keeps its own. Without a parent
    // rectangle the delta is the size itself.
    delta[i] = size - parentSize * (anchorMax_[i] - anchorMin_[i]);
    SetSizeDelta(delta);
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    const int i = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    Vector2 min = anchorMin_, max = anchorMax_, delta = sizeDelta_;
    min[i] = anchor;
    max[i] = anchor;
    delta[i] = size;
    Vector2 anchored = AnchoredPosition();
    // Measured from the chosen edge to the pivot. For the right edge with inset 10, size 100 and
    // pivot 0.5 this is -10 - 50 = -60, which puts the element's right side at -10.
    anchored[i] = fromEnd ? -inset - size * (1.0f - pivot_[i]) : inset + size * pivot_[i];
    SetAnchorMin(min);
    SetAnchorMax(max);
    SetSizeDelta(delta);
    // Comes last because the setters above each put the previous anchored position back.
    SetAnchoredPosition(anchored);
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {Vector3(r.XMin(), r.YMin(), 0.0f), Vector3(r.XMin(), r.YMax(), 0.0f), Vector3(r.XMax(), r.YMax(), 0.0f),
            Vector3(r.XMax(), r.YMin(), 0.0f)};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    std::array<Vector3, 4> corners = GetLocalCorners();
    const Transform* t = GetTransform();
    for (Vector3& c : corners) c = t->TransformPoint(c);
    return corners;
}

}  // namespace Platform
