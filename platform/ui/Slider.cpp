/*
 * Keeps a number inside a range and mirrors its share of that range into a fill rectangle's right
 * anchor. The value and bound setters all end in Set, which stores the clamped value and updates
 * the fill before raising the event, so listeners see both already current.
 */
#include "platform/ui/Slider.h"

#include <algorithm>
#include <cmath>

namespace Platform {

void Slider::OnCreate() {
    Component::OnCreate();
    UpdateFill();
}

void Slider::SetValue(float value) { Set(value, true); }
void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::SetMinValue(float value) {
    min_ = value;
    Set(value_, true);
}
void Slider::SetMaxValue(float value) {
    max_ = value;
    Set(value_, true);
}

float Slider::NormalizedValue() const { return max_ > min_ ? (value_ - min_) / (max_ - min_) : 0.0f; }

void Slider::SetFillRect(RectTransform* rect) {
    fillRect_.Reset(rect);
    UpdateFill();
}

void Slider::Set(float value, bool notify) {
    // NaN would pass through std::clamp and compare as changed each time.
    if (std::isnan(value)) return;
    // std::clamp requires min_ <= max_, so a reversed range yields min_ instead.
    const float clamped = max_ >= min_ ? std::clamp(value, min_, max_) : min_;
    const bool changed = clamped != value_;
    value_ = clamped;
    UpdateFill();
    if (changed && notify) onValueChanged_.Raise(value_);
}

void Slider::UpdateFill() {
    RectTransform* fill = fillRect_.Get();
    if (fill == nullptr) return;
    fill->SetAnchorMin(Vector2(0.0f, 0.0f));
    fill->SetAnchorMax(Vector2(NormalizedValue(), 1.0f));
}

}  // namespace Platform
