#include "platform/ui/RectTransform.h"

#include "platform/SceneObject.h"
#include "platform/Transform.h"

namespace Platform {

RectTransform* RectTransform::ParentRect() const {
    const SceneObject* parent = GetSceneObject() ? GetSceneObject()->ParentObject() : nullptr;
    return parent ? parent->GetComponent<RectTransform>() : nullptr;
}

Vector2 RectTransform::Size() const {
    const RectTransform* parent = ParentRect();
    if (!parent) return sizeDelta_;
    return parent->Size() * (anchorMax_ - anchorMin_) + sizeDelta_;
}

void RectTransform::SetSize(const Vector2& size) {
    const RectTransform* parent = ParentRect();
    sizeDelta_ = parent ? size - parent->Size() * (anchorMax_ - anchorMin_) : size;
}

Rect RectTransform::GetRect() const {
    const Vector2 size = Size();
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

namespace {
// The anchors' reference point for the pivot, in the parent's own space.
Vector2 AnchorReference(const RectTransform& rt) {
    const RectTransform* parent = rt.ParentRect();
    if (!parent) return Vector2::Zero();
    const Rect p = parent->GetRect();
    const Vector2 anchor = rt.AnchorMin() + (rt.AnchorMax() - rt.AnchorMin()) * rt.Pivot();
    return p.Position() + p.Size() * anchor;
}
}  // namespace

Vector2 RectTransform::AnchoredPosition() const {
    const Vector3& local = GetTransform()->LocalPosition();
    return Vector2(local.x, local.y) - AnchorReference(*this);
}

void RectTransform::SetAnchoredPosition(const Vector2& position) {
    Transform* t = GetTransform();
    const Vector2 p = AnchorReference(*this) + position;
    t->SetLocalPosition({p.x, p.y, t->LocalPosition().z});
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
