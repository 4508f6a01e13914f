#pragma once
#include <array>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"
#include "platform/reflection/Registry.h"

namespace Platform {

// The rectangle of a UI element, beside its object's transform, which keeps the placement: the
// pivot sits at the transform's position. The size follows the anchors: with a rectangle above,
// it is the anchored share of the parent's size plus the size delta; without one, the size delta.
//
// Changing anchors, pivot or size, or moving the element under another parent, keeps the
// anchored position of every rectangle below it, so they stay where their anchors put them when
// a parent's rectangle changes. The element itself keeps its anchored position too, unless a move
// asks to keep its world placement.
class RectTransform : public Component {
    PLATFORM_REFLECT(RectTransform, Component,
        f.Field("anchorMin", &RectTransform::anchorMin_);
        f.Field("anchorMax", &RectTransform::anchorMax_);
        f.Field("pivot", &RectTransform::pivot_);
        f.Field("sizeDelta", &RectTransform::sizeDelta_));

    enum class Axis { Horizontal = 0, Vertical = 1 };
    enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

    const Vector2& AnchorMin() const { return anchorMin_; }
    void SetAnchorMin(const Vector2& v);
    const Vector2& AnchorMax() const { return anchorMax_; }
    void SetAnchorMax(const Vector2& v);
    // 0..1 across the rectangle; (0.5, 0.5) is its centre.
    const Vector2& Pivot() const { return pivot_; }
    void SetPivot(const Vector2& v);
    const Vector2& SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(const Vector2& v);

    // The rectangle above: on the parent object, or none.
    RectTransform* ParentRect() const;
    Vector2 Size() const;
    // Sets the size delta that gives this size under the current anchors.
    void SetSize(const Vector2& size);
    // In the object's own space, the pivot at the origin.
    Rect GetRect() const;

    // The pivot relative to the anchors' reference point in the parent's rectangle; reads and
    // writes the transform's local x and y.
    Vector2 AnchoredPosition() const;
    void SetAnchoredPosition(const Vector2& position);

    // The lower left corner relative to the lower left anchor, and the upper right corner
    // relative to the upper right anchor. Setting one moves that corner only.
    Vector2 OffsetMin() const;
    void SetOffsetMin(const Vector2& value);
    Vector2 OffsetMax() const;
    void SetOffsetMax(const Vector2& value);

    // The size along one axis, keeping the anchors and the pivot's place.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Anchors the element to one parent edge, `inset` in from it and `size` across.
    void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

    // Bottom left, top left, top right, bottom right.
    std::array<Vector3, 4> GetLocalCorners() const;
    std::array<Vector3, 4> GetWorldCorners() const;

protected:
    void OnParentChanging() override;
    void OnParentChanged(bool worldPositionStays) override;

private:
    using Placements = std::vector<std::pair<RectTransform*, Vector2>>;

    template <class F>
    void KeepingLayout(F&& change);

    // The anchored positions at and below this element while its parent changes.
    Placements held_;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 pivot_{0.5f, 0.5f};
    Vector2 sizeDelta_{100.0f, 100.0f};
};

}  // namespace Platform
