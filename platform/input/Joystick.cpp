/*
 * Turns one touch at a time into stick axes and places the stick's images to match. Each frame
 * OnFrame either follows the finger it holds or, when that has ended, releases it and looks for a
 * touch beginning inside the base. The state shared by the methods is fingerId_, where -1 means
 * free, and axes_. ApplyVisuals redraws from both, so it runs after they change here.
 */
#include "platform/input/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/Runtime.h"
#include "platform/SceneObject.h"
#include "platform/input/Input.h"

namespace Platform {

namespace {
// Shortens a vector longer than 1 and keeps its direction: (3, 4) has length 5 and becomes (0.6,
// 0.8). Shorter ones pass unchanged, so a zero vector is never divided.
Vector2 ToUnitCircle(Vector2 v) {
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    if (m > 1.0f) v = Vector2(v.x / m, v.y / m);
    return v;
}
}  // namespace

void Joystick::OnCreate() {
    Component::OnCreate();
    ApplyVisuals();
}

void Joystick::OnDisable() {
    // Lets go of the finger, so the stick does not come back still held when it is enabled again.
    Release();
    Component::OnDisable();
}

RectTransform* Joystick::Base() const {
    if (RectTransform* b = base_.Get()) return b;
    return GetComponent<RectTransform>();
}

Image* Joystick::BaseImage() const {
    RectTransform* b = Base();
    return b ? b->GetComponent<Image>() : nullptr;
}

void Joystick::SetAxes(const Vector2& axes) {
    axes_ = ToUnitCircle(axes);
}

void Joystick::SetHideVisuals(bool hide) {
    hideVisuals_ = hide;
    ApplyVisuals();
}

void Joystick::Release() {
    fingerId_ = -1;
    axes_ = Vector2();
    ApplyVisuals();
}

void Joystick::ApplyVisuals() {
    if (Image* b = BaseImage()) b->SetEnabled(!hideVisuals_);
    if (Image* k = knob_.Get()) {
        k->SetEnabled(!hideVisuals_);
        if (RectTransform* base = Base()) {
            const Vector2 size = base->Size();
            const Vector2 half(size.x * 0.5f, size.y * 0.5f);
            // Full deflection puts the knob half the base's size from the centre: with a 200 by
            // 100 base, axes (0.5, -1) give (50, -50).
            k->GetTransform()->SetLocalPosition(Vector3(axes_.x * half.x, axes_.y * half.y, 0));
        }
    }
    if (Image* h = highlight_.Get()) h->SetEnabled(!hideVisuals_ && IsHeld());
    if (Image* t = tension_.Get()) t->SetEnabled(!hideVisuals_ && IsHeld());
}

void Joystick::OnFrame() {
    RectTransform* base = Base();
    if (!base) return;
    const auto corners = base->GetWorldCorners();
    // Corners 0 and 2 are taken as the lowest and highest corner, in the same space as the touch
    // positions.
    const Vector2 min(corners[0].x, corners[0].y), max(corners[2].x, corners[2].y);
    const Vector2 centre((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f);
    const Vector2 half((max.x - min.x) * 0.5f, (max.y - min.y) * 0.5f);
    const auto& touches = Input::Touches();
    auto applyTouch = [&](const Touch& t) {
        // A base without width or height would divide by zero, so the axes keep their value. For a
        // base from (100, 100) to (300, 200), a touch at (250, 175) gives (0.5, 0.5), and one at
        // (400, 150) gives (2, 0), cut to (1, 0).
        if (half.x > 0 && half.y > 0)
            axes_ = ToUnitCircle(Vector2((t.position.x - centre.x) / half.x, (t.position.y - centre.y) / half.y));
        ApplyVisuals();
    };
    if (fingerId_ >= 0) {
        // The held finger is the one that did not begin this frame: the same id may end and
        // begin again in one frame, as a new touch after the old one's end.
        const auto held = std::find_if(touches.begin(), touches.end(), [&](const Touch& t) {
            return t.fingerId == fingerId_ && t.phase != TouchPhase::Began;
        });
        if (held != touches.end() && held->phase != TouchPhase::Ended && held->phase != TouchPhase::Canceled) {
            applyTouch(*held);
            return;
        }
        // Ended, or gone without an end (all touches released at once).
        Release();
    }
    // Free again: a touch that begins in the base now takes it, even in the frame another ended.
    for (const Touch& t : touches) {
        // A finger that went down elsewhere and slides into the base does not take the stick.
        if (t.phase != TouchPhase::Began) continue;
        if (t.position.x < min.x || t.position.x > max.x || t.position.y < min.y || t.position.y > max.y) continue;
        fingerId_ = t.fingerId;
        applyTouch(t);
        return;
    }
}

Joystick* Joystick::Find(const std::string& name) {
    Runtime* rt = Runtime::Current();
    if (!rt) return nullptr;
    Joystick* found = nullptr;
    rt->ForEachObject(true, [&](SceneObject* o) {
        if (o->Name() != name) return true;
        found = o->GetComponent<Joystick>();
        // An object with the right name but no Joystick does not end the search.
        return found == nullptr;
    });
    return found;
}

}  // namespace Platform
