/*
 * Scrolls a content rectangle by rewriting its anchored position, either from a drag or from a
 * normalized position. Both measure the content through ContentBounds in the viewport's own space,
 * so its edges compare directly with the viewport's. OnBeginDrag stores where finger and content
 * started, OnDrag places the content from those two points and lets Clamp correct it, and
 * OnEndDrag stops the tracking.
 */
#include "platform/ui/ScrollView.h"

#include <algorithm>

#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransformUtility.h"

namespace Platform {

// Falls back to the rectangle on this object when no viewport is set.
RectTransform* ScrollView::ViewRect() const {
    if (RectTransform* v = viewport_.Get()) return v;
    return GetComponent<RectTransform>();
}

// Takes the smallest upright box around the four corners, so rotated or scaled content is measured
// by its full extent.
Rect ScrollView::ContentBounds() const {
    const RectTransform* view = ViewRect();
    const RectTransform* content = content_.Get();
    if (!view || !content) return {};
    const Transform* space = view->GetTransform();
    const auto corners = content->GetWorldCorners();
    Vector2 min(space->InverseTransformPoint(corners[0]));
    Vector2 max = min;
    for (const Vector3& c : corners) {
        const Vector2 p(space->InverseTransformPoint(c));
        min = {std::min(min.x, p.x), std::min(min.y, p.y)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y)};
    }
    return Rect::MinMaxRect(min.x, min.y, max.x, max.y);
}

float ScrollView::NormalizedPosition(int axis) const {
    const RectTransform* view = ViewRect();
    if (!view || !content_) return 0.0f;
    const Rect viewRect = view->GetRect();
    const Rect bounds = ContentBounds();
    const float viewMin = axis == 0 ? viewRect.XMin() : viewRect.YMin();
    const float contentMin = axis == 0 ? bounds.XMin() : bounds.YMin();
    const float hidden = axis == 0 ? bounds.width - viewRect.width : bounds.height - viewRect.height;
    if (hidden <= 0.0f) return 0.0f;
    // With a viewport from -100 to 100 and content from -250 to 250, 300 is hidden and the result
    // is (-100 + 250) / 300 = 0.5.
    return (viewMin - contentMin) / hidden;
}

void ScrollView::SetNormalizedPosition(int axis, float value) {
    const RectTransform* view = ViewRect();
    RectTransform* content = content_.Get();
    if (!view || !content) return;
    value = std::clamp(value, 0.0f, 1.0f);
    const Rect viewRect = view->GetRect();
    const Rect bounds = ContentBounds();
    const float viewMin = axis == 0 ? viewRect.XMin() : viewRect.YMin();
    const float contentMin = axis == 0 ? bounds.XMin() : bounds.YMin();
    const float hidden = axis == 0 ? bounds.width - viewRect.width : bounds.height - viewRect.height;
    Vector2 anchored = content->AnchoredPosition();
    // The bracket is where the content's lower edge should be. In the same example a value of 1
    // asks for -400, so the content moves by -150. Adding this to the anchored position relies on
    // the content being a child of the viewport.
    anchored[axis] += (viewMin - value * hidden) - contentMin;
    content->SetAnchoredPosition(anchored);
}

// Only converts the point; one outside the viewport's edges also succeeds, so a drag carries on
// when the finger leaves it.
bool ScrollView::PointerInViewport(const Vector2& screenPoint, Vector2& local) const {
    const RectTransform* view = ViewRect();
    if (!view) return false;
    return RectTransformUtility::ScreenPointToLocalPointInRectangle(*view, screenPoint,
                                                                    Canvas::EventCamera(view->GetSceneObject()), local);
}

void ScrollView::Clamp(Vector2& anchored) {
    RectTransform* content = content_.Get();
    const RectTransform* view = ViewRect();
    // Placed first because ContentBounds measures the content where its transform is. The caller
    // has checked that content and viewport exist.
    content->SetAnchoredPosition(anchored);
    const Rect viewRect = view->GetRect();
    const Rect bounds = ContentBounds();
    for (int axis = 0; axis < 2; ++axis) {
        const float viewMin = axis == 0 ? viewRect.XMin() : viewRect.YMin();
        const float viewMax = axis == 0 ? viewRect.XMax() : viewRect.YMax();
        const float contentMin = axis == 0 ? bounds.XMin() : bounds.YMin();
        const float contentMax = axis == 0 ? bounds.XMax() : bounds.YMax();
        if (contentMax - contentMin <= viewMax - viewMin) continue;
        // Content moved to -80..420 in a viewport from -100 to 100 leaves a gap of 20 at the lower
        // edge, so it goes back by 20.
        if (contentMin > viewMin) anchored[axis] -= contentMin - viewMin;
        else if (contentMax < viewMax) anchored[axis] += viewMax - contentMax;
    }
    content->SetAnchoredPosition(anchored);
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    // Cleared first, so that a start that fails below leaves OnDrag with nothing to do.
    dragging_ = false;
    if (!IsActiveAndEnabled() || !content_ || !ViewRect()) return;
    if (!PointerInViewport(data.position, pointerStart_)) return;
    contentStart_ = content_->AnchoredPosition();
    dragging_ = true;
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!dragging_ || !IsActiveAndEnabled() || !content_ || !ViewRect()) return;
    Vector2 local;
    if (!PointerInViewport(data.position, local)) return;
    const Rect viewRect = ViewRect()->GetRect();
    const Rect bounds = ContentBounds();
    const bool alongX = horizontal_ && bounds.width > viewRect.width;
    const bool alongY = vertical_ && bounds.height > viewRect.height;
    Vector2 anchored = content_->AnchoredPosition();
    // Uses the whole distance since the start, not the step since the last event, so clamping does
    // not shift the reference. A finger dragged 50 past the end must come back 50 before the
    // content moves again.
    if (alongX) anchored.x = contentStart_.x + (local.x - pointerStart_.x);
    if (alongY) anchored.y = contentStart_.y + (local.y - pointerStart_.y);
    Clamp(anchored);
}

void ScrollView::OnEndDrag(PointerEventData& data) {
    (void)data;
    dragging_ = false;
}

}  // namespace Platform
