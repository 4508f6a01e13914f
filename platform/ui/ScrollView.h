#pragma once
#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/reflection/Registry.h"
#include "platform/ui/PointerEvents.h"
#include "platform/ui/RectTransform.h"

namespace Platform {

// A content rectangle moved inside a viewport rectangle by dragging, along the allowed axes.
// The content never uncovers the viewport along an axis it is longer on, and does not move
// along an axis it fits in. No inertia: it stops with the finger.
//
// Normalized positions run from 0 (content's left or bottom edge on the viewport's) to 1 (its
// right or top edge on the viewport's). The content is expected to be a child of the viewport.
class ScrollView : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
    PLATFORM_REFLECT(ScrollView, Component,
        f.Field("viewport", &ScrollView::viewport_);
        f.Field("content", &ScrollView::content_);
        f.Field("horizontal", &ScrollView::horizontal_);
        f.Field("vertical", &ScrollView::vertical_));

    RectTransform* Viewport() const { return viewport_.Get(); }
    void SetViewport(RectTransform* rect) { viewport_.Reset(rect); }
    RectTransform* Content() const { return content_.Get(); }
    void SetContent(RectTransform* rect) { content_.Reset(rect); }
    bool Horizontal() const { return horizontal_; }
    void SetHorizontal(bool value) { horizontal_ = value; }
    bool Vertical() const { return vertical_; }
    void SetVertical(bool value) { vertical_ = value; }

    // 0 when the content fits along the axis; setting one is clamped to 0..1.
    float HorizontalNormalizedPosition() const { return NormalizedPosition(0); }
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(0, value); }
    float VerticalNormalizedPosition() const { return NormalizedPosition(1); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(1, value); }

    bool IsDragging() const { return dragging_; }

    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;

private:
    // The content's rectangle in the viewport's own space.
    Rect ContentBounds() const;
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(int axis, float value);
    // The viewport-space point under the screen point, false when it cannot be found.
    bool PointerInViewport(const Vector2& screenPoint, Vector2& local) const;
    // Moves the content so it covers the viewport again along the allowed axes.
    void Clamp(Vector2& anchored);
    RectTransform* ViewRect() const;

    Ref<RectTransform> viewport_;
    Ref<RectTransform> content_;
    bool horizontal_ = true;
    bool vertical_ = true;

    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
};

}  // namespace Platform
